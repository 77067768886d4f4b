// The soda-in-a-cup screen on the test host with the generated content, played step by step: a
// cup tapped in the carousel, a juice machine brought forward and switched on, the ice offered in a
// dialog, an ice shape tapped, its bowl dragged over the cup and tipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentCycleScroll.h"
#include "core/ESDataManager.h"
#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/JuiceMachine.h"
#include "lines/slushy/SodaMakeScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "game/lines/slushy/SlushySceneFixture.h"

using namespace eng;

namespace {

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y); }

class SodaMakeTest : public SlushySceneTest<SodaMakeScene> {
protected:
    const char* probePicture() const override { return "res/soda/soda_bg.png"; }

    bool logged(const std::string& step) const { return host.logContains("======step name " + step + "======"); }

    // The carousel item on the screen nearest the middle of the visible area.
    ui::Widget* middleItem() const {
        if (!screen->_carousel) return nullptr;
        const Point middle = CMVisibleRect::getCenterOfScene();
        ui::Widget* best = nullptr;
        for (ui::Widget* item : screen->_carousel->getItems())
            if (!best || std::fabs(centre(item).x - middle.x) < std::fabs(centre(best).x - middle.x)) best = item;
        return best;
    }

    // Waits for the cup carousel to stop and taps the middle cup; answers its number.
    int chooseCup() {
        host.advance(1.5);
        ui::Widget* item = middleItem();
        EXPECT_NE(item, nullptr);
        if (!item) return 0;
        host.tap(centre(item));
        host.step();
        return item->getTag();
    }
    // Waits for the machines to drop in and stop, and taps the middle one; answers the item.
    ui::Widget* chooseMachine() {
        host.advance(2.0);
        ui::Widget* item = middleItem();
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        host.tap(centre(item));
        host.advance(0.4);
        return item;
    }
    static JuiceMachine* machineOf(ui::Widget* item) {
        return item && !item->getChildren().empty() ? dynamic_cast<JuiceMachine*>(item->getChildren().at(0)) : nullptr;
    }
    void pressMachineButton(ui::Widget* item) {
        JuiceMachine* m = machineOf(item);
        ASSERT_NE(m, nullptr);
        host.tapNode(m->getButton());
        host.step();
    }

    Node* dialog() const { return screen->getChildByTag(DialogLayer::kDialogTag); }
    Sprite* iceType(int shape) const {
        return screen->_iceBar ? dynamic_cast<Sprite*>(screen->_iceBar->getChildByTag(shape)) : nullptr;
    }
    std::vector<Node*> cubesInCup() const {
        std::vector<Node*> found;
        if (!screen->_cup || !screen->_cup->getMaskNode()) return found;
        for (Node* n : screen->_cup->getMaskNode()->getChildren())
            if (n->getName() == SodaMakeScene::kIceInCupName) found.push_back(n);
        return found;
    }

    // Plays the cup and the flavour up to the ice dialog.
    void playToTheIce() {
        chooseCup();
        ASSERT_TRUE(host.runUntil([this] { return logged("stepChooseFlavor"); }, 2.0));
        ui::Widget* machine = chooseMachine();
        pressMachineButton(machine);
        ASSERT_TRUE(host.runUntil([this] { return logged("stepAddIce"); }, 8.0));
    }

};

}  // namespace

