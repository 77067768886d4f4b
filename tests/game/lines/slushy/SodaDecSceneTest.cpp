// The slushy's decorating screen on the test host with the generated content, played as a child
// plays it: sprinkles shaken onto the juice, candies and fruit popped on by tapping, a straw
// picked from the bar, and the finish that saves the decorated juice and moves on to the final
// screen; the reset button and the back key's leave dialog.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>  // std::remove
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "game/lines/slushy/SlushyScreenFixture.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "lines/slushy/JuiceMachine.h"
#include "lines/slushy/SodaDecScene.h"
#include "lines/slushy/SodaShareScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "scene/make_utils/AddSprinkle.h"
#include "screens/HomeScene.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {
namespace {

constexpr const char* kCandy = "res/cake_pop/decoration/candices/candies%d.png";
constexpr const char* kFruit = "res/cake_pop/decoration/fruits/fruits%d.png";
constexpr const char* kStraw = "res/dovrin_slushy/decoration/straw/straw%d.png";
const Point kOnTheCup(320, 600);

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

void setStraw(int straw) {
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.strawIndex = straw;
    store()->setSodaFood(soda);
}

std::string pictureOf(const Sprite* s) {
    const std::string p = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    const size_t at = p.find("res/");
    return at == std::string::npos ? p : p.substr(at);
}

std::string format(const char* pattern, int n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

int countEffect(const std::string& path) {
    int n = 0;
    for (const std::string& p : AudioRecording::effectPaths()) n += p == path;
    return n;
}

class SodaDecSceneTest : public SlushyScreenTest {
protected:
    // The screen on the stage, its bar's scroll hint played out.
    void open() {
        Scene* s = SodaDecScene::scene();
        dec = dynamic_cast<SodaDecScene*>(s->getChildren().at(0));
        ASSERT_NE(dec, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
        host.advance(2.2);
    }

    ui::Widget* item(int number) const {
        for (ui::Widget* w : dec->_itemScrollView->getItems())
            if (w->getTag() == number) return w;
        return nullptr;
    }
    void tapItem(int number) {
        ui::Widget* w = item(number);
        ASSERT_NE(w, nullptr);
        host.tap(centre(w));
        host.step();
    }
    void tapCategory(int index) {
        ASSERT_LT(static_cast<size_t>(index), dec->_typeButtons.size());
        host.tap(centre(dec->_typeButtons[static_cast<size_t>(index)]));
        host.advance(2.2);
    }
    void tapNext() { host.tap(centre(dec->getNextButton())); }
    // The next button is hidden by shrinking it to nothing.
    bool nextShown() const { return dec->getNextButton()->getScale() > 0.5f; }

    // The decorations on the juice that show the picture (the shaker's sprinkles are its own).
    int onJuice(const std::string& picture) const {
        int n = 0;
        for (Node* child : dec->_cup->getJuice()->getChildren())
            n += pictureOf(dynamic_cast<Sprite*>(child)) == picture;
        return n;
    }
    AddSprinkle* shakerOnJuice() const {
        for (Node* child : dec->_cup->getJuice()->getChildren())
            if (auto* s = dynamic_cast<AddSprinkle*>(child)) return s;
        return nullptr;
    }

    // Picks the straw and lets it fly into the cup.
    void pickStraw(int straw) {
        tapItem(straw);
        host.advance(1.4);  // the flight, then the next button grows in
    }
    // Decorates a little and moves on to the straw bar.
    void toTheStraws() {
        tapCategory(1);
        tapItem(2);
        host.tap(kOnTheCup);
        tapNext();
        host.advance(0.6);
    }

    SodaDecScene* dec = nullptr;
};

TEST_F(SodaDecSceneTest, TheSlushyIsDecoratedGivenAStrawAndSavedForTheFinalScreen) {
    setStraw(4);  // a straw from an earlier round
    std::remove(sharePath().c_str());
    open();
    EXPECT_EQ(store()->getSodaFood().strawIndex, -1) << "every visit starts without a straw";
    EXPECT_EQ(dec->_cup->getStraw(), nullptr);
    EXPECT_FALSE(dec->_cup->getLid()->isVisible());
    EXPECT_EQ(dec->_cup->getParent(), dec);
    EXPECT_EQ(dec->_cup->getLocalZOrder(), SodaDecScene::kCupZ);
    EXPECT_EQ(dec->_cup->getPosition(), Point(320, 530));
    EXPECT_FLOAT_EQ(dec->_cup->getScale(), 1.f);
    // The entry voice is cut at once by the first category's voice.
    const std::vector<std::string> start = AudioRecording::effectPaths();
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(start[0], SodaDecScene::kEntryVoice);
    EXPECT_EQ(start[1], SodaDecScene::kSprinkleVoice);
    ASSERT_EQ(dec->_typeButtons.size(), 3u);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(dec->_itemScrollView->getItems().size(), 15u);

    // Sprinkles: a tap on an item brings the shaker and the tap hint once; taps over the cup shake.
    tapItem(2);
    ASSERT_NE(dec->_shaker, nullptr);
    EXPECT_EQ(shakerOnJuice(), dec->_shaker);
    EXPECT_TRUE(dec->_shaker->isEnable());
    EXPECT_FALSE(dec->_showTapHint);
    AudioRecording::clear();
    host.tap(kOnTheCup);
    host.advance(1.5);
    EXPECT_EQ(countEffect(SodaDecScene::kShakeSound), 1);
    const size_t sprinkles = dec->_shaker->getChildrenCount();
    EXPECT_GE(sprinkles, 10u);

    // Candies: the shaker is off, its sprinkles stay; each tap pops the chosen candy on.
    AudioRecording::clear();
    AddSprinkle* shaker = dec->_shaker;
    tapCategory(1);
    EXPECT_EQ(dec->_shaker, nullptr);
    EXPECT_FALSE(shaker->isEnable());
    EXPECT_EQ(countEffect(SodaDecScene::kCandyVoice), 1);
    tapItem(3);
    ASSERT_NE(dec->_tapComponent, nullptr);
    host.tap(Point(280, 500));
    host.tap(Point(360, 520));
    EXPECT_EQ(onJuice(format(kCandy, 3)), 2);
    host.tap(kOnTheCup);  // a third candy, and no shaking any more
    host.advance(1.0);
    EXPECT_EQ(shaker->getChildrenCount(), sprinkles);
    EXPECT_EQ(onJuice(format(kCandy, 3)), 3);

    // Fruit: the same tap component, the fruit's pictures.
    tapCategory(2);
    tapItem(4);
    host.tap(Point(320, 420));
    EXPECT_EQ(onJuice(format(kFruit, 4)), 1);
    EXPECT_EQ(onJuice(format(kCandy, 3)), 3) << "what was placed stays";

    // Next, twice quickly: the straw step runs once.
    AudioRecording::clear();
    tapNext();
    tapNext();
    EXPECT_EQ(countEffect(SodaDecScene::kStrawVoice), 1);
    EXPECT_TRUE(dec->_typeButtons.empty());
    EXPECT_EQ(dec->_tapComponent, nullptr);
    EXPECT_TRUE(dec->_cup->getLid()->isVisible());
    host.advance(0.6);
    EXPECT_FALSE(nextShown()) << "hidden until a straw has landed";
    EXPECT_EQ(dec->_cup->getPosition(), Point(320, 445));
    EXPECT_FLOAT_EQ(dec->_cup->getScale(), 0.7f);
    EXPECT_EQ(dec->_itemScrollView->getItems().size(), 15u) << "the straw bar";
    host.advance(1.6);

    // A straw flies into the cup; a second one replaces it.
    for (int straw : {2, 5}) {
        SCOPED_TRACE(straw);
        AudioRecording::clear();
        tapItem(straw);
        EXPECT_TRUE(host.logContains("===item clicked " + std::to_string(straw) + "===="));
        EXPECT_EQ(store()->getSodaFood().strawIndex, straw);
        EXPECT_FALSE(dec->_itemScrollView->isEnabled()) << "no second straw while one flies";
        bool flying = false;
        for (Node* child : dec->getChildren()) flying |= child->getLocalZOrder() == INT_MAX;
        EXPECT_TRUE(flying);
        host.advance(0.7);
        EXPECT_EQ(pictureOf(dec->_cup->getStraw()), straw == 2 ? "" : format(kStraw, 2)) << "not before it lands";
        host.advance(0.7);
        ASSERT_NE(dec->_cup->getStraw(), nullptr);
        EXPECT_EQ(pictureOf(dec->_cup->getStraw()), format(kStraw, straw));
        EXPECT_EQ(countEffect("sound/sound1/all star.mp3"), 1);
        EXPECT_TRUE(nextShown());
        EXPECT_TRUE(dec->_itemScrollView->isEnabled());
    }

    // Finish: no more input, the cup to the middle, the picture saved, then the final screen.
    AudioRecording::clear();
    const int requests = SceneManager::getInstance()->requestCount();
    tapNext();
    EXPECT_EQ(countEffect(SodaDecScene::kFinishVoice), 1);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u) << "no more input";
    host.advance(0.6);
    EXPECT_EQ(dec->_cup->getPosition(), Point(320, 480));
    ASSERT_TRUE(FileUtils::fileExistsOnDisk(sharePath()));
    host.advance(0.9);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), requests) << "not before 1.1 s";
    host.advance(0.3);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), requests + 1);
    ASSERT_TRUE(host.runUntil([this] { return runningLayerIs<SodaShareScene>(); }, 2.0));

    // The saved picture: the juice with its candies and fruit, 280 x 460.
    Image saved;
    ASSERT_TRUE(saved.load(sharePath()));
    ASSERT_EQ(saved.getWidth(), 280);
    ASSERT_EQ(saved.getHeight(), 460);
    const Pixels pic = Pixels::fromImage(saved);
    Image juicePicture;
    ASSERT_TRUE(juicePicture.load(format(JuiceBottleNode::kJuicePattern, store()->getSodaFood().juiceColorIndex)));
    const Pixels juice = Pixels::fromImage(juicePicture);
    // A point of the juice away from the decorations: 60 right of its centre and 80 below.
    ASSERT_EQ(juice.atUp(125 + 60, 165 - 80).a, 255);
    EXPECT_TRUE(testing::near(pic.atUp(140 + 60, 230 - 80), juice.atUp(125 + 60, 165 - 80), 8))
        << "the juice centred in the picture";
    EXPECT_EQ(pic.atUp(3, 3).a, 0) << "nothing around it";
    Image fruitPicture;
    ASSERT_TRUE(fruitPicture.load(format(kFruit, 4)));
    const Color4B fruitCentre = Pixels::fromImage(fruitPicture).atUp(40, 40);
    ASSERT_EQ(fruitCentre.a, 255);
    // The fruit was put at (320, 420) with the cup at (320, 530): 110 below the juice's centre.
    EXPECT_TRUE(testing::near(pic.atUp(140, 230 - 110), fruitCentre, 12)) << "the fruit on the juice";
}

