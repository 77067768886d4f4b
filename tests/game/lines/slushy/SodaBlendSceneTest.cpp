// The slushy's blending and pouring screen on the test host with the generated content, played as
// a child plays it: the tray tilted until the ice drops into the jar, a juice machine picked from
// the row and switched on, the blender started, a cup picked and the jug dragged over it and
// tilted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentCycleDisplay.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/basicComponent/ComponentTurning.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "core/TipsUIController.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/IceContainerNode.h"
#include "lines/slushy/JuiceMachine.h"
#include "lines/slushy/SodaBlendScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "tools/LiquidNode.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;
using ::testing::EndsWith;

namespace {

constexpr const char* kDoor = "Open and close door.mp3";
constexpr const char* kPouring = "Pouring soda.mp3";
constexpr const char* kBlenderLoop = "sound/sound1/blender.mp3";
const Point kPourPoint(436, 737);

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

std::string pictureOf(const Sprite* s) { return s && s->getTexture() ? s->getTexture()->getPath() : std::string(); }

int countEffect(const std::string& path) {
    int n = 0;
    for (const std::string& p : AudioRecording::effectPaths()) n += p.find(path) != std::string::npos ? 1 : 0;
    return n;
}

Point worldOf(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

class BlendSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_slushy/blender/blender1/blender1_down.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        host.setScrollInertia(false);
    }

    void open() {
        Scene* s = SodaBlendScene::scene();
        blend = dynamic_cast<SodaBlendScene*>(s->getChildren().at(0));
        ASSERT_NE(blend, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
    }

    void reopen() {
        host.resetAll();
        SetUp();
        open();
    }

    // The tray has flown in and waits for the tilt.
    void waitForTray() {
        ASSERT_TRUE(host.runUntil(
            [this] { return blend->_tray && TipsUIController::getInstance()->getTipNode(TipsUIController::kTipAccelerate); },
            3.0));
    }
    void tiltTray() {
        host.tilt(-0.2, 0, -1);
        host.step();
        host.tilt(0, 0, -1);
    }
    // The row of machines is down and takes taps, and its scroll hint has come to rest.
    void waitForMachines() {
        ASSERT_TRUE(host.runUntil([this] { return blend->_juiceList && blend->_juiceList->isEnabled(); }, 8.0));
        host.advance(0.4);
    }

    ui::Widget* unit(ESScrollView* list, int tag) const {
        for (ui::Widget* w : list->getItems())
            if (w->getTag() == tag) return w;
        return nullptr;
    }
    // Drags the row from an empty part of it until the unit is on the screen, then taps it.
    void pick(ESScrollView* list, int tag, float dragY, const Point& offset = Point()) {
        ui::Widget* w = unit(list, tag);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 20 && TestHost::worldAnchor(w).x > 560.f; ++i) {
            host.drag(Point(560, dragY), Point(330, dragY), 10);
            host.advance(0.1);
        }
        for (int i = 0; i < 8 && TestHost::worldAnchor(w).x < 80.f; ++i) {
            host.drag(Point(230, dragY), Point(500, dragY), 10);
            host.advance(0.1);
        }
        host.tap(TestHost::worldAnchor(w) + offset);
        host.step();
    }
    // A tap on the lower part of the machine: its top may lie under the corner buttons.
    void pickMachine(int flavour) { pick(blend->_juiceList, flavour, 480, Point(0, -100)); }
    JuiceMachine* machine(int flavour) const {
        return dynamic_cast<JuiceMachine*>(unit(blend->_juiceList, flavour)->getChildByName("machine"));
    }
    void pressMachineButton(int flavour) { host.tap(TestHost::worldAnchor(machine(flavour)->getButton())); }

    Sprite* inJar(const std::string& name) const {
        return dynamic_cast<Sprite*>(blend->_blender->getMaskNode()->getChildByName(name));
    }
    std::vector<Sprite*> cubes() const {
        std::vector<Sprite*> found;
        for (Node* n : blend->_blender->getMaskNode()->getChildren())
            if (n->getName() == "ice2") found.push_back(dynamic_cast<Sprite*>(n));
        return found;
    }

