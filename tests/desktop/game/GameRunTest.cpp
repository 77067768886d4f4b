// The real program, headless, driven by scripts: the launch through the loading page to the title
// screen, the title screen's buttons and back key, and every screen of the developer scene list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"

using namespace desktop_test;

namespace {

constexpr int kFps = 60;

// A wait of exactly `frames` frames.
std::string waitFrames(int frames) {
    char line[64];
    std::snprintf(line, sizeof line, "wait %.9f\n", static_cast<double>(frames) / kFps);
    return line;
}

// Mean brightness (0..255) of the square of side 2r + 1 around (x, y), top-left origin.
double brightness(const Picture& p, int x, int y, int r = 4) {
    double sum = 0;
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) {
            const size_t k = (static_cast<size_t>(j) * static_cast<size_t>(p.width) + static_cast<size_t>(i)) * 3;
            sum += (p.rgb[k] + p.rgb[k + 1] + p.rgb[k + 2]) / 3.0;
            ++n;
        }
    return sum / n;
}

// The cream of the panel and dialog cards.
constexpr int kCream[3] = {255, 244, 220};
// The green of the yes button.
constexpr int kYesGreen[3] = {76, 195, 90};

long creamPixels(const Picture& p) { return p.count(kCream[0], kCream[1], kCream[2], 6); }

Picture load(const std::string& path) {
    Picture p;
    EXPECT_TRUE(readPng(path, p)) << path;
    return p;
}

}  // namespace

// One run through the start of the game, with screenshots as time marks in the log.
TEST(GameLaunchRun, LoadingPageTitleScreenPanelAndBackKey) {
    TempDir dir;
    // The four sounds start 0.2, 0.8, 1.3 and 1.74 s into the page's actions, whose first step
    // (counting 0 s) is the first frame: frames 13, 49, 79 and 106. A mark after the frame before
    // each and one after the frame itself bracket it.
    const int soundFrames[] = {13, 49, 79, 106};
    std::string script = "expect \"===1======\" 0\n";
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        script += waitFrames(soundFrames[i] - 1 - at);
        script += "screenshot " + dir.file("before" + std::to_string(i) + ".png") + "\n";
        script += waitFrames(1);
        script += "screenshot " + dir.file("after" + std::to_string(i) + ".png") + "\n";
        at = soundFrames[i];
    }
    script += R"(expect "Analytics: screen vrel1.0_home" 5
