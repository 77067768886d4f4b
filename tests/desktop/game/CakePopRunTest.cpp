// The cake pop in the real program, headless. From the title screen through the story and the
// chooser, every step of the line (the touches of each screen's play-through on the test host, in
// CakePopRun/*.script) to decorating (a candy, sprinkles, a face), Next, the final screen where the
// cake pop is eaten up bite by bite, had again, eaten half way and photographed, and the photo
// saved into the "Dovrin Food" album; the last two screens also on their own at full size for the
// pixels. And the back key on every screen of the cake-pop line: the leave dialog opens and "no"
// leaves the screen where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/CakePopScript.h"
#include "desktop/game/GameLog.h"
#include "engine/render/Image.h"

using namespace desktop_test;
using namespace desktop_test::cakepop;

namespace {

std::string contentDir() {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    return env && *env ? env : DOVRIN_CONTENT_DIR;
}

// Mean difference per channel between the saved ball picture (the ball centred with 40 and 55
// points of margin) and a coated-ball picture, over the pixels opaque in both.
double coatDifference(const eng::Image& saved, const eng::Image& coat) {
    const int ox = (saved.getWidth() - coat.getWidth()) / 2, oy = (saved.getHeight() - coat.getHeight()) / 2;
    if (ox < 0 || oy < 0) return 1e9;
    double sum = 0;
    long n = 0;
    for (int y = 0; y < coat.getHeight(); y += 3)
        for (int x = 0; x < coat.getWidth(); x += 3) {
            const uint8_t* c = coat.getData() + (static_cast<size_t>(y) * static_cast<size_t>(coat.getWidth()) + static_cast<size_t>(x)) * 4;
            const uint8_t* s = saved.getData() + (static_cast<size_t>(y + oy) * static_cast<size_t>(saved.getWidth()) + static_cast<size_t>(x + ox)) * 4;
            if (c[3] < 250 || s[3] < 250) continue;
            for (int k = 0; k < 3; ++k) sum += std::abs(int(c[k]) - int(s[k]));
            n += 3;
        }
    return n ? sum / static_cast<double>(n) : 1e9;
}

int count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

// Mean difference per channel of two pictures of the same size over a grid inside rect (top-left
// origin), skipping nothing.
double difference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    if (a.width != b.width || a.height != b.height) return 255;
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 7)
        for (int x = x0; x < x1; x += 7) {
            const size_t k = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 3;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgb[k + c]) - int(b.rgb[k + c]));
            n += 3;
        }
    return n ? sum / n : 255;
}