    // Tilts the tray, picks the flavour and switches its machine on.
    void playToTheJuice(int flavour) {
        waitForTray();
        tiltTray();
        waitForMachines();
        pickMachine(flavour);
        host.advance(0.6);
        pressMachineButton(flavour);
    }
    Sprite* startButton() const {
        return blend->_startTouch ? dynamic_cast<Sprite*>(blend->_startTouch->getOwner()) : nullptr;
    }
    void waitForStartButton() {
        ASSERT_TRUE(host.runUntil([this] { return startButton() != nullptr; }, 12.0));
        host.advance(1.3);  // the jar has come back on its base
    }
    void playToTheCups(int flavour) {
        playToTheJuice(flavour);
        waitForStartButton();
        host.tap(TestHost::worldAnchor(startButton()));
        ASSERT_TRUE(host.runUntil([this] { return blend->_cupList && blend->_cupList->isEnabled(); }, 16.0));
        host.advance(0.4);
    }
    void pickCup(int cup) { pick(blend->_cupList, cup, 240); }
    void waitForJug() {
        ASSERT_TRUE(host.runUntil(
            [] { return TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove) != nullptr; }, 3.0));
    }
    // Drags the jug onto its pour point and tilts the device until it pours.
    void pour() {
        host.drag(worldOf(blend->_pourJar), kPourPoint, 10);
        host.advance(0.4);  // it glides onto the point
        host.tilt(-0.7, 0, -1);
        host.step();
        host.tilt(0, 0, -1);
        host.advance(0.55);  // it turns to -75 degrees, then pours
    }

    Node* dialog() const { return host.runningScene()->getChildByTag(DialogLayer::kDialogTag); }
    void backThenNo() {
        host.pressBack();
        ASSERT_NE(dialog(), nullptr);
        host.advance(0.6);
        Node* button = TestHost::findByName(dialog(), DialogLayer::kNoButtonName);
        ASSERT_NE(button, nullptr);
        host.tap(TestHost::worldAnchor(button));
        host.advance(0.5);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    }

    TestHost host;
    SodaBlendScene* blend = nullptr;
};

}  // namespace

// The record's second list is emptied on entry, so the blender shows the crushed ice alone.
TEST_F(BlendSceneTest, EnteringEmptiesTheCrushedPieceListAndTheJarFliesIn) {
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.crushedPieceIds = {1, 2, 3};
    store()->setSodaFood(soda);
    open();
    EXPECT_TRUE(store()->getSodaFood().crushedPieceIds.empty());
    ASSERT_NE(blend->_blender, nullptr);
    EXPECT_NE(blend->_blender->getMaskNode(), nullptr);
    host.advance(0.85);
    EXPECT_EQ(blend->_blender->getPosition(), Point(365, 325));
    EXPECT_NE(blend->_tray, nullptr) << "the tray comes once the jar is in";
}

// Tilting the tray tips it; five cubes of the tray's shape fall into the jar one every 0.6 s, each
// with its sound, at random places in the jar's left and right halves; 3.6 s later the tray
// leaves and the juice machines come.
TEST_F(BlendSceneTest, TiltingTheTrayDropsFiveCubesIntoTheJarOneAfterAnother) {
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.iceShapeIndex = 5;
    store()->setSodaFood(soda);
    open();
    waitForTray();
    EXPECT_EQ(countEffect("voice over1/make/38 add some ice cubes.mp3"), 1);
    EXPECT_FLOAT_EQ(blend->_tray->getScale(), 0.6f);
    host.advance(1.0);
    EXPECT_TRUE(cubes().empty()) << "nothing falls before the tilt";
    AudioRecording::clear();

    tiltTray();
    host.advance(0.6);  // the tray turns to -16 degrees in 0.5 s, the cubes start
    EXPECT_FLOAT_EQ(blend->_tray->getRotation(), -16.f);
    EXPECT_EQ(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipAccelerate), nullptr);
    const std::vector<Sprite*> fallen = cubes();
    ASSERT_EQ(fallen.size(), 5u);
    ASSERT_EQ(blend->_iceCubes, fallen);
    std::vector<Point> start;
    for (Sprite* c : fallen) start.push_back(c->getPosition());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Sprite* c = fallen[static_cast<size_t>(i)];
        EXPECT_THAT(pictureOf(c), EndsWith("res/dovrin_slushy/ice/blender_ice5.png"));
        const float x = start[static_cast<size_t>(i)].x;
        EXPECT_GE(x, i < 3 ? -130.f : -30.f);
        EXPECT_LE(x, i < 3 ? -30.f : 50.f);
        EXPECT_GE(c->getScale(), 0.75f);
        EXPECT_LE(c->getScale(), 0.9f);
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fallen[static_cast<size_t>(i)]->isVisible());
        if (i < 4) {
            EXPECT_FALSE(fallen[static_cast<size_t>(i + 1)]->isVisible());
        }
        EXPECT_EQ(countEffect("Ice cubes fall.mp3"), i + 1);
        host.advance(0.6);
    }
    host.advance(0.3);
    for (size_t i = 0; i < 5; ++i) {
        const float y = fallen[i]->getPosition().y;  // from -20 to 10, down by 100
        EXPECT_GE(y, -120.f);
        EXPECT_LE(y, -90.f);
    }
    EXPECT_NE(blend->_tray, nullptr);
    EXPECT_TRUE(host.runUntil([this] { return blend->_tray == nullptr && blend->_juiceHolder; }, 2.0));
    EXPECT_EQ(blend->_blender->getParent(), blend->getContentLayer());
}