// The three steps in their order, as a child plays them, with what they store and show.
TEST_F(SodaMakeTest, TheCupTheFlavourAndTheIceGoIntoTheSoda) {
    open();
    EXPECT_TRUE(logged("stepChooseCup"));
    ASSERT_NE(screen->_carousel, nullptr);
    EXPECT_EQ(screen->_carousel->getItems().size(), 15u);

    // The cup: it glides from the finger to its place, grows to full size and gets its front.
    const int cup = chooseCup();
    ASSERT_GE(cup, 1);
    EXPECT_EQ(store()->getSodaFood().cupIndex, cup);
    ASSERT_NE(screen->_cup, nullptr);
    EXPECT_TRUE(shows(screen->_cup->getFront(), "cup" + std::to_string(cup) + "_1.png"));
    host.advance(0.4);
    EXPECT_LT(screen->_cup->getPosition().distance(design(320, 364)), 0.5f);
    EXPECT_FLOAT_EQ(screen->_cup->getScale(), 1.0f);
    ASSERT_NE(screen->_cupFront, nullptr);
    EXPECT_EQ(screen->_cupFront->getLocalZOrder(), SodaMakeScene::kCupFrontZ);
    EXPECT_EQ(screen->getContentLayer()->getChildByTag(SodaMakeScene::kCupHolderTag), nullptr) << "the cups are gone";
    EXPECT_TRUE(logged("stepChooseFlavor"));
    EXPECT_EQ(countEffect(SodaMakeScene::kFlavorVoice), 1);

    // The flavour: the tapped machine comes forward; its button fills the cup once, however often
    // it is pressed while the soda rises.
    ui::Widget* item = chooseMachine();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(screen->_selectedMachineItem, item);
    EXPECT_EQ(store()->getSodaFood().juiceColorIndex, item->getTag());
    EXPECT_TRUE(machineOf(item)->isSelected());
    EXPECT_NEAR(centre(item).x, CMVisibleRect::getCenterOfScene().x, 1.0f) << "brought to the middle";
    pressMachineButton(item);
    ASSERT_NE(screen->_cup->getMaskNode(), nullptr);
    auto* inCup = dynamic_cast<Sprite*>(screen->_cup->getMaskNode()->getChildByName(SodaMakeScene::kSodaName));
    ASSERT_NE(inCup, nullptr);
    EXPECT_TRUE(shows(inCup, "cup_soda" + std::to_string(item->getTag()) + ".png"));
    EXPECT_LT(inCup->getPosition().y, -200.f);
    host.advance(0.6);
    pressMachineButton(item);  // off
    host.advance(0.5);
    pressMachineButton(item);  // on again
    EXPECT_EQ(countEffect(SodaMakeScene::kPourSound), 1);
    host.advance(4.0);
    EXPECT_NEAR(inCup->getPosition().y, 0.f, 0.5f);
    EXPECT_EQ(screen->_selectedMachineItem, nullptr) << "put back at 4 s";
    ASSERT_TRUE(host.runUntil([this] { return logged("stepAddIce"); }, 2.0));
    EXPECT_EQ(host.countLog("======step name stepAddIce======"), 1);
    EXPECT_EQ(screen->_carouselHolder, nullptr);

    // The ice: the dialog offers it, the bar shows four shapes.
    EXPECT_EQ(countEffect(SodaMakeScene::kIceVoice), 1);
    EXPECT_EQ(screen->_cupFront, nullptr) << "the front goes before the ice";
    auto* offer = dynamic_cast<DialogLayer*>(dialog());
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(shows(offer->getBoxSprite(), SodaMakeScene::kIceDialogPicture));
    tapDialog(offer, DialogLayer::kYesButtonName);
    ASSERT_NE(screen->_iceBar, nullptr);
    for (int shape = 1; shape <= 4; ++shape) ASSERT_NE(iceType(shape), nullptr) << shape;

    // One shape; a tap on another after it brings no second bowl.
    host.tapNode(iceType(3));
    host.step();
    EXPECT_EQ(store()->getSodaFood().iceShapeIndex, 3);
    ASSERT_NE(screen->_iceBowl, nullptr);
    RefPtr<BowlNode> bowl(screen->_iceBowl);
    EXPECT_FALSE(screen->_iceBar->isVisible());
    host.tapNode(iceType(1));
    host.step();
    EXPECT_EQ(store()->getSodaFood().iceShapeIndex, 3);
    EXPECT_EQ(screen->_iceBowl, bowl.get());
    ASSERT_EQ(screen->_iceCubes.size(), 6u);
    for (Sprite* cube : screen->_iceCubes) EXPECT_TRUE(shows(cube, "ice3.png"));
    host.advance(0.9);
    EXPECT_LT(bowl->getPosition().distance(design(500, 234)), 0.5f);
    EXPECT_LT(screen->_cup->getPosition().distance(design(181, 437)), 0.5f);

    // The bowl dragged over the cup and tipped by a touch; the cubes land in their places.
    host.drag(TestHost::worldAnchor(bowl.get()), design(363, 594), 10);
    host.advance(0.4);
    host.tapNode(bowl.get());
    host.advance(0.6);
    EXPECT_EQ(countEffect(SodaMakeScene::kIceFallSound), 1);
    host.advance(1.3);
    const std::vector<Node*> cubes = cubesInCup();
    ASSERT_EQ(cubes.size(), 6u);
    for (size_t i = 0; i < cubes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(cubes[i]->getPosition().distance(SodaMakeScene::iceLandingPlace(static_cast<int>(i))), 0.5f);
        EXPECT_TRUE(shows(dynamic_cast<Sprite*>(cubes[i]), "ice3.png"));
    }

    // The cup takes its bow in the middle; Next shows and leads nowhere.
    ASSERT_TRUE(host.runUntil([this] { return screen->_nextButton->getScale() > 0.9f; }, 4.0));
    EXPECT_EQ(bowl->getParent(), nullptr);
    EXPECT_LT(screen->_cup->getPosition().distance(CMVisibleRect::getCenterOfScene()), 0.5f);
    host.tapNode(screen->_nextButton);
    host.advance(1.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_FALSE(host.logContains("step all over"));
}

// Coming to the flavour with no cup chosen puts cup 1 in the middle.
TEST_F(SodaMakeTest, TheFlavourStepWithoutACupMakesCupOne) {
    open();
    host.advance(1.5);
    EXPECT_EQ(screen->_cup, nullptr);
    screen->showNextStep();
    ASSERT_NE(screen->_cup, nullptr);
    EXPECT_TRUE(shows(screen->_cup->getFront(), "cup1_1.png"));
    EXPECT_LT(screen->_cup->getPosition().distance(design(320, 364)), 0.5f);
    EXPECT_FLOAT_EQ(screen->_cup->getScale(), 1.0f);
}

// Dragging the machines puts the chosen one back.
TEST_F(SodaMakeTest, DraggingTheMachinesPutsTheChosenOneBack) {
    open();
    chooseCup();
    ASSERT_TRUE(host.runUntil([this] { return logged("stepChooseFlavor"); }, 2.0));
    ui::Widget* item = chooseMachine();
    ASSERT_EQ(screen->_selectedMachineItem, item);
    const Point at = centre(item);
    host.drag(at + Point(150, 0), at + Point(-150, 0), 20);
    host.advance(0.5);
    EXPECT_EQ(screen->_selectedMachineItem, nullptr);
    EXPECT_FALSE(machineOf(item)->isSelected());
    EXPECT_FALSE(screen->_isMachineBusy);
}

// The ice dialog's "no" only closes it: no ice, and the step stays where it is.
TEST_F(SodaMakeTest, NoToTheIceLeavesTheSodaWithoutIce) {
    open();
    playToTheIce();
    tapDialog(dialog(), DialogLayer::kNoButtonName);
    EXPECT_EQ(dialog(), nullptr);
    host.advance(2.0);
    EXPECT_EQ(screen->_iceBar, nullptr);
    EXPECT_LE(screen->_nextButton->getScale(), 0.1f);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
}

// The back key asks whether to leave; "no" closes the dialog and the machines still answer.
TEST_F(SodaMakeTest, TheBackKeyAsksAndNoLeavesTheStepWhereItWas) {
    open();
    chooseCup();
    ASSERT_TRUE(host.runUntil([this] { return logged("stepChooseFlavor"); }, 2.0));
    host.advance(2.0);
    host.pressBack();
    tapDialog(leaveDialog(), DialogLayer::kNoButtonName);
    EXPECT_EQ(leaveDialog(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    ui::Widget* item = chooseMachine();
    EXPECT_EQ(screen->_selectedMachineItem, item);
}
