// The launch of the game and the loading page it runs first.
#include <algorithm>
#include <vector>

#include "LaunchFixture.h"
#include "core/LoadingPage.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Random.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "framework/AdsManager.h"
#include "framework/CMAudioUtil.h"
#include "screens/HomeScene.h"

using namespace eng;

namespace {

// Frames of the effect plays of path.
std::vector<uint64_t> playFrames(const std::string& path) {
    std::vector<uint64_t> frames;
    // Repeated plays each add a frame, so comparing with a one-element list checks both the moment
    // and that the sound was played once.
    for (const AudioEntry& e : AudioRecording::entriesOf(AudioCall::PlayEffect))
        if (e.path == path) frames.push_back(e.frame);
    return frames;
}

std::vector<uint64_t> stopAllFrames() {
    std::vector<uint64_t> frames;
    for (const AudioEntry& e : AudioRecording::entriesOf(AudioCall::StopAll)) frames.push_back(e.frame);
    return frames;
}

// Null stands for no scene, a child count other than one, or a child of another type, so one check
// against null covers all three.
template <class T>
T* onlyChildAs(Scene* scene) {
    if (!scene || scene->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().at(0));
}

}  // namespace

TEST_F(LaunchTest, LaunchSetsTheEngineUpAndRunsTheLoadingPageAtOnce) {
    Director* director = Director::getInstance();
    View* existing = director->getOpenGLView();
    ASSERT_NE(existing, nullptr);
    // These settings, the frame interval and the search path are set wrong on purpose: the checks
    // below pass only if the launch itself replaces them.
    director->setStatsShown(true);
    director->setFrameInterval(1.0 / 30.0);
    FileUtils::getInstance()->setSearchPaths({"elsewhere"});
    // The fraction shows that the seed is cut to 12345 and not rounded up to 12346.
    Random::setWallClock([] { return 12345.75; });

    GameApplication app;
    ASSERT_TRUE(app.onLaunched());

    EXPECT_EQ(director->getOpenGLView(), existing) << "an existing view stays in use";
    EXPECT_FALSE(director->isStatsShown());
    EXPECT_DOUBLE_EQ(director->getFrameInterval(), 1.0 / 60.0);
    EXPECT_TRUE(director->isProjection2D());
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"ui", "res", "ui/res", "res/npc", "ui/editor_public", "ui/editor_export",
                                        "ui/ex_Popsicle_png", "sound/sound1/popcorn"}));
    EXPECT_EQ(AdsManager::getInstance()->calls(), std::vector<std::string>{"preload"});
    // The line breaks on both sides demand the path on a line of its own, not as part of a longer
    // message.
    EXPECT_TRUE(host.logContains("\n" + FileUtils::getInstance()->getWritablePath() + "\n"));

    // Seeded with the whole seconds of the clock.
    const uint32_t drawn = Random::crand();
    Random::seedAll(12345);
    EXPECT_EQ(drawn, Random::crand());

    // The page runs before any frame, with no transition.
    EXPECT_NE(onlyChildAs<LoadingPage>(director->getRunningScene()), nullptr);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(host.frameIndex(), 0u);

    const SurfaceAttributes s = app.surfaceAttributes();
    EXPECT_EQ((std::vector<int>{s.red, s.green, s.blue, s.alpha, s.depth, s.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(LaunchTest, WithoutAViewTheLaunchMakesOneNamedTrell004) {
    Director* director = Director::getInstance();
    // Takes away the view that the host supplied, so that the launch has to create one.
    director->setOpenGLView(nullptr);
    ASSERT_EQ(director->getOpenGLView(), nullptr);
    GameApplication app;
    ASSERT_TRUE(app.onLaunched());
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getName(), "Trell004");
}

TEST_F(LaunchTest, BackgroundPausesEffectsAndForegroundResumesThemMusicUntouched) {
    GameApplication app;
    ASSERT_TRUE(app.onLaunched());
    host.advance(0.1);
    CMAudioUtil::getInstance()->playBackGroundMusic("sound/sound1/bgm1.mp3");
    const uint32_t loop = CMAudioUtil::getInstance()->playEffect("Liquid mixing.mp3", true);
    // Drops the entries made so far but not the live loops, which are still looked up below. What
    // is recorded from here on comes from the pause and the return.
    AudioRecording::clear();

    app.onEnterBackground();
    EXPECT_TRUE(Director::getInstance()->isLoopStopped());
    const auto loops = AudioRecording::liveLoops();
    auto live = std::find_if(loops.begin(), loops.end(), [&](const LiveEffect& e) { return e.id == loop; });
    // Must stop the test here, since the iterator is read on the next line.
    ASSERT_NE(live, loops.end());
    EXPECT_TRUE(live->paused);
    const uint64_t frame = host.frameIndex();
    // Three seconds pass for the host without a frame, so the page's actions do not advance
    // either.
    host.advance(3.0);
    EXPECT_EQ(host.frameIndex(), frame) << "no frame runs in the background";

    app.onEnterForeground();
    EXPECT_FALSE(Director::getInstance()->isLoopStopped());
    EXPECT_TRUE(AudioRecording::isLooping("Liquid mixing.mp3"));
    for (const LiveEffect& e : AudioRecording::liveLoops()) EXPECT_FALSE(e.paused) << e.path;
    for (const AudioEntry& e : AudioRecording::entries()) {
        EXPECT_NE(e.call, AudioCall::PauseMusic) << AudioRecording::describe(e);
        EXPECT_NE(e.call, AudioCall::StopMusic) << AudioRecording::describe(e);
    }
    // The loading page's own sounds went on from where they stood.
    host.advance(2.0);
    EXPECT_EQ(playFrames("loading/loading_decoration out.mp3").size(), 1u);
}

// The sounds 0.2, 0.8, 1.3 and 1.74 s into the page's actions (their first step, counting 0 s, is
// frame 1); the animation's end stops them and 0.2 s later the page fades to the title screen.
TEST_F(LaunchTest, LoadingPagePlaysItsSoundsOnTimeThenFadesToTheTitleScreen) {
    GameApplication app;
    ASSERT_TRUE(app.onLaunched());
    EXPECT_TRUE(host.logContains("===1======"));
    EXPECT_EQ(ArmatureData::registrationCount(LoadingPage::kCatsFile), 1);

    host.advance(2.0);
    // At 60 frames a second 0.2 s is 12 steps, plus the first one that counts 0 s, hence frame 13.
    // In the same way 0.8 s gives 49 and 1.3 s gives 79. 1.74 s is 104.4 steps, rounded up to 105,
    // hence 106.
    EXPECT_EQ(playFrames("loading/loading_1.mp3"), std::vector<uint64_t>{13});
    EXPECT_EQ(playFrames("loading/loading_2.mp3"), std::vector<uint64_t>{49});
    EXPECT_EQ(playFrames("loading/loading_3.mp3"), std::vector<uint64_t>{79});
    EXPECT_EQ(playFrames("loading/loading_decoration out.mp3"), std::vector<uint64_t>{106});
    // This last sound loops and would go on into the title screen if the animation's end did not
    // stop it.
    EXPECT_TRUE(AudioRecording::isLooping("loading/loading_decoration out.mp3"));

    ASSERT_TRUE(host.runUntil([] { return Director::getInstance()->isInTransition(); }, 6.0));
    const uint64_t fadeFrame = host.frameIndex();
    ASSERT_FALSE(stopAllFrames().empty());
    // The 0.2 s wait takes its first step (0 s) in the frame after the end, the fade is asked for
    // in its last.
    EXPECT_EQ(fadeFrame - stopAllFrames().front(), 13u) << "0.2 s from the animation's end to the fade";
    EXPECT_FALSE(AudioRecording::isLooping("loading/loading_decoration out.mp3"));
    EXPECT_TRUE(host.logContains("Analytics: screen vrel1.0_home"));

    host.advance(1.1);
    EXPECT_NE(onlyChildAs<HomeScene>(Director::getInstance()->getRunningScene()), nullptr);
    // The count was 1 while the page lived; its return to 0 shows that the page gave its animation
    // file back.
    EXPECT_EQ(ArmatureData::registrationCount(LoadingPage::kCatsFile), 0) << "the page is gone";
    EXPECT_EQ(stopAllFrames().size(), 1u) << "the 4.74 s stop went with the page";
}

// A page whose animation is short or loops, from a fixture armature.
class LoadingPageAnimation : public ::testing::Test {
protected:
    // Replaces the real animation by one invisible bone with a single key, so only its length and
    // looping matter. At 60 fps one animation frame matches one host frame. The file has to be in
    // place before the page is built, because the page loads it by this path.
    void start(int frames, bool loop) {
        host.useTempResourceRoot();
        host.writeResource(
            "loading/loading_shake.ExportJson",
            R"({"fps": 60, "armatures": [{"name": "loading_shake", "size": [10, 10], "anchor": [0.5, 0.5],
                "bones": [{"name": "b", "parent": "", "display": "", "x": 0, "y": 0, "z": 0}],
                "movements": [{"name": "tamblix_game", "frames": )" +
                std::to_string(frames) + R"(, "loop": )" + (loop ? "true" : "false") +
                R"(, "tracks": {"b": [{"f": 0, "x": 0, "y": 0, "rot": 0, "sx": 1, "sy": 1, "alpha": 255}]}}]}]})");
        AudioRecording::install(false);
        Director::getInstance()->runWithScene(LoadingPage::scene());
    }
    TestHost host;
};

TEST_F(LoadingPageAnimation, SoundsAfterAnEarlyEndStillPlayWhileThePageIsOnStage) {
    // 20 frames end the animation after about a third of a second, well before the second sound at
    // 0.8 s.
    start(20, false);
    host.advance(3.0);
    // The end (about frame 21) stopped everything; the fade ran from about frame 33 to 93.
    ASSERT_EQ(stopAllFrames().size(), 1u);
    EXPECT_LT(stopAllFrames().front(), 30u);
    // The same frames as with the full animation: the sounds are timed by the page's own actions,
    // and the early stop silences only what was already playing.
    EXPECT_EQ(playFrames("loading/loading_2.mp3"), std::vector<uint64_t>{49});
    EXPECT_EQ(playFrames("loading/loading_3.mp3"), std::vector<uint64_t>{79});
    EXPECT_TRUE(playFrames("loading/loading_decoration out.mp3").empty()) << "the page had left by 1.74 s";
    EXPECT_NE(onlyChildAs<HomeScene>(Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(LoadingPageAnimation, ALoopingAnimationNeverLeavesThePage) {
    // A looping movement reports no end, so neither the 0.2 s wait nor the fade is ever started.
    start(20, true);
    host.advance(6.0);
    EXPECT_NE(onlyChildAs<LoadingPage>(Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    // Only the page's own stop at 4.74 s.
    EXPECT_EQ(stopAllFrames(), std::vector<uint64_t>{286});
}

TEST_F(LoadingPageAnimation, AMissingAnimationFileLeavesThePageOnceItsSoundsEnd) {
    // The new resource root stays empty, so the page finds no animation to load.
    host.useTempResourceRoot();
    AudioRecording::install(false);
    Director::getInstance()->runWithScene(LoadingPage::scene());
    // Still before 4.74 s, so the page must be waiting on stage and not have left at once for want
    // of an animation.
    host.advance(4.5);
    EXPECT_NE(onlyChildAs<LoadingPage>(Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_TRUE(host.logContains("loading page: no armature loading_shake, leaving after the sounds"));
    // Six seconds in all leave room for the page's last action at 4.74 s and the fade of about one
    // second after it.
    host.advance(1.5);
    EXPECT_NE(onlyChildAs<HomeScene>(Director::getInstance()->getRunningScene()), nullptr);
}