// Every flavour of the row is dispensed from its own machine: the record's juice colour becomes
// the machine's tag (0 to 14) and that flavour's juice rises in the jar.
TEST_F(BlendSceneTest, EachFlavourIsDispensedIntoTheJarAndStoredByItsNumberFromZero) {
    for (int flavour = 0; flavour < SodaBlendScene::kFlavourCount; ++flavour) {
        SCOPED_TRACE(flavour);
        reopen();
        ESDataManager::_soda before = store()->getSodaFood();
        waitForTray();
        tiltTray();
        waitForMachines();
        AudioRecording::clear();
        pickMachine(flavour);
        EXPECT_EQ(countEffect(kDoor), 1);
        EXPECT_TRUE(host.logContains(std::to_string(flavour) + " btn"));
        ESDataManager::_soda expected = before;
        expected.crushedPieceIds.clear();
        expected.juiceColorIndex = flavour;
        EXPECT_EQ(store()->getSodaFood(), expected);

        host.advance(0.6);
        ASSERT_EQ(blend->_selectedMachine, unit(blend->_juiceList, flavour));
        EXPECT_NEAR(worldOf(blend->_selectedMachine).x, 320.f, 0.5f) << "brought to the middle";
        EXPECT_NEAR(worldOf(blend->_selectedMachine).y, 880.f - 90.f, 0.5f) << "and dropped into place";
        pressMachineButton(flavour);
        EXPECT_TRUE(machine(flavour)->isRunning());
        EXPECT_EQ(countEffect(kDoor), 2);
        EXPECT_EQ(countEffect(kPouring), 1);
        Sprite* juice = inJar("_blender");
        ASSERT_NE(juice, nullptr);
        EXPECT_THAT(pictureOf(juice),
                    EndsWith("res/dovrin_slushy/blender/blender1/blender_" + std::to_string(flavour) + ".png"));
        EXPECT_FALSE(blend->_juiceList->isEnabled());
        EXPECT_EQ(store()->getSodaFood().juiceColorIndex, flavour);
    }
}

// The juice rises in 7 s; the machine is switched off and goes back, the row goes up and away, and
// the jar leaves to come back standing on the blender base with its lid.
TEST_F(BlendSceneTest, TheJuiceRisesForSevenSecondsThenTheJarComesBackOnTheBlender) {
    open();
    playToTheJuice(4);
    Sprite* juice = inJar("_blender");
    ASSERT_NE(juice, nullptr);
    EXPECT_NEAR(juice->getPosition().y, -40.f - juice->getContentSize().height, 1.f);
    JuiceMachine* m = machine(4);
    RefPtr<JuiceMachine> keep(m);
    host.advance(3.5);
    EXPECT_NEAR(juice->getPosition().y, -40.f - juice->getContentSize().height / 2.f, 3.f);
    EXPECT_TRUE(m->isRunning());
    host.advance(3.6);
    EXPECT_NEAR(juice->getPosition().y, -40.f, 0.01f);
    EXPECT_TRUE(AudioRecording::liveEffects().empty()) << AudioRecording::describeAll();
    host.advance(0.3);
    EXPECT_FALSE(m->isRunning());
    EXPECT_EQ(blend->_selectedMachine, nullptr);
    EXPECT_FALSE(m->isSelected());
    EXPECT_TRUE(host.runUntil([this] { return blend->_juiceHolder == nullptr; }, 2.0));
    waitForStartButton();
    EXPECT_NEAR(blend->_blender->getPosition().x, 348.f, 0.01f);
    EXPECT_NEAR(blend->_blender->getPosition().y, 593.f, 0.01f);
    EXPECT_THAT(pictureOf(startButton()), EndsWith("res/dovrin_slushy/blender/blender_button1.png"));
    auto* lid = dynamic_cast<Sprite*>(blend->_blender->getChildByName("lid"));
    ASSERT_NE(lid, nullptr);
    EXPECT_GT(lid->getOpacity(), 0);
    host.advance(1.0);
    EXPECT_EQ(lid->getOpacity(), 255);
}

