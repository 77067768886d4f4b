// The cake pop's dipping screen on the test host with the generated content,
// played as a child plays it: the chocolate picked from the bar of items, the
// bar tapped, the pot stirred with the spatula and the cake pop dragged down
// into the bowl.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentMixer.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/events/Keyboard.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/batter/DovrinCakePopDipScene.h"
#include "lines/batter/DovrinCakepopDecScene.h"
#include "game/lines/batter/PickerTouches.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "tools/ButterNode.h"
#include "tools/MixSpoonNode.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;

namespace {

constexpr const char* kKeepStirring = "sound/voice over1/Keep stirring until its even.mp3";
constexpr const char* kStirLoop = "Liquid mixing.mp3";
const Point kBar(320, 794);
const Point kCakePop(320, 480);

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

// The picture a sprite shows, as its resolved path.
std::string pictureOf(const Sprite* s) { return s && s->getTexture() ? s->getTexture()->getPath() : std::string(); }

int countEffect(const std::string& path) {
    int n = 0;
    for (const std::string& p : AudioRecording::effectPaths()) n += p == path ? 1 : 0;
    return n;
}

class DipSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/cake_pop/step7_chocolate/pot.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        host.setScrollInertia(false);
    }

    void open() {
        Scene* s = DovrinCakePopDipScene::scene();
        dip = dynamic_cast<DovrinCakePopDipScene*>(s->getChildren().at(0));
        ASSERT_NE(dip, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
    }

    // A fresh process state and a fresh screen, for each case of a table.
    void reopen() {
        host.resetAll();
        SetUp();
        open();
    }

    // The pot flies in, then the bar of items takes taps once its scroll hint is
    // over.
    void waitForPicker() {
        ASSERT_TRUE(host.runUntil([this] { return dip->_pickerList != nullptr; }, 2.0));
        host.advance(1.2);
    }

    static Point centre(const Node* n) { return picker::centre(n); }

    // Swipes the bar until the item is on the screen, then taps it.
    void pick(int chocolate) { picker::pick(host, dip->_pickerList, chocolate, 734.f, 0.f, 600.f); }

    void tapBar(int times) {
        for (int i = 0; i < times; ++i) {
            host.tap(kBar);
            host.advance(0.3);
        }
    }

    Sprite* potContent(const std::string& name) const {
        if (!dip->_bowl || !dip->_bowl->getMaskNode()) return nullptr;
        return dynamic_cast<Sprite*>(dip->_bowl->getMaskNode()->getChildByName(name));
    }

    void waitForStirrer() {
        ASSERT_TRUE(host.runUntil([this] { return dip->_stirrer && dip->_stirrer->getMixer(); }, 3.0));
    }

    // Presses the spatula, brings it into the pot and stirs round until the
    // stirring is over.
    void stirToTheEnd() {
        const Point start = TestHost::worldAnchor(dip->_stirrer);
        host.touchBegin(1, start);
        host.step();
        host.touchMove(1, Point(320, 380));
        host.step();
        for (int i = 0; i < 2000 && dip->_stirrer; ++i) {
            const float a = static_cast<float>(i) * 0.5f;
            host.touchMove(1, Point(320 + 90 * std::cos(a), 380 + 50 * std::sin(a)));
            host.step();
        }
        host.touchEnd(1, Point(320, 380));
        host.step();
    }

    void waitForDip() {
        ASSERT_TRUE(host.runUntil([this] { return dip->_dipTouch != nullptr; }, 6.0));
    }

    // Picks, taps, stirs and waits until the cake pop can be dipped.
    void playToTheDip(int chocolate = 2) {
        waitForPicker();
        pick(chocolate);
        tapBar(4);
        waitForStirrer();
        stirToTheEnd();
        waitForDip();
    }

    Node* dialog() const { return host.runningScene()->getChildByTag(DialogLayer::kDialogTag); }
    void tapDialogButton(const char* name) {
        auto* dialogNode = dynamic_cast<DialogLayer*>(dialog());
        ASSERT_NE(dialogNode, nullptr);
        host.advance(0.6);  // the box has grown
        Node* button = TestHost::findByName(dialogNode, name);
        ASSERT_NE(button, nullptr);
        host.tap(centre(button));
        host.advance(0.5);
    }

    TestHost host;
    DovrinCakePopDipScene* dip = nullptr;
};

}  // namespace