// What the decorating and final screens left: the ball's picture in the data folder, the one photo
// in the album and, with `screenshots`, the screenshots of the design size compared with each
// other and with the photo.
void expectDecoratedEatenAndSaved(const std::vector<std::string>& lines, const TempDir& dir,
                                  const std::string& pictures, bool screenshots) {
    EXPECT_EQ(count(lines, "finish decorating.mp3"), 1);
    EXPECT_GE(count(lines, "Audio: effect sound/voice over1/tasty/"), 1) << "every fifth bite a voice";

    // The decorated ball's picture in the data folder: transparent margins around an opaque ball.
    eng::Image ball;
    ASSERT_TRUE(ball.load(dir.file("data/shareNameCakePop.png")));
    EXPECT_GT(ball.getWidth(), 200);
    EXPECT_EQ(ball.getData()[3], 0) << "the top-left corner is clear";
    const size_t mid = (static_cast<size_t>(ball.getHeight() / 2) * static_cast<size_t>(ball.getWidth()) +
                        static_cast<size_t>(ball.getWidth() / 2)) * 4;
    EXPECT_EQ(ball.getData()[mid + 3], 255);

    // The album holds exactly one photo.
    const std::string album = pictures + "/Dovrin Food";
    std::vector<std::string> photos;
    for (const auto& e : std::filesystem::directory_iterator(album)) photos.push_back(e.path().string());
    ASSERT_EQ(photos.size(), 1u) << album;
    EXPECT_NE(lineIndex(lines, "Album: saved " + album + "/photo_001.png"), -1);
    if (!screenshots) return;
    Picture decorated, final_, eaten, again, half;
    ASSERT_TRUE(readPng(dir.file("decorated.png"), decorated));
    ASSERT_TRUE(readPng(dir.file("final.png"), final_));
    ASSERT_TRUE(readPng(dir.file("eaten.png"), eaten));
    ASSERT_TRUE(readPng(dir.file("again.png"), again));
    ASSERT_TRUE(readPng(dir.file("half.png"), half));
    const auto& d = difference;
    // Screen rows (top-left origin, design size) of the ball: 175 to 495.
    EXPECT_LT(d(decorated, final_, 200, 200, 440, 470), 6.0) << "the final screen shows the decorated ball";
    EXPECT_GT(d(final_, eaten, 200, 200, 440, 470), 40.0) << "eaten up";
    EXPECT_LT(d(final_, again, 200, 200, 440, 470), 3.0) << "whole again";
    EXPECT_GT(d(final_, half, 200, 200, 300, 470), 40.0) << "the left half bitten";
    EXPECT_LT(d(final_, half, 360, 200, 440, 470), 3.0) << "the right half whole";

    // The photo: the screen as it was, half eaten, without its buttons.
    Picture photo;
    ASSERT_TRUE(readPng(photos[0], photo));
    ASSERT_EQ(photo.width, half.width);
    ASSERT_EQ(photo.height, half.height);
    EXPECT_LT(d(photo, half, 150, 200, 490, 760), 3.0) << "the photo is the half-eaten cake pop";
    // Where the back button stands on the screen, the photo shows the background.
    EXPECT_GT(d(photo, half, 15, 15, 70, 70), 40.0) << "no buttons in the photo";
}

// The program headless with its data folder in dir and its album under dir/pictures.
RunResult runWithAlbum(const TempDir& dir, const std::vector<std::string>& args, double timeoutSeconds) {
    std::filesystem::create_directories(dir.file("pictures"));
    std::vector<std::string> argv = {dovrinPath(), "--headless", "--data", dir.file("data")};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, dir, timeoutSeconds, {"XDG_PICTURES_DIR=" + dir.file("pictures")});
}

}  // namespace

TEST(CakePopRun, DecorateEatUpHaveAgainAndSaveThePhotoIntoTheAlbum) {
    TempDir dir;
    RunResult r = runWithAlbum(
        dir, {"--scene", "DovrinCakepopDecScene", "--script", dir.write("cakepop.script", decorateToAlbum(dir))}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));
    EXPECT_EQ(missingInTurn(lines, kDecorateToAlbumLines), "") << r.out;
    expectDecoratedEatenAndSaved(lines, dir, dir.file("pictures"), true);
}

// The whole line (six minutes of game time) on a screen of a quarter of the design size, whose
// frames draw fast enough: the scene chain (screen events and step lines), the voices of every
// step, the record's choices as the game shows them, and the album photo.
TEST(CakePopRun, FromTheTitleScreenThroughEveryStepToTheAlbum) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "too slow for the test time limit under the sanitizer; every screen it plays runs sanitized on its own";
#endif
    TempDir dir;
    std::string script = R"(expect "Analytics: screen vrel1.0_home" 8
