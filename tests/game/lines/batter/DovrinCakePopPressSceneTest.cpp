// The cake pop's pressing, rolling and stick screen on the test host with the generated content:
// touches where a child would touch, the log lines, sounds and pictures of each step, the stick
// stored in the cake-pop record, the hand-over to the dipping screen and the back key.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "core/TipsUIController.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "lines/batter/DovrinCakePopDipScene.h"
#include "lines/batter/DovrinCakePopPressScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;

namespace {

using Press = DovrinCakePopPressScene;

const std::vector<int> kColors{3, 5, 7, 9};

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

// The picture a sprite shows, as its resource name ("" for none).
std::string pictureOf(const Sprite* sprite) {
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->getPath();
    const size_t res = path.rfind("/res/");
    return res == std::string::npos ? path : path.substr(res + 1);
}

std::string cakePicture(int stage, int color) {
    return "res/cake_pop/step4_push/push" + std::to_string(stage) + "_" + std::to_string(color) + ".png";
}

std::string bagPicture(int stage) {
    const std::string s = std::to_string(stage);
    return "res/cake_pop/step5_roll/" + s + "/membrane" + s + "_1.png";
}

std::string bagFront(int stage) {
    const std::string s = std::to_string(stage);
    return "res/cake_pop/step5_roll/" + s + "/membrane" + s + ".png";
}

TipsUIController* tips() { return SingleTon<TipsUIController>::getInstance(); }
ESDataManager* data() { return SingleTon<ESDataManager>::getInstance(); }

int countOf(const std::vector<std::string>& paths, const std::string& path) {
    int n = 0;
    for (const std::string& p : paths) n += p == path;
    return n;
}

void expectNear(const Point& actual, const Point& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

Point worldCentre(const Node* node) {
    const Size s = node->getStoredContentSize();
    return node->convertToWorldSpace(Point(s.width / 2.f, s.height / 2.f));
}

class PressSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/cake_pop/step4_push/plate1.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        auto record = data()->getDovrincakepopFood();
        record.colors = kColors;
        data()->setDovrincakepopFood(record);
        startScene();
    }