// What the row does with taps and drags while a machine is chosen.
TEST_F(BlendSceneTest, MachineTapsAndDragsOfTheRow) {
    open();
    waitForTray();
    tiltTray();
    waitForMachines();

    // A second tap while the first machine is still moving, or on the selected machine, does
    // nothing; neither does its button during the first half second.
    pickMachine(1);
    EXPECT_TRUE(blend->_machineBusy);
    host.clearLog();
    host.tap(TestHost::worldAnchor(unit(blend->_juiceList, 0)) + Point(0, -100));
    EXPECT_FALSE(host.logContains(" btn")) << "the row takes no taps while it centres the machine";
    host.advance(0.35);
    EXPECT_FALSE(blend->_machineBusy);
    EXPECT_FALSE(blend->_juiceList->isEnabled());
    pressMachineButton(1);
    EXPECT_FALSE(machine(1)->isRunning()) << "its button waits for the row";
    host.advance(0.2);
    ASSERT_TRUE(blend->_juiceList->isEnabled());
    AudioRecording::clear();
    host.tap(TestHost::worldAnchor(unit(blend->_juiceList, 1)) + Point(0, -100));
    EXPECT_EQ(countEffect(kDoor), 0) << "the selected machine again";
    EXPECT_EQ(blend->_selectedMachine, unit(blend->_juiceList, 1));

    // Another machine: the first goes back up, the second comes down; the record holds the second.
    ui::Widget* first = unit(blend->_juiceList, 1);
    pickMachine(2);
    host.advance(0.6);
    EXPECT_EQ(blend->_selectedMachine, unit(blend->_juiceList, 2));
    EXPECT_FALSE(machine(1)->isSelected());
    EXPECT_NEAR(worldOf(first).y, 880.f, 0.5f);
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f);
    EXPECT_NEAR(worldOf(blend->_selectedMachine).y, 790.f, 0.5f);
    EXPECT_EQ(store()->getSodaFood().juiceColorIndex, 2);

    // While a drag of the row puts the machine back, a tap on another machine does nothing.
    host.drag(Point(320, 480), Point(280, 480), 4);
    ASSERT_TRUE(blend->_machineBusy);
    AudioRecording::clear();
    host.tap(TestHost::worldAnchor(unit(blend->_juiceList, 3)) + Point(0, -100));
    EXPECT_EQ(countEffect(kDoor), 0);
    host.advance(0.3);
    EXPECT_EQ(blend->_selectedMachine, nullptr);
    EXPECT_EQ(store()->getSodaFood().juiceColorIndex, 2);
    host.tap(TestHost::worldAnchor(unit(blend->_juiceList, 3)) + Point(0, -100));
    EXPECT_EQ(countEffect(kDoor), 1);
    EXPECT_EQ(store()->getSodaFood().juiceColorIndex, 3);
}

// A drag of the row that takes the selected machine 10 points or more from the middle puts it back
// up; a smaller one keeps it. The middle is where the row's holder stands: on a wider screen that
// is 320 plus the design offset, and a drag of a few points still keeps the machine there.
TEST_F(BlendSceneTest, DraggingTheRowTenPointsFromItsMiddlePutsTheMachineBack) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "720 x 960" : "640 x 960");
        host.resetAll();
        if (wide) host.setWindow(eng::testing::WindowPreset::Wide720x960);
        SetUp();
        open();
        waitForTray();
        tiltTray();
        waitForMachines();
        pickMachine(3);
        host.advance(0.6);
        ui::Widget* chosen = unit(blend->_juiceList, 3);
        const float middle = worldOf(blend->_juiceHolder).x;
        EXPECT_FLOAT_EQ(middle, wide ? 360.f : 320.f);
        EXPECT_NEAR(worldOf(chosen).x, middle, 0.5f);
        const float y = worldOf(blend->_juiceHolder).y - 400.f;  // the row below the machines

        host.clearLog();
        host.drag(Point(middle, y), Point(middle - 6, y), 3);
        host.advance(0.4);
        EXPECT_TRUE(host.logContains(",scroll->getContainer.x "));
        EXPECT_NEAR(worldOf(chosen).x, middle - 6, 0.5f);
        EXPECT_EQ(blend->_selectedMachine, chosen) << "six points off the middle";
        EXPECT_TRUE(machine(3)->isSelected());

        host.drag(Point(middle, y), Point(middle - 20, y), 5);
        host.advance(0.4);
        EXPECT_EQ(blend->_selectedMachine, nullptr);
        EXPECT_FALSE(machine(3)->isSelected());
        EXPECT_FALSE(machine(3)->isRunning());
        EXPECT_NEAR(worldOf(chosen).y, 880.f, 0.5f) << "back up in the row";
        EXPECT_FLOAT_EQ(chosen->getScale(), 1.0f);
        EXPECT_EQ(store()->getSodaFood().juiceColorIndex, 3) << "the record keeps the last tap";
        // It can be chosen again.
        pickMachine(3);
        host.advance(0.6);
        EXPECT_EQ(blend->_selectedMachine, chosen);
    }
}