TEST_F(SodaDecSceneTest, ResetDeletesThePictureAndStartsOverWithoutAStraw) {
    open();
    toTheStraws();
    pickStraw(3);
    std::ofstream(sharePath()) << "an earlier picture";
    ASSERT_TRUE(FileUtils::fileExistsOnDisk(sharePath()));
    host.tap(centre(dec->getResetButton()));
    EXPECT_FALSE(FileUtils::fileExistsOnDisk(sharePath())) << "deleted before the new screen";
    EXPECT_EQ(store()->getSodaFood().strawIndex, -1);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_TRUE(host.runUntil(
        [this] {
            Scene* s = host.runningScene();
            auto* fresh =
                s && s->getChildrenCount() == 1 ? dynamic_cast<SodaDecScene*>(s->getChildren().at(0)) : nullptr;
            return fresh && fresh != dec;
        },
        2.0));
    auto* fresh = dynamic_cast<SodaDecScene*>(host.runningScene()->getChildren().at(0));
    EXPECT_EQ(fresh->_stepIndex, 1);
    EXPECT_EQ(fresh->_cup->getStraw(), nullptr);
    EXPECT_EQ(fresh->_typeButtons.size(), 3u) << "decorating from the start";
}

// The back key opens the leave dialog while decorating and while choosing the straw; "no" closes
// it and the step goes on where it was; "yes" goes to the title screen.
TEST_F(SodaDecSceneTest, BackOpensTheLeaveDialogAndNoLeavesTheStepWhereItWas) {
    for (bool straws : {false, true}) {
        SCOPED_TRACE(straws ? "straws" : "decorating");
        host.resetAll();
        SetUp();
        open();
        tapCategory(1);
        tapItem(5);
        if (straws) toTheStraws();
        host.pressBack();
        auto* leave = dynamic_cast<DialogLayer*>(dialog());
        ASSERT_NE(leave, nullptr);
        EXPECT_EQ(leave->getMessageLabel()->getString(), DecorationBaseLayer::kLeaveMessage);
        answerDialog(DialogLayer::kNoButtonName);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        if (straws) {
            pickStraw(4);
            EXPECT_EQ(pictureOf(dec->_cup->getStraw()), "res/dovrin_slushy/decoration/straw/straw4.png");
        } else {
            const int before = onJuice(format(kCandy, 5));
            host.tap(kOnTheCup);
            EXPECT_EQ(onJuice(format(kCandy, 5)), before + 1);
        }
    }
    host.pressBack();
    answerDialog(DialogLayer::kYesButtonName);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_TRUE(host.runUntil([this] { return runningLayerIs<HomeScene>(); }, 2.0));
}