// What one move of the dip drag makes of the sum.
TEST(DipDragSumTest, OnlyDownwardMovesCountAndTheSumIsTruncated) {
    struct Case {
        int sum;
        float dy;
        int expected;
    };
    for (const Case& c : {Case{0, -3.5f, -3}, Case{-3, -3.5f, -6}, Case{-29, -0.9f, -29}, Case{-29, -1.f, -30},
                          Case{-10, 25.f, -10}, Case{-10, 0.f, -10}, Case{-10, -0.5f, -10}, Case{0, -40.f, -40}}) {
        SCOPED_TRACE(::testing::Message() << c.sum << " + " << c.dy);
        EXPECT_EQ(DovrinCakePopDipScene::addDownwardMove(c.sum, c.dy), c.expected);
    }
}

// The dip starts at the end of the drag after which the sum is below -30,
// however many drags it takes; a sum of exactly -30 is not enough, upward moves
// take nothing away and the fraction of each move is lost.
TEST_F(DipSceneTest, TheDipStartsOnlyOnceTheDownwardDragsAddUpToMoreThanThirty) {
    struct Drag {
        float dy;
        int steps;
    };
    struct Case {
        const char* title;
        std::vector<Drag> drags;
        int sumAfter;
        bool dips;
    };
    const std::vector<Case> cases = {
        {"one long drag down", {{-40, 4}}, -40, true},
        {"exactly thirty", {{-30, 3}}, -30, false},
        {"short drags add up", {{-12, 2}, {-12, 2}, {-12, 2}}, -36, true},
        {"upward moves take nothing away", {{-20, 2}, {50, 5}, {-15, 3}}, -35, true},
        {"fractions are lost at each move", {{-35, 10}}, -30, false},
        {"a drag upwards only", {{60, 6}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        reopen();
        playToTheDip();
        AudioRecording::clear();
        Point at = kCakePop;
        for (const Drag& d : c.drags) {
            const Point to = at + Point(0, d.dy);
            host.drag(at, to, d.steps);
            at = to;
            host.step();
        }
        EXPECT_EQ(DovrinCakePopDipScene::downwardDragSum(), c.sumAfter);
        EXPECT_EQ(countEffect("sound/sound1/strawin.mp3"), c.dips ? 1 : 0);
        EXPECT_EQ(!dip->_dipTouch->isEnabled(), c.dips);
    }
}

TEST_F(DipSceneTest, TheLastDragBeforeTheThresholdStartsTheDipAtItsEndNotBefore) {
    open();
    playToTheDip();
    host.drag(kCakePop, kCakePop + Point(0, -20), 2);
    AudioRecording::clear();
    host.touchBegin(1, kCakePop);
    host.step();
    host.touchMove(1, kCakePop + Point(0, -25));
    host.step();
    EXPECT_EQ(DovrinCakePopDipScene::downwardDragSum(), -45);
    EXPECT_EQ(countEffect("sound/sound1/strawin.mp3"), 0) << "the finger is still down";
    host.touchEnd(1, kCakePop + Point(0, -25));
    EXPECT_EQ(countEffect("sound/sound1/strawin.mp3"), 1);
    // A further drag changes nothing: the drag is switched off.
    host.advance(0.2);
    host.drag(kCakePop + Point(0, -40), kCakePop + Point(0, -140), 4);
    EXPECT_EQ(countEffect("sound/sound1/strawin.mp3"), 1);
}

// Whichever chocolate is picked goes into the cake-pop record at once, and the
// bar, the pieces in the pot and everything after show that chocolate; the rest
// of the record stays as it was.
TEST_F(DipSceneTest, ThePickedChocolateIsStoredAtOnceAndShownEverywhere) {
    for (int chocolate : {1, 5, 6}) {
        SCOPED_TRACE(chocolate);
        host.resetAll();
        SetUp();
        ESDataManager::_dovrincakepop record = store()->getDovrincakepopFood();
        record.colors = {3, 4, 5, 6};
        record.stickIndex = 7;
        store()->setDovrincakepopFood(record);
        open();
        waitForPicker();
        pick(chocolate);
        ESDataManager::_dovrincakepop expected = record;
        expected.chocolateIndex = chocolate;
        EXPECT_EQ(store()->getDovrincakepopFood(), expected);
        EXPECT_TRUE(host.logContains(std::to_string(chocolate) + " btn"));
        EXPECT_FALSE(dip->_pickerList->isVisible());
        EXPECT_FALSE(dip->_pickerList->isEnabled());
        // The hidden bar takes no second pick.
        host.clearLog();
        host.tap(Point(111, 734));
        host.tap(Point(555, 734));
        host.step();
        EXPECT_EQ(store()->getDovrincakepopFood(), expected);
        EXPECT_FALSE(host.logContains(" btn"));

        const std::string c = std::to_string(chocolate);
        ASSERT_NE(dip->_chocolateBar, nullptr);
        EXPECT_THAT(pictureOf(dip->_chocolateBar->getPicture()),
                    ::testing::EndsWith("res/cake_pop/step7_chocolate/chunk/chocolate" + c + "_chunk1.png"));
        EXPECT_THAT(pictureOf(potContent("inBowl")),
                    ::testing::EndsWith("res/cake_pop/step7_chocolate/mix/chocolate" + c + "_1.png"));

        tapBar(4);
        waitForStirrer();
        EXPECT_THAT(pictureOf(potContent("mix")),
                    ::testing::EndsWith("res/cake_pop/step7_chocolate/mix/chocolate" + c + "_4.png"));
        stirToTheEnd();
        EXPECT_TRUE(host.runUntil([this] { return dip->_cakePop != nullptr; }, 6.0));
        auto* melted = dynamic_cast<Sprite*>(dip->_bowl->getChildByName("inbowl"));
        ASSERT_NE(melted, nullptr);
        EXPECT_THAT(pictureOf(melted), ::testing::EndsWith("res/cake_pop/step8/chocolate" + c + "_mixture.png"));
        EXPECT_EQ(melted->getOpacity(), 255);

        // The undipped pop: the four stripes from the cups in cup order, the lowest
        // from cup 1, and the record's stick pointing up.
        waitForDip();
        for (int i = 0; i < 4; ++i) {
            auto* stripe =
                dynamic_cast<Sprite*>(dip->_cakePop->getMaskNode()->getChildByName("m_cake" + std::to_string(i)));
            ASSERT_NE(stripe, nullptr);
            EXPECT_THAT(pictureOf(stripe),
                        ::testing::EndsWith("res/cake_pop/step4_push/push4_" + std::to_string(3 + i) + ".png"));
            EXPECT_EQ(stripe->getPosition(), Point(8.f, 50.f * static_cast<float>(i) - 20.f));
            EXPECT_FLOAT_EQ(stripe->getScale(), 1.4f);
        }
        Sprite* stick = nullptr;
        for (Node* n : dip->_cakePop->getChildren())
            if (n->getLocalZOrder() == -1) stick = dynamic_cast<Sprite*>(n);
        ASSERT_NE(stick, nullptr);
        EXPECT_THAT(pictureOf(stick), ::testing::EndsWith("res/cake_pop/step6_sticks/stick7.png"));
        EXPECT_FLOAT_EQ(stick->getRotation(), 180.f);

        host.drag(kCakePop, kCakePop + Point(0, -60), 4);
        host.advance(1.0);
        Sprite* coating = nullptr;
        for (Node* n : dip->_cakePop->getChildren())
            if (n->getLocalZOrder() == 99) coating = dynamic_cast<Sprite*>(n);
        ASSERT_NE(coating, nullptr);
        EXPECT_THAT(pictureOf(coating), ::testing::EndsWith("res/cake_pop/step8/cake_pop/cake_pop" + c + ".png"));
    }
}

// The bar breaks a piece further at each tap and drops its pieces into the pot:
// picture 0 of the chosen chocolate after the first tap, 3 after the fourth,
// when the bar leaves and the stirring begins. The pieces stay until the
// spatula is first touched.
TEST_F(DipSceneTest, FourTapsFillThePotAndThePiecesMeltAtTheFirstTouchOfTheSpatula) {
    open();
    waitForPicker();
    pick(3);
    ASSERT_NE(dip->_chocolateBar, nullptr);
    Sprite* bar = dip->_chocolateBar->getPicture();
    RefPtr<ButterNode> barNode(dip->_chocolateBar);
    Sprite* pieces = potContent("inBowl");
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces->getOpacity(), 0);
    AudioRecording::clear();

    for (int tap = 1; tap <= 4; ++tap) {
        SCOPED_TRACE(tap);
        host.tap(kBar);
        EXPECT_EQ(dip->_barTaps, tap);
        EXPECT_EQ(countEffect("sound/sound1/butter_add.mp3"), tap);
        EXPECT_THAT(pictureOf(pieces), ::testing::EndsWith("res/cake_pop/step7_chocolate/mix/chocolate3_" +
                                                           std::to_string(tap - 1) + ".png"));
        if (tap < 4) {
            EXPECT_THAT(pictureOf(bar), ::testing::EndsWith("res/cake_pop/step7_chocolate/chunk/chocolate3_chunk" +
                                                            std::to_string(tap + 1) + ".png"));
        }
        host.advance(0.7);
        EXPECT_EQ(pieces->getOpacity(), 255);
    }
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(dip->_chocolateBar, nullptr);
    // A fifth tap finds nothing to break.
    host.tap(kBar);
    EXPECT_EQ(dip->_barTaps, 4);
    EXPECT_EQ(countEffect("sound/sound1/butter_add.mp3"), 4);

    waitForStirrer();
    EXPECT_EQ(dip->_stirrer->getTag(), DovrinCakePopDipScene::kStirrerTag);
    EXPECT_NE(dip->_lightSprite, nullptr);
    EXPECT_EQ(dip->_lightSprite->getParent(), dip->_potBaseSprite);
    host.advance(1.0);
    EXPECT_EQ(pieces->getOpacity(), 255) << "nothing melts before the spatula is touched";
    host.touchBegin(1, TestHost::worldAnchor(dip->_stirrer));
    host.advance(0.4);
    EXPECT_EQ(pieces->getOpacity(), 0);
    host.touchEnd(1, TestHost::worldAnchor(dip->_stirrer));
}

// The stirring reports through the real stirrer: the bar and the loop come with
// the first report, the keep-stirring voice once, never at 30 or less and at
// the latest above 50, and only a report above 99 ends the stirring.
TEST_F(DipSceneTest, TheStirRuleShowsTheBarPlaysTheVoiceOnceAndEndsAboveNinetyNine) {
    struct Case {
        const char* title;
        std::vector<float> reports;
        int voices;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"thirty or less never plays the voice", {5, 20, 30}, 0, false},
        {"above fifty always plays it", {51}, 1, false},
        {"only once per stirring", {51, 70, 90}, 1, false},
        {"exactly 99 does not end", {40, 99}, -1, false},
        {"the first report above 99 ends", {60, 99, 99.5f}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        reopen();
        waitForPicker();
        pick(4);
        tapBar(4);
        waitForStirrer();
        MixSpoonNode* stirrer = dip->_stirrer;
        RefPtr<MixSpoonNode> keep(stirrer);
        AudioRecording::clear();
        for (float p : c.reports) {
            ASSERT_TRUE(stirrer->getMixer()->mixPercentCall);
            stirrer->getMixer()->mixPercentCall(p);
        }
        ASSERT_NE(dip->_progressTimer, nullptr);
        EXPECT_FLOAT_EQ(dip->_progressTimer->getPercentage(), c.reports.back());
        if (c.voices >= 0) {
            EXPECT_EQ(countEffect(kKeepStirring), c.voices);
        }
        EXPECT_EQ(countEffect(kStirLoop), 1) << "one loop for the whole stirring";
        EXPECT_EQ(AudioRecording::isLooping(kStirLoop), !c.ends);
        EXPECT_EQ(stirrer->mixProgressCall == nullptr, c.ends);
        EXPECT_EQ(dip->_stirrer == nullptr, c.ends);
        if (!c.ends) continue;
        // The stirrer goes, then the pot, then its base with the flame; then the
        // dip bowl comes.
        host.advance(1.0);
        EXPECT_EQ(stirrer->getParent(), nullptr);
        EXPECT_TRUE(host.runUntil([this] { return dip->_potBaseSprite == nullptr; }, 1.5));
        EXPECT_TRUE(host.runUntil([this] { return dip->_bowl != nullptr; }, 1.5));
        EXPECT_TRUE(host.runUntil([this] { return dip->_cakePop != nullptr; }, 1.5));
    }
}

// The whole screen with a child's touches: the sounds of each phase in order,
// the praise and the sparkle on the dipped pop, and the fade to the decorating
// screen.
TEST_F(DipSceneTest, APlayThroughEndsOnTheDecoratingScreen) {
    open();
    playToTheDip(2);
    EXPECT_EQ(countEffect(kKeepStirring), 1);
    EXPECT_EQ(countEffect("sound/sound1/butter_add.mp3"), 4);
    EXPECT_FALSE(AudioRecording::isLooping(kStirLoop));
    AudioRecording::clear();

    BowlNode* pop = dip->_cakePop;
    RefPtr<BowlNode> keep(pop);
    host.drag(kCakePop, kCakePop + Point(0, -60), 4);
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{"sound/sound1/strawin.mp3"});
    // Down 80, the coating, 0.8 s, up 220 while turning upright: 2.8 s, then the
    // bowl leaves.
    host.advance(2.9);
    EXPECT_NEAR(pop->getPosition().y, 620.f, 0.5f);
    EXPECT_NEAR(std::fmod(pop->getRotation(), 360.f), 180.f, 0.01f);
    host.advance(1.0);  // the bowl is gone: the finish effect starts with its praise
    const std::vector<std::string> after = AudioRecording::effectPaths();
    ASSERT_GE(after.size(), 2u) << AudioRecording::describeAll();
    EXPECT_EQ(after[1].rfind("sound/voice over1/good/", 0), 0u) << after[1];
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    host.advance(2.2);
    EXPECT_EQ(countEffect("sound/sound1/all star.mp3"), 1);
    EXPECT_TRUE(host.runUntil([] { return SceneManager::getInstance()->requestCount() == 1; }, 2.0));
    EXPECT_TRUE(host.runUntil(
        [this] {
            Scene* s = host.runningScene();
            return s && !s->getChildren().empty() &&
                   dynamic_cast<DovrinCakepopDecScene*>(s->getChildren().at(0)) != nullptr;
        },
        2.0));
}