    void startScene() {
        Scene* scene = Press::scene();
        layer = dynamic_cast<Press*>(scene->getChildren().at(0));
        ASSERT_NE(layer, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    std::vector<std::string> effects() const { return AudioRecording::effectPaths(); }
    int praiseVoices() const {
        int n = 0;
        for (const std::string& p : effects()) n += p.rfind("sound/voice over1/good/", 0) == 0;
        return n;
    }

    // Waits for the plate to land (its tap hint appears).
    void waitForPlate() {
        ASSERT_TRUE(host.runUntil([] { return tips()->getTipNode(TipsUIController::kTipClick) != nullptr; }, 6.0));
    }
    void tapCake() { host.tap(worldCentre(layer->_cake)); }
    // Six taps, each after the squash of the one before.
    void pressCake() {
        for (int i = 0; i < 6; ++i) {
            tapCake();
            host.advance(0.65);
        }
    }
    void pressAllCakes() {
        for (int cake = 0; cake < 4; ++cake) {
            waitForPlate();
            pressCake();
        }
        // The bag lands, then its balls (1.2 s).
        ASSERT_TRUE(host.runUntil([this] { return layer->_bagTouch != nullptr; }, 10.0));
        host.advance(1.3);
    }

    // A touch on the bag, moves by the given steps, lift.
    void swipeOnBag(const std::vector<Point>& steps) {
        Point p = bagPoint();
        host.touchBegin(1, p);
        for (const Point& d : steps) {
            p = p + d;
            host.touchMove(1, p);
        }
        host.touchEnd(1, p);
    }
    Point bagPoint() const { return worldCentre(layer->_bag->getBottom()); }

    BowlNode* rope() const {
        for (Node* n : layer->getContentLayer()->getChildren())
            if (auto* bowl = dynamic_cast<BowlNode*>(n); bowl && bowl != layer->_bag) return bowl;
        return nullptr;
    }
    void wrap() {
        swipeOnBag({Point(0, 50), Point(0, 50)});
        swipeOnBag({Point(50, 0), Point(50, 0)});
        ASSERT_TRUE(host.runUntil([] { return tips()->getTipNode(TipsUIController::kTipMove) != nullptr; }, 3.0));
        host.drag(TestHost::worldAnchor(rope()), design(323, 545));
        ASSERT_TRUE(host.runUntil([this] { return layer->_wrapStage == 5; }, 3.0));
    }
    // Rolls right and left in strokes of 300 points until the rolling is over.
    void rollToEnd() {
        Point p = bagPoint();
        host.touchBegin(1, p);
        for (int i = 0; i < 200 && layer->_bagTouch->isEnabled(); ++i) {
            p.x += (i % 2 == 0) ? 300.f : -300.f;
            host.touchMove(1, p);
        }
        host.touchEnd(1, p);
    }
    // Rolled and the stick step begun; the picker takes taps once its scroll hint is over.
    void reachSticks() {
        pressAllCakes();
        wrap();
        rollToEnd();
        ASSERT_TRUE(host.runUntil([this] { return layer->_pickerList != nullptr; }, 5.0));
        host.advance(1.2);
    }

    ui::Widget* stickButton(int n) const {
        for (ui::Widget* item : layer->_pickerList->getItems())
            if (item->getTag() == n) return item;
        return nullptr;
    }
    void pickStick(int n) {
        ui::Widget* item = stickButton(n);
        ASSERT_NE(item, nullptr);
        host.tap(worldCentre(item));
    }
    void tapNext() { host.tap(worldCentre(layer->_nextButton)); }

    std::vector<Sprite*> mixedBalls() const {
        std::vector<Sprite*> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(dynamic_cast<Sprite*>(
                layer->_bag->getMaskNode()->getChildByName("m_cake" + std::to_string(i))));
        return out;
    }

    TestHost host;
    Press* layer = nullptr;
};

}  // namespace

// Each cake takes six taps, showing stages 1, 2, 2, 3, 3, 4 of its own colour; a tap during the
// squash counts for nothing; the sixth shows the press cup. The four cakes come one after another
// and then the rolling step starts.
TEST_F(PressSceneTest, EachCakeTakesSixTapsThroughItsPressStages) {
    EXPECT_TRUE(host.logContains("======step name stepPress======"));
    const std::vector<int> stages{1, 2, 2, 3, 3, 4};
    for (int cake = 0; cake < 4; ++cake) {
        SCOPED_TRACE("cake " + std::to_string(cake));
        waitForPlate();
        const int color = kColors[static_cast<size_t>(cake)];
        EXPECT_EQ(pictureOf(layer->_cake), cakePicture(1, color));
        EXPECT_EQ(Press::pressCounter(), 3);
        AudioRecording::clear();
        for (size_t tap = 0; tap < stages.size(); ++tap) {
            tapCake();
            host.advance(0.3);
            tapCake();  // during the squash: ignored
            host.advance(0.35);
            EXPECT_EQ(pictureOf(layer->_cake), cakePicture(stages[tap], color)) << "tap " << tap + 1;
            EXPECT_EQ(layer->_pressCup->isVisible(), tap == 5) << "tap " << tap + 1;
        }
        EXPECT_EQ(countOf(effects(), Press::kPunchSound), 6);
        EXPECT_EQ(praiseVoices(), 1);  // the finish effect of the plate
        EXPECT_EQ(layer->_pressedCount, cake + 1);
        tapCake();  // the finished ball takes no more taps
        host.step();
        EXPECT_EQ(countOf(effects(), Press::kPunchSound), 6);
        EXPECT_FALSE(host.logContains("======step name stepRoll======"));
    }
    ASSERT_TRUE(host.runUntil([this] { return layer->_bag != nullptr; }, 6.0));
    EXPECT_EQ(host.countLog("======step name stepPress======"), 1);
    EXPECT_EQ(host.countLog("======step name stepRoll======"), 1);
}

// The film is pulled up by upward moves and folded by rightward ones; a stage advances only when a
// swipe ends with more than 80 points collected, and the points of earlier swipes stay.
TEST_F(PressSceneTest, WrappingAdvancesOnlyPastEightyPoints) {
    pressAllCakes();
    ASSERT_EQ(layer->_balls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pictureOf(layer->_balls[i]), cakePicture(4, kColors[i]));
        expectNear(layer->_balls[i]->getPosition(), Point(8.f, 60.f + 20.f * static_cast<float>(i)));
    }
    EXPECT_EQ(pictureOf(layer->_bag->getBottom()), Press::kOpenBagPicture);
    AudioRecording::clear();

