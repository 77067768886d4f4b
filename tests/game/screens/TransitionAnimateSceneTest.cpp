// The story introduction on the test host, with the generated content: its timeline on the
// stepped clock, the first visit against later ones, and the skip.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneratedContent.h"

#include "engine/files/Settings.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/SceneManager.h"
#include "screens/ChooseFoodScene.h"
#include "screens/TransitionAnimateScene.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

constexpr const char* kWelcome = "sound/voice over1/story1/Welcome to the Dovrin Desserts Bakery.mp3";
constexpr const char* kCream = "sound/sound1/Smear cream.mp3";
constexpr const char* kChooserVoice = "sound/voice over1/story2/Which dovrin desserts.mp3";
constexpr double kEnd = 38.7;  // the fade to the chooser is asked for
// Each part of the story that starts the next one delays it by a frame (an action's first step
// comes in the frame after it starts): a few frames by the end.
constexpr double kFrameSlack = 6.5 / 60;

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/start2/bg.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
    }

    // Builds and runs the story; answers the time of its first frame.
    double start() {
        Scene* scene = TransitionAnimateScene::scene();
        story = dynamic_cast<TransitionAnimateScene*>(scene->getChildren().at(0));
        EXPECT_NE(story, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.step();
        return host.now();
    }

    // Seconds after t0 of the first effect of that path started at or after t0, or -1.
    static double effectTime(const std::string& path, double t0, bool loop = false) {
        for (const AudioEntry& e : AudioRecording::entries())
            if (e.call == AudioCall::PlayEffect && e.path == path && e.loop == loop && e.time >= t0 - 1e-9)
                return e.time - t0;
        return -1;
    }
    static int effectCount(const std::string& path) {
        int n = 0;
        for (const std::string& p : AudioRecording::effectPaths()) n += p == path;
        return n;
    }
    // Taps the middle of a corner button (its anchor is one of its corners).
    void tapMiddle(const Node* button) {
        const Size s = button->getStoredContentSize();
        host.tap(button->convertToWorldSpace(Point(s.width / 2, s.height / 2)));
    }
    void tapNext() { tapMiddle(story->_nextButton); }
    static bool firstAnimationStored() { return Settings::getInstance()->getBool("FirstAnimation", true); }
    ChooseFoodScene* incomingChooser() const {
        Scene* incoming = Director::getInstance()->getIncomingScene();
        return incoming && !incoming->getChildren().empty()
                   ? dynamic_cast<ChooseFoodScene*>(incoming->getChildren().at(0))
                   : nullptr;
    }
    // The nodes on the content layer with that local z order.
    std::vector<Node*> contentAt(int z) const {
        std::vector<Node*> out;
        for (Node* n : story->getContentLayer()->getChildren())
            if (n->getLocalZOrder() == z) out.push_back(n);
        return out;
    }

    TestHost host;
    TransitionAnimateScene* story = nullptr;
};

}  // namespace

TEST_F(StoryTest, VoicesAndEffectsFollowTheTimelineOnTheSteppedClock) {
    const double t0 = start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(host.runUntil([&] { return incomingChooser() != nullptr; }, kEnd + 1));
    const double end = host.now() - t0;

    struct Cue {
        const char* path;
        double at;
        bool loop;
    };
    // Demonstrations from 19 s: cake pop 5.6 s, cupcake 6.9 s, slushy 7.2 s, each popping out in 1.2 s.
    const Cue cues[] = {
        {kWelcome, 0, false},
        {"sound/voice over1/story1/Such as dovrin cake pops.mp3", 5, false},
        {"sound/voice over1/story1/Try to mix different colors.mp3", 11, false},
        {"sound/voice over1/story2/Dovrin cakepop.mp3", 19, false},
        {"sound/sound1/Shake sprinkles.mp3", 19 + 1.2 + 0.5, false},
        {"sound/voice over1/story2/Dovrin cupcake.mp3", 24.6, false},
        {kCream, 24.6 + 1.2, true},
        {"sound/voice over1/story2/Dovrin slushy.mp3", 31.5, false},
        {"sound/sound1/strawin.mp3", 31.5 + 1.2 + 1.5, false},
    };
    double last = -1;
    for (const Cue& c : cues) {
        SCOPED_TRACE(c.path);
        const double at = effectTime(c.path, t0, c.loop);
        EXPECT_NEAR(at, c.at, kFrameSlack) << AudioRecording::describeAll();
        EXPECT_GT(at, last) << "out of order";
        EXPECT_EQ(effectCount(c.path), 1);
        last = at;
    }
    EXPECT_NEAR(end, kEnd, kFrameSlack);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);

    // The cream loop ran through the bag's two passes only.
    const auto stops = AudioRecording::entriesOf(AudioCall::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0].time - t0, 24.6 + 1.2 + 1.5 + 3.0, kFrameSlack);
    EXPECT_FALSE(AudioRecording::isLooping(kCream));

    // Every plate has lost its shadow; the holders are back on their plates, shrunk away.
    EXPECT_EQ(story->_animationIndex, 3);
    ASSERT_EQ(story->_shadows.size(), 3u);
    for (Sprite* shadow : story->_shadows) EXPECT_FALSE(shadow->isVisible());
    const std::vector<Node*> holders = contentAt(TransitionAnimateScene::kHolderZOrder);
    ASSERT_EQ(holders.size(), 3u);
    const Point platePoints[] = {{200, 762}, {423, 549}, {295, 273}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT(holders[i]->getPosition().distance(platePoints[i]), 0.01f);
        EXPECT_FLOAT_EQ(holders[i]->getScaleX(), 0.f);
    }
}