// The back key opens the leave dialog in every phase; "no" closes it and the
// phase goes on from where it was.
TEST_F(DipSceneTest, BackThenNoLeavesEveryPhaseWhereItWas) {
    enum Phase { Choosing, Tapping, Stirring, Dipping };
    for (Phase phase : {Choosing, Tapping, Stirring, Dipping}) {
        SCOPED_TRACE(static_cast<int>(phase));
        reopen();
        waitForPicker();
        if (phase >= Tapping) {
            pick(2);
            tapBar(2);
        }
        if (phase >= Stirring) {
            tapBar(2);
            waitForStirrer();
        }
        if (phase == Dipping) {
            stirToTheEnd();
            waitForDip();
        }
        const ESDataManager::_dovrincakepop before = store()->getDovrincakepopFood();
        host.pressBack();
        ASSERT_NE(dialog(), nullptr);
        tapDialogButton(DialogLayer::kNoButtonName);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        EXPECT_EQ(store()->getDovrincakepopFood(), before);
        AudioRecording::clear();
        switch (phase) {
            case Choosing:
                pick(6);
                EXPECT_EQ(store()->getDovrincakepopFood().chocolateIndex, 6);
                break;
            case Tapping:
                EXPECT_EQ(dip->_barTaps, 2);
                host.tap(kBar);
                EXPECT_EQ(dip->_barTaps, 3);
                break;
            case Stirring:
                stirToTheEnd();
                EXPECT_EQ(dip->_stirrer, nullptr);
                EXPECT_TRUE(host.runUntil([this] { return dip->_dipTouch != nullptr; }, 6.0));
                break;
            case Dipping:
                host.drag(kCakePop, kCakePop + Point(0, -60), 4);
                EXPECT_EQ(countEffect("sound/sound1/strawin.mp3"), 1);
                break;
        }
    }
}