    struct Swipe {
        const char* what;
        std::vector<Point> steps;
        int stageAfter;
    };
    const std::vector<Swipe> swipes{
        {"down only", {Point(0, -60), Point(0, -60)}, 1},
        {"up exactly 80", {Point(0, 40), Point(0, 40)}, 1},
        {"sideways", {Point(90, 0)}, 1},
        {"one more point up", {Point(0, 1)}, 2},
        {"up in stage 2", {Point(0, 120)}, 2},
        {"left", {Point(-120, 0)}, 2},
        {"right 60", {Point(60, 0)}, 2},
        {"right 21 more", {Point(21, 0)}, 3},
    };
    for (const Swipe& s : swipes) {
        SCOPED_TRACE(s.what);
        swipeOnBag(s.steps);
        host.step();
        EXPECT_EQ(layer->_wrapStage, s.stageAfter);
    }
    EXPECT_EQ(countOf(effects(), Press::kBagSound), 2);
    EXPECT_TRUE(host.logContains("======s_d 80.000000"));
    EXPECT_EQ(pictureOf(layer->_bag->getBottom()), bagPicture(3));
    EXPECT_EQ(pictureOf(layer->_bag->getFront()), bagFront(3));

    // Stage 3: swipes do nothing any more; the rope comes in from the right and is tied on.
    ASSERT_TRUE(host.runUntil([] { return tips()->getTipNode(TipsUIController::kTipMove) != nullptr; }, 3.0));
    swipeOnBag({Point(0, 200)});
    EXPECT_EQ(layer->_wrapStage, 3);
    ASSERT_NE(rope(), nullptr);
    expectNear(TestHost::worldAnchor(rope()), design(508, 568));
    host.drag(TestHost::worldAnchor(rope()), design(323, 545));
    host.advance(0.45);
    expectNear(TestHost::worldAnchor(rope()), design(323, 545));
    EXPECT_EQ(tips()->getTipNode(TipsUIController::kTipMove), nullptr);
    ASSERT_TRUE(host.runUntil([this] { return layer->_wrapStage == 5; }, 1.0));
    EXPECT_FALSE(rope()->isVisible());
    EXPECT_EQ(pictureOf(layer->_bag->getBottom()), bagPicture(4));
    EXPECT_EQ(pictureOf(layer->_bag->getFront()), bagFront(4));

    // Stage 5 is set up for rolling: the progress bar and the mixed ball, still transparent.
    ASSERT_NE(layer->_progressTimer, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        Sprite* ball = mixedBalls()[i];
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->getOpacity(), 0);
        EXPECT_EQ(pictureOf(ball), cakePicture(4, kColors[i]));
        EXPECT_EQ(ball->getPosition(), Point(8.f, 60.f * static_cast<float>(i) - 70.f));
    }
}

// Left and right both count; the lean stops at 90 degrees either way; the bar lags one move; the
// separate balls fade out while the mixed ball fades in; lifting the finger stops the sound.
TEST_F(PressSceneTest, RollingCountsBothWaysAndEndsAtTwentyThousand) {
    pressAllCakes();
    wrap();
    AudioRecording::clear();
    host.clearLog();

    Point p = bagPoint();
    host.touchBegin(1, p);
    struct Move {
        float dx;
        float rotation;
        float rolled;
        float bar;
    };
    const std::vector<Move> moves{
        {40.f, 45.f, 40.f, 0.f},
        {100.f, 90.f, 140.f, 0.2f},
        {-200.f, -90.f, 340.f, 0.7f},
        {20.f, -67.5f, 360.f, 1.7f},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.dx);
        p.x += m.dx;
        host.touchMove(1, p);
        EXPECT_FLOAT_EQ(layer->_bag->getRotation(), m.rotation);
        EXPECT_FLOAT_EQ(layer->_rollDistance, m.rolled);
        EXPECT_NEAR(layer->_progressTimer->getPercentage(), m.bar, 1e-4);
    }
    EXPECT_EQ(layer->_balls[0]->getOpacity(), static_cast<uint8_t>((20000.f - 360.f) / 20000.f * 255.f));
    EXPECT_EQ(mixedBalls()[0]->getOpacity(), static_cast<uint8_t>(360.f / 20000.f * 255.f));
    EXPECT_TRUE(AudioRecording::isLooping(Press::kRollingSound));
    EXPECT_EQ(countOf(effects(), Press::kRollingSound), 1);  // one loop for all the moves
    host.touchEnd(1, p);
    EXPECT_FALSE(AudioRecording::isLooping(Press::kRollingSound));

    // Touching again restarts the sound; the rolling ends on the move that reaches 20000.
    rollToEnd();
    EXPECT_EQ(countOf(effects(), Press::kRollingSound), 2);
    EXPECT_FALSE(AudioRecording::isLooping(Press::kRollingSound));
    EXPECT_FALSE(layer->_bagTouch->isEnabled());
    EXPECT_EQ(layer->_rollDistance, 0.f);
    EXPECT_EQ(layer->_bag->getRotation(), 0.f);
    for (Sprite* ball : layer->_balls) EXPECT_EQ(ball->getOpacity(), 0);
    for (Sprite* ball : mixedBalls()) EXPECT_EQ(ball->getOpacity(), 255);
    EXPECT_EQ(praiseVoices(), 1);

    // The praise, the bag at its place, then the stick step.
    EXPECT_FALSE(host.logContains("======step name stepChooseStick======"));
    ASSERT_TRUE(host.runUntil([this] { return host.logContains("======step name stepChooseStick======"); }, 4.0));
    expectNear(TestHost::worldAnchor(layer->_bag), design(320, 250));
    const auto played = effects();
    EXPECT_EQ(countOf(played, Press::kBagSound), 1);
    EXPECT_EQ(countOf(played, Press::kSticksVoice), 1);
    EXPECT_EQ(pictureOf(layer->_bag->getBottom()), Press::kOpenBagPicture);
    EXPECT_EQ(pictureOf(layer->_bag->getFront()), "");
}