wait 3.6
tap 382 413
expect "Welcome to the Dovrin Desserts Bakery.mp3" 2
wait 1.2
tap 585 905
expect "Which dovrin desserts.mp3" 42
)";
    const std::string made = cakepop::fromChooser(dir);
    ASSERT_FALSE(made.empty()) << "the steps' touches in CakePopRun/";
    script += made;
    RunResult r = runWithAlbum(dir, {"--seed", "1", "--size", "160x240", "--script", dir.write("line.script", script)}, 280);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    // The scene chain and each step's voices, in turn.
    std::vector<std::string> chain = {
        "Analytics: screen vrel1.0_home",
        "Audio: effect sound/voice over1/story1/Welcome to the Dovrin Desserts Bakery.mp3",
        "Audio: effect sound/voice over1/story2/Which dovrin desserts.mp3",
    };
    for (const std::string& line : cakepop::fromChooserLines()) chain.push_back(line);
    EXPECT_EQ(missingInTurn(lines, chain), "") << r.out;

    // The record as the game shows it: the saved ball is coated in chocolate 2, the one picked.
    eng::Image ball;
    ASSERT_TRUE(ball.load(dir.file("data/shareNameCakePop.png")));
    int nearest = 0;
    double best = 1e9;
    for (int chocolate = 1; chocolate <= 6; ++chocolate) {
        eng::Image coat;
        ASSERT_TRUE(coat.load(contentDir() + "/res/cake_pop/step8/cake_pop/cake_pop" + std::to_string(chocolate) + ".png"));
        const double diff = coatDifference(ball, coat);
        if (diff < best) best = diff, nearest = chocolate;
    }
    EXPECT_EQ(nearest, 2) << "the saved ball is not coated in the picked chocolate";
    // The screenshots of this small screen are not compared: the run above does that at full size.
    expectDecoratedEatenAndSaved(lines, dir, dir.file("pictures"), false);
}

// The back key on each screen of the line, opened from the developer list: the leave dialog comes
// up, "no" (at (435, 280)) closes it, the screen stays and goes on as before.
struct LineScreen {
    const char* name;
    const char* then;    // a touch that the screen answers afterwards, or ""
    const char* answer;  // the log line of that answer
};

void PrintTo(const LineScreen& s, std::ostream* os) { *os << s.name; }

class CakePopLineBackKey : public ::testing::TestWithParam<LineScreen> {};

TEST_P(CakePopLineBackKey, BackOpensTheLeaveDialogAndNoLeavesTheScreenWhereItWas) {
    const LineScreen& s = GetParam();
    TempDir dir;
    std::string script = "wait 3\nscreenshot " + dir.file("before.png") + "\nback\nwait 0.8\nscreenshot " +
                         dir.file("dialog.png") + "\ntap 435 280\nwait 0.8\nscreenshot " + dir.file("after.png") + "\n";
    if (*s.then) script += std::string("tap ") + s.then + "\nexpect \"" + s.answer + "\" 2\n";
    script += "wait 1\n";
    RunResult r = runHeadless({"--scene", s.name, "--script", dir.write("back.script", script)}, dir, 60);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));
    const int back = lineIndex(lines, "before.png");
    ASSERT_GE(back, 0);
    EXPECT_EQ(lineIndex(lines, "Analytics: screen vrel1.0_home", back), -1) << "went home";
    EXPECT_EQ(lineIndex(lines, "next page.mp3", back), -1) << "the screen changed";

    Picture before, dialog, after;
    ASSERT_TRUE(readPng(dir.file("before.png"), before));
    ASSERT_TRUE(readPng(dir.file("dialog.png"), dialog));
    ASSERT_TRUE(readPng(dir.file("after.png"), after));
    // The dialog's cream card covers the middle of the screen, and is gone after "no".
    const long card = dialog.count(255, 244, 220, 8);
    EXPECT_GT(card, 100000) << "no leave dialog";
    EXPECT_LT(after.count(255, 244, 220, 8), card / 10);
    EXPECT_GT(difference(before, dialog, 60, 250, 580, 700), 30.0);
    EXPECT_LT(difference(before, after, 0, 0, 640, 960), 12.0) << "the screen is not as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CakePopLineBackKey,
    ::testing::Values(LineScreen{"DovrinMakeScene", "", ""}, LineScreen{"DovrinCakePopMakeScene", "", ""},
                      LineScreen{"DovrinCakePopPressScene", "", ""}, LineScreen{"DovrinCakePopDipScene", "", ""},
                      LineScreen{"DovrinCakepopDecScene", "97 165", "all star.mp3"},
                      LineScreen{"DovrinCakepopShareScene", "585 803", "button_camera.mp3"}),
    [](const ::testing::TestParamInfo<LineScreen>& info) { return std::string(info.param.name); });