TEST_F(DipSceneTest, BackThenYesGoesHome) {
    open();
    waitForPicker();
    pick(1);
    host.pressBack();
    tapDialogButton(DialogLayer::kYesButtonName);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
}

// Real pixels: before the dip the middle of the pop shows a cake stripe over the dark body; once
// it has come up out of the bowl, the chosen chocolate's coating.
TEST_F(DipSceneTest, TheStripesShowBeforeTheDipAndTheCoatingAfterIt) {
    Image coatingPicture;
    ASSERT_TRUE(coatingPicture.load("res/cake_pop/step8/cake_pop/cake_pop1.png"));
    const Color4B coating = Pixels::fromImage(coatingPicture).at(132, 150);
    ASSERT_EQ(coating.a, 255);

    open();
    playToTheDip(1);
    // Drawn from here on only: the play up to the dip needs no pictures.
    if (!HeadlessGL::ensure()) GTEST_SKIP() << "no headless GL context";
    host.step();
    const Color4B before = eng::testing::readFrame().probe(kCakePop);
    EXPECT_FALSE(eng::testing::near(before, coating, 24)) << "the dark body shows through the stripes";

    host.drag(kCakePop, kCakePop + Point(0, -60), 4);
    host.advance(2.85);  // up and upright at (320, 620), the bowl still leaving
    EXPECT_TRUE(eng::testing::near(eng::testing::readFrame().probe(Point(320, 620)), coating, 8));
}