# The fade ends after 1 s; the play button rolls in for 2.4 s from the title screen's start.
wait 2.2
tap 382 413
wait 0.05
screenshot )" + dir.file("home.png") + R"(
tap 70 890
wait 0.5
screenshot )" + dir.file("rate.png") + R"(
tap 445 340
wait 0.5
screenshot )" + dir.file("cancelled.png") + R"(
back
wait 0.6
screenshot )" + dir.file("dialog.png") + R"(
back
wait 0.2
screenshot )" + dir.file("closed.png") + R"(
tap 382 413
expect "Audio: effect sound/sound1/button_general.mp3" 0.1
wait 0.3
tap 382 413
wait 0.3
)";
    RunResult r = runHeadless({"--script", dir.write("start.script", script)}, dir, 60);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    const char* sounds[] = {"Audio: effect loading/loading_1.mp3 loop=0", "Audio: effect loading/loading_2.mp3 loop=0",
                            "Audio: effect loading/loading_3.mp3 loop=0",
                            "Audio: effect loading/loading_decoration out.mp3 loop=1"};
    int last = lineIndex(lines, "===1======");
    ASSERT_GE(last, 0);
    for (int i = 0; i < 4; ++i) {
        const int before = lineIndex(lines, "before" + std::to_string(i) + ".png");
        const int sound = lineIndex(lines, sounds[i]);
        const int after = lineIndex(lines, "after" + std::to_string(i) + ".png");
        EXPECT_TRUE(last < before && before < sound && sound < after)
            << sounds[i] << " not in frame " << soundFrames[i] << ":\n" << r.out;
        last = after;
    }
    // The animation's end stops the loop, then the page fades to the title screen.
    const int stop = lineIndex(lines, "Audio: stop all", last);
    const int home = lineIndex(lines, "Analytics: screen vrel1.0_home", last);
    EXPECT_TRUE(last < stop && stop < home) << r.out;
    EXPECT_GE(lineIndex(lines, "Audio: music sound/sound1/bgm1.mp3", home), 0);
    EXPECT_GE(lineIndex(lines, "Audio: effect sound/voice over1/start page.mp3", home), 0);

    // The tap while the button rolls in does nothing; the one after it has landed plays, once.
    const int homeShot = lineIndex(lines, "home.png");
    const int play = lineIndex(lines, "button_general.mp3");
    EXPECT_GT(play, lineIndex(lines, "closed.png")) << "a tap during the roll-in was taken:\n" << r.out;
    EXPECT_GT(play, homeShot);
    EXPECT_EQ(lineIndex(lines, "button_general.mp3", play + 1), -1) << "play answered twice";
    EXPECT_EQ(lines[play - 1], "Audio: stop all") << "play stops the effects first";

    // The back key is logged by its code; the second one closes the dialog.
    const int dialogShot = lineIndex(lines, "dialog.png");
    const int closedShot = lineIndex(lines, "closed.png");
    EXPECT_EQ(lines[dialogShot - 1], "1");
    EXPECT_EQ(lines[closedShot - 1], "1");

    // Real pixels: the floor under the panel is dimmed while it shows and bright again after
    // Cancel; the cream card of the panel, then of the dialog, comes and goes.
    const Picture homePic = load(dir.file("home.png")), ratePic = load(dir.file("rate.png")),
                  cancelledPic = load(dir.file("cancelled.png")), dialogPic = load(dir.file("dialog.png")),
                  closedPic = load(dir.file("closed.png"));
    const double floorHome = brightness(homePic, 320, 880);
    EXPECT_LT(brightness(ratePic, 320, 880), floorHome * 0.5);
    EXPECT_NEAR(brightness(cancelledPic, 320, 880), floorHome, 3);
    EXPECT_LT(creamPixels(homePic), 2000);
    EXPECT_GT(creamPixels(ratePic), 50000);
    EXPECT_LT(creamPixels(cancelledPic), 2000);
    EXPECT_EQ(lineIndex(lines, "Store: rate page", 0), -1) << "the panel was rated, not cancelled";
    EXPECT_GT(creamPixels(dialogPic), 50000);
    EXPECT_LT(creamPixels(closedPic), 2000);
    EXPECT_NEAR(brightness(closedPic, 320, 880), floorHome, 3);
}

// Yes in the exit dialog ends the program long before its --seconds.
TEST(GameLaunchRun, ExitDialogYesEndsTheProgram) {
    TempDir dir;
    const std::string shot = dir.file("dialog.png");
    RunResult first = runHeadless({"--script", dir.write("look.script", "expect \"Analytics: screen vrel1.0_home\" 5\n"
                                                                        "wait 1.2\nback\nwait 0.6\nscreenshot " +
                                                                            shot + "\n")},
                                  dir, 60);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    Picture p = load(shot);
    double x = 0, y = 0;
    ASSERT_TRUE(p.centroid(kYesGreen[0], kYesGreen[1], kYesGreen[2], x, y, 6)) << "no yes button on the dialog";

    char tap[64];
    std::snprintf(tap, sizeof tap, "tap %.0f %.0f\n", x, p.height - y);
    RunResult r = runHeadless({"--seconds", "30", "--script",
                               dir.write("yes.script", std::string("expect \"Analytics: screen vrel1.0_home\" 5\n"
                                                                   "wait 1.2\nback\nwait 0.6\n") +
                                                           tap + "wait 20\n")},
                              dir, 60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    long long frames = -1;
    const size_t pos = r.err.find("stopped after ");
    ASSERT_NE(pos, std::string::npos) << r.err;
    frames = std::stoll(r.err.substr(pos + 14));
    EXPECT_LT(frames, 60 * 10) << r.err;
}

// Every screen of the developer scene list opens by name and runs for 10 s without a fault.
class DeveloperScene : public ::testing::TestWithParam<std::string> {};

TEST_P(DeveloperScene, OpensAndRunsTenSecondsCleanly) {
    TempDir dir;
    RunResult r = runHeadless({"--scene", GetParam(), "--seconds", "10"}, dir, 60);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.err.find("stopped after 600 frames"), std::string::npos) << r.err;
    const std::vector<std::string> errors = errorLines(r.outLines());
    EXPECT_TRUE(errors.empty()) << GetParam() << ":\n" << joined(errors);
}

INSTANTIATE_TEST_SUITE_P(Registered, DeveloperScene, ::testing::ValuesIn(registeredNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