// Every pick stores its stick in the cake-pop record and puts that stick on the ball; Next shows
// after the first pick and leads once to the dipping screen.
TEST_F(PressSceneTest, StickPicksAreStoredAndNextLeadsOnceToDipping) {
    reachSticks();
    EXPECT_EQ(layer->_nextButton->getScale(), 0.f);
    tapNext();  // hidden and without a pick: nothing
    host.advance(0.3);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);

    for (int n : {2, 1, 3}) {
        SCOPED_TRACE(n);
        AudioRecording::clear();
        pickStick(n);
        EXPECT_EQ(data()->getDovrincakepopFood().stickIndex, n);
        EXPECT_TRUE(host.logContains("===item clicked " + std::to_string(n) + "===="));
        EXPECT_FALSE(layer->_pickerList->isEnabled());  // until the stick has landed
        host.advance(0.9);
        EXPECT_TRUE(layer->_pickerList->isEnabled());
        ASSERT_NE(layer->_stick, nullptr);
        EXPECT_EQ(pictureOf(layer->_stick),
                  "res/cake_pop/step6_sticks/stick" + std::to_string(n) + ".png");
        EXPECT_EQ(layer->_stick->getParent(), layer->_bag);
        EXPECT_FLOAT_EQ(layer->_stick->getRotation(), 180.f);
        EXPECT_EQ(countOf(effects(), "sound/sound1/all star.mp3"), 1);
        host.advance(0.6);
        EXPECT_GT(layer->_nextButton->getScale(), 0.9f);
    }
    EXPECT_EQ(data()->getDovrincakepopFood().colors, kColors);  // the colours are kept

    tapNext();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    Scene* incoming = Director::getInstance()->getIncomingScene();
    ASSERT_NE(incoming, nullptr);
    EXPECT_NE(dynamic_cast<DovrinCakePopDipScene*>(incoming->getChildren().at(0)), nullptr);
    host.advance(0.3);
    tapNext();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_TRUE(host.runUntil([] { return !Director::getInstance()->isInTransition(); }, 2.0));
    EXPECT_NE(dynamic_cast<DovrinCakePopDipScene*>(host.runningScene()->getChildren().at(0)), nullptr);
}

// The stick is drawn: it stands out above the ball once picked.
TEST_F(PressSceneTest, PickedStickAppearsAboveTheBall) {
    if (!eng::testing::HeadlessGL::ensure()) GTEST_SKIP() << "no headless GL";
    layer->stepChooseStick();
    host.advance(1.2);
    const Point above = TestHost::worldAnchor(layer->_bag) + Point(0, 300);  // the stick's upper end
    host.step();
    const Color4B before = eng::testing::readFrame().probe(above);
    pickStick(2);
    host.advance(1.0);
    const Color4B after = eng::testing::readFrame().probe(above);
    EXPECT_FALSE(eng::testing::near(before, after, 20)) << "before " << int(before.r) << "," << int(before.g) << ","
                                                   << int(before.b) << " after " << int(after.r) << ","
                                                   << int(after.g) << "," << int(after.b);
}