// The start button runs the blender once: its loop and the wait voice, the pressed picture, the
// crushed ice alone (the record's list was emptied) cycling in the jar, the cubes bobbing and
// fading, and the flavour's mixture rising for 9 s and filling in for 12 s. Then the jar leaves
// to the left with everything in it and the cups come.
TEST_F(BlendSceneTest, TheStartButtonBlendsOnceForTwelveSecondsThenTheCupsCome) {
    open();
    playToTheJuice(6);
    waitForStartButton();
    AudioRecording::clear();
    Sprite* button = startButton();
    host.tap(TestHost::worldAnchor(button));
    EXPECT_TRUE(AudioRecording::isLooping(kBlenderLoop));
    EXPECT_EQ(countEffect("voice over1/wait for seconds.mp3"), 1);
    EXPECT_THAT(pictureOf(button), EndsWith("res/dovrin_slushy/blender/blender_button2.png"));
    host.step();
    host.tap(TestHost::worldAnchor(button));
    EXPECT_EQ(countEffect(kBlenderLoop), 1) << "a second tap does nothing";
    EXPECT_EQ(countEffect("wait for seconds.mp3"), 1);

    ASSERT_EQ(blend->_crushedPieces.size(), 1u);
    Sprite* piece = blend->_crushedPieces[0];
    EXPECT_THAT(pictureOf(piece), EndsWith("res/3mix/1/crashedPiece/crashed_ice.png"));
    EXPECT_EQ(piece->getComponent("cCycle"), blend->_crushedDisplays.at(0));
    EXPECT_FLOAT_EQ(piece->getScale(), 0.f);
    Sprite* mixture = inJar("inBlender");
    ASSERT_EQ(mixture, blend->_mixture);
    EXPECT_THAT(pictureOf(mixture), EndsWith("res/dovrin_slushy/blender/blender1/mixture6.png"));
    EXPECT_EQ(mixture->getOpacity(), 30);
    RefPtr<Sprite> keepMixture(mixture);
    RefPtr<Sprite> keepPiece(piece);
    std::vector<RefPtr<Sprite>> keepCubes(blend->_iceCubes.begin(), blend->_iceCubes.end());

    host.advance(3.0);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.f) << "the crushed ice has come up";
    for (const RefPtr<Sprite>& cube : keepCubes) EXPECT_EQ(cube->getOpacity(), 0);
    host.advance(6.1);
    EXPECT_NEAR(mixture->getPosition().y, -160.f, 0.01f) << "it rises for 9 s";
    EXPECT_LT(mixture->getOpacity(), 255);
    EXPECT_FALSE(host.logContains("============pour"));
    host.advance(3.0);
    EXPECT_NEAR(mixture->getPosition().y, -160.f, 0.01f);
    EXPECT_EQ(mixture->getOpacity(), 255);
    EXPECT_TRUE(host.logContains("============pour"));
    EXPECT_FALSE(AudioRecording::isLooping(kBlenderLoop));
    EXPECT_EQ(blend->_cupList, nullptr);

    BowlNode* jar = blend->_blender;
    ASSERT_NE(jar, nullptr);
    RefPtr<BowlNode> keepJar(jar);
    host.advance(1.05);
    EXPECT_EQ(jar->getParent(), nullptr) << "gone to the left";
    EXPECT_LT(jar->getPosition().x, 0.f);
    EXPECT_EQ(blend->_blender, nullptr);
    ASSERT_NE(blend->_cupList, nullptr);
    EXPECT_EQ(countEffect("See all those fancy cups.mp3"), 1);
}

// The row of cups: cups 1 to 15, the odd ones standing 90 higher; the tapped cup goes into the
// record and stands ready on the left with its own pictures; the row takes no second tap and
// goes; the jug of mixture flies in.
TEST_F(BlendSceneTest, TheTappedCupIsStoredAndStandsReadyAndTheRowGoes) {
    for (int cup : {1, 2, 15}) {
        SCOPED_TRACE(cup);
        reopen();
        playToTheCups(0);
        ASSERT_EQ(blend->_cupList->getItems().size(), 15u);
        for (ui::Widget* w : blend->_cupList->getItems()) {
            EXPECT_FLOAT_EQ(w->getScale(), 0.8f);
            EXPECT_FLOAT_EQ(w->getPosition().y, w->getTag() % 2 == 1 ? 390.f : 300.f) << w->getTag();
        }
        ui::Widget* item = unit(blend->_cupList, cup);
        ESScrollView* list = blend->_cupList;
        RefPtr<ESScrollView> keepList(list);
        RefPtr<Node> holder(blend->_cupHolder);
        EXPECT_EQ(holder->getTag(), 7);
        pickCup(cup);
        EXPECT_EQ(store()->getSodaFood().cupIndex, cup);
        EXPECT_EQ(store()->getSodaFood().juiceColorIndex, 0);
        EXPECT_FALSE(item->isVisible());
        EXPECT_FALSE(list->isEnabled());
        ASSERT_NE(blend->_cup, nullptr);
        EXPECT_THAT(pictureOf(blend->_cup->getBottom()),
                    EndsWith("res/dovrin_slushy/cup/cup" + std::to_string(cup) + "_2.png"));
        EXPECT_THAT(pictureOf(blend->_cup->getFront()),
                    EndsWith("res/dovrin_slushy/cup/cup" + std::to_string(cup) + "_1.png"));
        EXPECT_NEAR(worldOf(blend->_cup).y, TestHost::worldAnchor(item).y, 0.5f) << "it starts where the item was";

        // A second tap on another cup does nothing.
        const int other = cup == 1 ? 2 : 1;
        host.tap(TestHost::worldAnchor(unit(list, other)));
        EXPECT_EQ(store()->getSodaFood().cupIndex, cup);

        host.advance(0.35);
        EXPECT_EQ(blend->_cup->getPosition(), Point(146, 437));
        EXPECT_FLOAT_EQ(blend->_cup->getScale(), 1.0f);
        EXPECT_EQ(holder->getParent(), nullptr) << "the row has gone with its holder";
        EXPECT_EQ(blend->_cupList, nullptr);
        ASSERT_NE(blend->_pourJar, nullptr);
        EXPECT_NE(blend->_cup->getMaskNode(), nullptr);
    }
}