TEST_F(StoryTest, PlatesSlideInOneAfterAnotherAndLoseTheirShadowsInTurn) {
    const double t0 = start();
    ASSERT_FALSE(HasFatalFailure());
    host.advance(11.0 + 1.8 - (host.now() - t0));
    std::vector<Node*> plates;
    for (int z = 1; z <= 3; ++z) {
        const std::vector<Node*> at = contentAt(z);
        ASSERT_EQ(at.size(), 1u) << z;
        plates.push_back(at[0]);
    }
    const Point rest[] = {{200, 762}, {423, 549}, {295, 273}};
    EXPECT_LT(plates[0]->getPosition().distance(rest[0]), 0.5f) << "the cake pop has slid in";
    EXPECT_LT(plates[1]->getPosition().distance(Point(1023, 549)), 0.5f) << "the cupcake waits its turn";
    host.advance(3.6);
    for (int i = 0; i < 3; ++i) EXPECT_LT(plates[i]->getPosition().distance(rest[i]), 0.5f) << i;

    // Each shadow goes once its own demonstration is over.
    const double shadowsGo[] = {24.6, 31.5, kEnd};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        host.advance(shadowsGo[i] - 0.1 - (host.now() - t0));
        EXPECT_TRUE(story->_shadows[static_cast<size_t>(i)]->isVisible());
        host.advance(0.2);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(story->_shadows[static_cast<size_t>(j)]->isVisible(), j > i);
    }
}

TEST_F(StoryTest, TheFirstVisitCannotBeSkippedAndUsesUpTheStoredFlag) {
    ASSERT_TRUE(firstAnimationStored());
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(firstAnimationStored()) << "the flag goes as the story is built";
    EXPECT_TRUE(AudioRecording::entriesOf(AudioCall::StopAll).empty());
    host.advance(1.0);
    ASSERT_NE(story->_nextButton, nullptr);
    EXPECT_FLOAT_EQ(story->_nextButton->getScale(), 0.f);
    tapNext();
    host.step();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
}

TEST_F(StoryTest, LaterVisitsShowTheNextButtonAtOnceAndStopWhatStillPlays) {
    Settings::getInstance()->setBool("FirstAnimation", false);
    start();
    ASSERT_FALSE(HasFatalFailure());
    const auto& entries = AudioRecording::entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().call, AudioCall::StopAll) << "effects stop before the welcome voice";
    host.advance(0.5);
    EXPECT_GE(story->_nextButton->getScale(), 1.f);
    EXPECT_FALSE(firstAnimationStored());
}

// Skipping at any moment leaves for the chooser once; the story stops where it stands.
class StorySkipTest : public StoryTest, public ::testing::WithParamInterface<double> {};

TEST_P(StorySkipTest, TheNextButtonLeavesOnceAndTheStoryPlaysNoFurther) {
    Settings::getInstance()->setBool("FirstAnimation", false);
    const double t0 = start();
    ASSERT_FALSE(HasFatalFailure());
    const double skipAt = GetParam();
    host.advance(skipAt - (host.now() - t0));
    const bool creamLoops = AudioRecording::isLooping(kCream);
    EXPECT_EQ(creamLoops, skipAt > 25.8 && skipAt < 30.3);

    tapNext();
    EXPECT_FALSE(AudioRecording::isLooping(kCream)) << "the cream loop stops with the skip";
    const size_t effectsAtSkip = AudioRecording::effectPaths().size();
    ASSERT_NE(incomingChooser(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);

    // A second tap once the click lock is gone, during the fade: nothing more is made or heard.
    host.advance(0.4);
    tapNext();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_EQ(effectCount(kChooserVoice), 1);

    // The fade ends on the chooser; no voice or effect of the story comes after the skip.
    host.advance(kEnd + 1 - skipAt);
    ASSERT_NE(host.runningScene(), nullptr);
    EXPECT_NE(dynamic_cast<ChooseFoodScene*>(host.runningScene()->getChildren().at(0)), nullptr);
    const std::vector<std::string> effects = AudioRecording::effectPaths();
    for (size_t i = effectsAtSkip; i < effects.size(); ++i)
        if (effects[i] != kChooserVoice) {
            EXPECT_EQ(effects[i].find("story"), std::string::npos) << effects[i];
        }
    EXPECT_EQ(effectCount("sound/sound1/strawin.mp3"), skipAt > 34.2 ? 1 : 0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_TRUE(AudioRecording::liveLoops().empty());
}

// In the welcome, among the plates, in each demonstration (the cupcake's with its cream loop on),
// and in the last second, when the story's own end falls in the fade.
INSTANTIATE_TEST_SUITE_P(Moments, StorySkipTest, ::testing::Values(0.5, 12.0, 20.0, 27.0, 33.0, 38.2),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "At" + std::to_string(static_cast<int>(std::lround(info.param * 10))) + "ds";
                         });

TEST_F(StoryTest, LeavingByTheHomeButtonJustBeforeTheEndMakesNoChooser) {
    const double t0 = start();
    ASSERT_FALSE(HasFatalFailure());
    host.advance(kEnd - 0.5 - (host.now() - t0));
    ASSERT_NE(story->_homeButton, nullptr);
    tapMiddle(story->_homeButton);
    host.advance(1.5);
    EXPECT_EQ(effectCount(kChooserVoice), 0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1) << "the home screen only";
    EXPECT_EQ(dynamic_cast<ChooseFoodScene*>(host.runningScene()->getChildren().at(0)), nullptr);
}