// The back key opens the leave dialog at any moment of the screen; "no" closes it and the step
// goes on from where it was.
TEST_F(PressSceneTest, BackKeyAndNoLeaveEveryStepWhereItWas) {
    auto backAndNo = [this] {
        const int stepIndex = layer->_stepIndex;
        host.pressBack();
        auto* dialog = dynamic_cast<DialogLayer*>(host.runningScene()->getChildByTag(DialogLayer::kDialogTag));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getMessageLabel()->getString(),
                  "Are you sure \nyou want to return to \nthe main menu? \nYour current progress \nwill be lost.");
        host.advance(0.6);
        host.tapNode(TestHost::findByName(dialog, DialogLayer::kNoButtonName));
        host.advance(0.4);
        EXPECT_EQ(host.runningScene()->getChildByTag(DialogLayer::kDialogTag), nullptr);
        EXPECT_EQ(layer->_stepIndex, stepIndex);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    };

    {
        SCOPED_TRACE("pressing");
        waitForPlate();
        tapCake();
        host.advance(0.65);
        tapCake();
        host.advance(0.65);
        backAndNo();
        EXPECT_EQ(Press::pressCounter(), 5);
        tapCake();
        host.advance(0.65);
        EXPECT_EQ(Press::pressCounter(), 6);
        EXPECT_EQ(pictureOf(layer->_cake), cakePicture(2, kColors[0]));
        for (int i = 0; i < 3; ++i) {
            tapCake();
            host.advance(0.65);
        }
        EXPECT_EQ(layer->_pressedCount, 1);
        for (int cake = 1; cake < 4; ++cake) {
            waitForPlate();
            pressCake();
        }
        ASSERT_TRUE(host.runUntil([this] { return layer->_bagTouch != nullptr; }, 10.0));
        host.advance(1.3);
    }
    {
        SCOPED_TRACE("wrapping");
        swipeOnBag({Point(0, 60)});
        backAndNo();
        EXPECT_EQ(layer->_wrapStage, 1);
        EXPECT_FLOAT_EQ(layer->_dragDistance, 60.f);
        swipeOnBag({Point(0, 30)});
        EXPECT_EQ(layer->_wrapStage, 2);
        swipeOnBag({Point(90, 0)});
        ASSERT_TRUE(host.runUntil([] { return tips()->getTipNode(TipsUIController::kTipMove) != nullptr; }, 3.0));
        backAndNo();
        host.drag(TestHost::worldAnchor(rope()), design(323, 545));
        ASSERT_TRUE(host.runUntil([this] { return layer->_wrapStage == 5; }, 3.0));
    }
    {
        SCOPED_TRACE("rolling");
        swipeOnBag({Point(300, 0), Point(-300, 0)});
        backAndNo();
        EXPECT_FLOAT_EQ(layer->_rollDistance, 600.f);
        rollToEnd();
        ASSERT_TRUE(host.runUntil([this] { return layer->_pickerList != nullptr; }, 5.0));
        host.advance(1.2);
    }
    {
        SCOPED_TRACE("sticks");
        backAndNo();
        pickStick(3);
        host.advance(1.5);
        backAndNo();
        EXPECT_EQ(data()->getDovrincakepopFood().stickIndex, 3);
        tapNext();
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    }
}

// A record with fewer colours than cakes: a cake without a colour is logged and takes colour 1, and
// the screen carries on.
TEST_F(PressSceneTest, MissingColourIsLoggedAndTheCakeStillComes) {
    auto record = data()->getDovrincakepopFood();
    record.colors = {4};
    data()->setDovrincakepopFood(record);
    host.clearLog();
    waitForPlate();
    pressCake();
    waitForPlate();
    EXPECT_TRUE(host.logContains("Assert failed: the cake-pop record holds no colour"));
    EXPECT_EQ(pictureOf(layer->_cake), cakePicture(1, 1));
    pressCake();
    EXPECT_EQ(layer->_pressedCount, 2);
}

// The stick step on its own (without the rolling before it) makes its bag with the mixed ball.
TEST_F(PressSceneTest, StickStepWithoutRollingMakesItsOwnBag) {
    ASSERT_EQ(layer->_bag, nullptr);
    layer->stepChooseStick();
    ASSERT_NE(layer->_bag, nullptr);
    expectNear(TestHost::worldAnchor(layer->_bag), design(320, 250));
    EXPECT_EQ(layer->_bag->getMaskNode()->getPosition(), Point(0, 25));
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(mixedBalls()[i], nullptr);
        EXPECT_EQ(mixedBalls()[i]->getOpacity(), 255);
        EXPECT_EQ(pictureOf(mixedBalls()[i]), cakePicture(4, kColors[i]));
    }
    host.advance(1.2);
    pickStick(1);
    host.advance(1.0);
    EXPECT_EQ(data()->getDovrincakepopFood().stickIndex, 1);
    ASSERT_NE(layer->_stick, nullptr);
    EXPECT_EQ(layer->_stick->getParent(), layer->_bag);
}