// The cream chooser, which no screen opens: the tapped machine drops into place; its button puts
// that cream on the juice, then the list leaves and decorating starts again. Dragging the list
// puts a selected machine back.
TEST_F(SodaDecSceneTest, TheCreamChooserPutsTheChosenCreamOnTheJuice) {
    open();
    dec->chooseCream();
    host.advance(2.2);  // the list's scroll hint
    ASSERT_NE(dec->_creamList, nullptr);
    ASSERT_EQ(dec->_creamList->getItems().size(), 20u);
    ui::Widget* first = dec->_creamList->getItems().at(0);
    auto* machine = dynamic_cast<JuiceMachine*>(first->getChildByName("machine"));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->getFlavourIndex(), 1);
    EXPECT_EQ(first->getOpacity(), 0);

    AudioRecording::clear();
    const float y = first->getPositionY();
    // Below the corner buttons, which cover the top of the list.
    const auto onItem = [](const ui::Widget* item) { return Point(centre(item).x, 780); };
    host.tap(onItem(first));
    EXPECT_EQ(countEffect("Click button.mp3"), 1);
    host.advance(0.6);
    EXPECT_EQ(dec->_selectedCreamMachine, first);
    EXPECT_TRUE(machine->isSelected());
    EXPECT_FLOAT_EQ(first->getPositionY(), y - 90.f);
    EXPECT_EQ(store()->getSodaFood().creamIndex, 1);

    // Dragging the list puts it back.
    host.drag(Point(400, 700), Point(300, 700), 10);
    host.advance(0.4);
    EXPECT_EQ(dec->_selectedCreamMachine, nullptr);
    EXPECT_FALSE(machine->isSelected());
    EXPECT_FLOAT_EQ(first->getPositionY(), y);

    // Chosen again, its button pours the cream onto the juice.
    ui::Widget* second = dec->_creamList->getItems().at(1);
    auto* secondMachine = dynamic_cast<JuiceMachine*>(second->getChildByName("machine"));
    host.tap(onItem(second));
    host.advance(0.6);
    ASSERT_EQ(dec->_selectedCreamMachine, second);
    AudioRecording::clear();
    host.tap(centre(secondMachine->getButton()));
    EXPECT_EQ(countEffect("Pouring soda.mp3"), 1);
    ASSERT_NE(dec->_cup->getCream(), nullptr);
    EXPECT_EQ(pictureOf(dec->_cup->getCream()), "res/4decoration/1cream/cream/cream2.png");
    EXPECT_EQ(store()->getSodaFood().creamIndex, 2);
    host.advance(4.2);
    EXPECT_EQ(dec->_creamList, nullptr);
    EXPECT_EQ(dec->_typeButtons.size(), 3u) << "decorating again";
    EXPECT_FLOAT_EQ(dec->_cup->getScale(), 1.f);
}

}  // namespace
}  // namespace eng