// The jug of the chosen flavour is dragged onto its pour point and tilted: it swings to -75
// degrees and the mixture rises in the cup for 8 s with the flavour's drops; then the jug goes
// back and away, the cup comes to the middle with the praise, and 2.8 s after the jug went back
// the screen fades to the decorating screen.
TEST_F(BlendSceneTest, PouringFillsTheCupForEightSecondsThenTheDecoratingScreenComes) {
    for (int flavour : {0, 14}) {
        SCOPED_TRACE(flavour);
        reopen();
        playToTheCups(flavour);
        pickCup(4);
        waitForJug();
        LiquidNode* jug = blend->_pourJar;
        EXPECT_THAT(pictureOf(jug->getLiquid()),
                    EndsWith("res/dovrin_slushy/cup/cup_mixture/cup_" + std::to_string(flavour) + ".png"));
        EXPECT_EQ(worldOf(jug), Point(553, 396));
        EXPECT_NE(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
        EXPECT_EQ(countEffect("48 slowly pour the liquid mixture into the cup.mp3"), 1);

        // Let go more than 700 from the point: the jug comes back and can be dragged again.
        host.drag(worldOf(jug), Point(630, 15), 6);
        host.advance(0.4);
        EXPECT_EQ(worldOf(jug), Point(553, 396));
        EXPECT_EQ(blend->_cup->getMaskNode()->getChildByName("juice"), nullptr);

        host.drag(worldOf(jug), kPourPoint, 10);
        host.advance(0.4);
        EXPECT_EQ(worldOf(jug), kPourPoint);
        Node* tilt = TipsUIController::getInstance()->getTipNode(TipsUIController::kTipAccelerate);
        ASSERT_NE(tilt, nullptr);
        EXPECT_EQ(tilt->getLocalZOrder(), 100);
        EXPECT_EQ(tilt->getPosition(), kPourPoint - Point(250, 0));
        EXPECT_EQ(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
        AudioRecording::clear();
        host.tilt(-0.7, 0, -1);
        host.step();
        host.tilt(0, 0, -1);
        host.advance(0.55);
        EXPECT_FLOAT_EQ(jug->getRotation(), -75.f);
        EXPECT_EQ(countEffect("sound/sound1/add water.mp3"), 1);
        auto* juice = dynamic_cast<Sprite*>(blend->_cup->getMaskNode()->getChildByName("juice"));
        ASSERT_NE(juice, nullptr);
        EXPECT_THAT(pictureOf(juice),
                    EndsWith("res/dovrin_slushy/cup/cup_mixture/cup_" + std::to_string(flavour) + ".png"));
        auto* drops = dynamic_cast<ParticleSystem*>(blend->_cup->getChildByName("particle"));
        ASSERT_NE(drops, nullptr);
        ASSERT_NE(drops->getTexture(), nullptr);
        EXPECT_THAT(drops->getTexture()->getPath(), EndsWith("particle/pa/" + std::to_string(flavour) + ".png"));

        // The level: one picture height down at the start, half way at 4 s, full at 8 s.
        const float h = juice->getContentSize().height;
        EXPECT_NEAR(juice->getPosition().y, -h, h * 0.02f);
        host.advance(4.0);
        EXPECT_NEAR(juice->getPosition().y, -h / 2.f, h * 0.02f);
        host.advance(4.0);
        EXPECT_NEAR(juice->getPosition().y, 0.f, 0.01f);
        EXPECT_EQ(blend->_cup->getChildByName("particle"), nullptr) << "the drops stop";
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);

        RefPtr<LiquidNode> keepJug(jug);
        host.advance(0.85);  // upright, back where the drag began
        EXPECT_FLOAT_EQ(jug->getRotation(), 0.f);
        AudioRecording::clear();
        host.advance(0.85);
        EXPECT_EQ(blend->_cup->getPosition(), Point(320, 520));
        EXPECT_EQ(countEffect("sound/voice over1/good/"), 1);
        EXPECT_EQ(countEffect("sound/sound1/all star.mp3"), 1);
        EXPECT_EQ(jug->getParent(), nullptr) << "the jug has left to the right";
        host.advance(1.8);  // 3.5 s after the cup was full
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        host.advance(0.2);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
        EXPECT_TRUE(host.runUntil(
            [this] {
                Scene* s = host.runningScene();
                return s && !s->getChildren().empty() &&
                       std::string(s->getChildren().at(0)->typeName()) == "SodaDecScene";
            },
            2.0));
        EXPECT_EQ(store()->getSodaFood().juiceColorIndex, flavour);
        EXPECT_EQ(store()->getSodaFood().cupIndex, 4);
    }
}

// A juice colour that is not a flavour (a record written elsewhere) is logged once and the pour
// shows the default flavour's mixture and drops.
TEST_F(BlendSceneTest, AJuiceColourOutsideTheFlavoursPoursTheDefaultFlavour) {
    open();
    playToTheCups(2);
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.juiceColorIndex = 40;
    store()->setSodaFood(soda);
    host.clearLog();
    pickCup(3);
    waitForJug();
    EXPECT_THAT(pictureOf(blend->_pourJar->getLiquid()), EndsWith("res/dovrin_slushy/cup/cup_mixture/cup_1.png"));
    pour();
    auto* drops = dynamic_cast<ParticleSystem*>(blend->_cup->getChildByName("particle"));
    ASSERT_NE(drops, nullptr);
    EXPECT_THAT(drops->getTexture()->getPath(), EndsWith("particle/pa/1.png"));
    EXPECT_EQ(host.countLog("juice colour 40 is not a flavour"), 1);
}

// The back key opens the leave dialog in every phase; "no" closes it and the phase goes on from
// where it was.
TEST_F(BlendSceneTest, BackThenNoLeavesEveryPhaseWhereItWas) {
    enum Phase { Tray, Machines, Selected, Blender, Blending, Cups, Jug };
    for (Phase phase : {Tray, Machines, Selected, Blender, Blending, Cups, Jug}) {
        SCOPED_TRACE(static_cast<int>(phase));
        reopen();
        waitForTray();
        if (phase >= Machines) {
            tiltTray();
            waitForMachines();
        }
        if (phase >= Selected) {
            pickMachine(5);
            host.advance(0.6);
        }
        if (phase >= Blender) {
            pressMachineButton(5);
            waitForStartButton();
        }
        if (phase >= Blending) host.tap(TestHost::worldAnchor(startButton()));
        if (phase >= Cups) {
            ASSERT_TRUE(host.runUntil([this] { return blend->_cupList && blend->_cupList->isEnabled(); }, 16.0));
        }
        if (phase >= Jug) {
            host.advance(0.4);
            pickCup(5);
            waitForJug();
        }
        const ESDataManager::_soda before = store()->getSodaFood();
        backThenNo();
        EXPECT_EQ(store()->getSodaFood(), before);
        AudioRecording::clear();
        switch (phase) {
            case Tray:
                tiltTray();
                EXPECT_TRUE(host.runUntil([this] { return cubes().size() == 5; }, 1.0));
                break;
            case Machines:
                pickMachine(7);
                EXPECT_EQ(store()->getSodaFood().juiceColorIndex, 7);
                break;
            case Selected:
                pressMachineButton(5);
                EXPECT_EQ(countEffect(kPouring), 1);
                break;
            case Blender:
                host.tap(TestHost::worldAnchor(startButton()));
                EXPECT_TRUE(AudioRecording::isLooping(kBlenderLoop));
                break;
            case Blending:
                EXPECT_TRUE(host.runUntil([this] { return host.logContains("============pour"); }, 13.0));
                break;
            case Cups:
                host.advance(0.4);
                pickCup(6);
                EXPECT_EQ(store()->getSodaFood().cupIndex, 6);
                break;
            case Jug:
                pour();
                EXPECT_NE(blend->_cup->getMaskNode()->getChildByName("juice"), nullptr);
                break;
        }
    }
}

TEST_F(BlendSceneTest, BackThenYesGoesHome) {
    open();
    waitForTray();
    host.pressBack();
    host.advance(0.6);
    Node* yes = TestHost::findByName(dialog(), DialogLayer::kYesButtonName);
    ASSERT_NE(yes, nullptr);
    host.tap(TestHost::worldAnchor(yes));
    host.advance(0.5);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
}

// Real pixels: through the cup's glass front the full cup shows the chosen flavour's mixture (the
// glass drawn over it), where before the pour its back showed.
TEST_F(BlendSceneTest, TheFullCupShowsTheFlavoursMixtureOnTheScreen) {
    Image frontPicture, mixturePicture, maskPicture;
    ASSERT_TRUE(frontPicture.load("res/dovrin_slushy/cup/cup4_1.png"));
    ASSERT_TRUE(mixturePicture.load("res/dovrin_slushy/cup/cup_mixture/cup_9.png"));
    ASSERT_TRUE(maskPicture.load("res/dovrin_slushy/cup/cup_mixture/shadow.png"));
    auto atCentre = [](const Image& image, int dx, int dy) {
        const Pixels p = Pixels::fromImage(image);
        return p.atUp(p.width / 2 + dx, p.height / 2 + dy);
    };
    // A point of the glass above the middle of the cup, inside the cup's mask.
    const int dy = 60;
    const Color4B glass = atCentre(frontPicture, 0, dy);
    const Color4B juice = atCentre(mixturePicture, 0, dy);
    ASSERT_LT(glass.a, 128);
    ASSERT_EQ(juice.a, 255);
    ASSERT_GT(atCentre(maskPicture, 0, dy).a, 0);
    auto over = [&](uint8_t top, uint8_t below) {
        return static_cast<uint8_t>(std::lround((top * glass.a + below * (255 - glass.a)) / 255.0));
    };
    const Color4B expected(over(glass.r, juice.r), over(glass.g, juice.g), over(glass.b, juice.b), 255);
    const Point probe(146.f, 437.f + static_cast<float>(dy));

    open();
    playToTheCups(9);
    pickCup(4);
    waitForJug();
    // Drawn from here on only.
    if (!HeadlessGL::ensure()) GTEST_SKIP() << "no headless GL context";
    host.step();
    const Color4B before = eng::testing::readFrame().probe(probe);
    EXPECT_FALSE(eng::testing::near(before, expected, 24));
    pour();
    host.advance(8.0);
    const Color4B after = eng::testing::readFrame().probe(probe);
    EXPECT_TRUE(eng::testing::near(after, expected, 8))
        << int(after.r) << " " << int(after.g) << " " << int(after.b) << " vs " << int(expected.r) << " "
        << int(expected.g) << " " << int(expected.b);
}

// The hand crank (a blender no screen offers): turning it starts the blending and its loop, a
// release pauses both, turning again resumes; at the end the crank stops and its handle hides.
TEST_F(BlendSceneTest, TheHandCrankBlendsOnlyWhileItIsTurned) {
    open();
    host.advance(0.9);
    blend->showManualBlender();
    host.advance(0.4);
    ASSERT_NE(blend->_crank, nullptr);
    Node* handle = blend->_crank->getOwner();
    RefPtr<Node> keepHandle(handle);
    EXPECT_EQ(worldOf(blend->_blender), Point(447, 500));
    AudioRecording::clear();
    host.circle(worldOf(handle), 50, 360);
    ASSERT_NE(blend->_mixture, nullptr);
    EXPECT_FALSE(blend->_blendNotStarted);
    EXPECT_EQ(countEffect(kBlenderLoop), 1);
    EXPECT_FALSE(AudioRecording::isLooping(kBlenderLoop)) << "the release pauses it";
    const Point paused = blend->_mixture->getPosition();
    host.advance(2.0);
    EXPECT_EQ(blend->_mixture->getPosition(), paused);

    for (int i = 0; i < 80 && !host.logContains("============pour"); ++i) host.circle(worldOf(handle), 50, 360);
    EXPECT_TRUE(host.logContains("============pour"));
    EXPECT_FALSE(handle->isVisible());
    EXPECT_FALSE(AudioRecording::isLooping(kBlenderLoop));
    EXPECT_TRUE(host.runUntil([this] { return blend->_cupList != nullptr; }, 1.5)) << "the cups come as before";
}

// The straw choice (no screen offers it either): the tapped straw goes into the record, flies onto
// the cup and the next button leads to the decorating screen.
TEST_F(BlendSceneTest, TheStrawChoiceStoresTheStrawAndNextLeadsToTheDecoratingScreen) {
    open();
    playToTheCups(3);
    pickCup(2);
    host.advance(0.4);
    blend->chooseStraw();
    host.advance(1.2);  // the picker's scroll hint
    ASSERT_NE(blend->_pickerList, nullptr);
    host.tap(TestHost::worldAnchor(unit(blend->_pickerList, 2)));
    EXPECT_TRUE(host.logContains("===item clicked 2===="));
    EXPECT_EQ(store()->getSodaFood().strawIndex, 2);
    EXPECT_FALSE(blend->_pickerList->isEnabled());
    host.advance(0.9);
    ASSERT_NE(blend->_straw, nullptr);
    EXPECT_EQ(blend->_straw->getParent(), blend->_cup);
    EXPECT_THAT(pictureOf(blend->_straw), EndsWith("res/dovrin_slushy/decoration/straw/straw2.png"));
    EXPECT_TRUE(blend->_pickerList->isEnabled());
    host.advance(0.6);
    host.tap(TestHost::worldAnchor(blend->_nextButton) - Point(30, 30));
    host.step();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
}
