// The cake pop's last two screens in the real program, headless: decorating (a candy, sprinkles, a
// face), Next, the final screen where the cake pop is eaten up bite by bite, had again, eaten half
// way and photographed, the photo saved into the "Dovrin Food" album. And the back key on every
// screen of the cake-pop line: the leave dialog opens and "no" leaves the screen where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"
#include "engine/render/Image.h"

using namespace desktop_test;

namespace {

// Design points (y up) of the decorating screen and the final screen.
constexpr const char* kCategoryCandy = "255 255";  // x of category i: 115 + 140 i
constexpr const char* kNext = "575 895";
constexpr const char* kPhoto = "585 803";
constexpr const char* kEatAgain = "320 380";
constexpr const char* kPanelSave = "320 157";
// The ball stands at (320, 620), about 260 x 290 points.
constexpr int kBallLeft = 180, kBallRight = 460, kBallBottom = 465, kBallTop = 785;

// Bites over the ball, row by row, from the left edge to `right`.
std::string bites(int right) {
    std::string s;
    char line[64];
    for (int y = kBallBottom; y <= kBallTop; y += 40)
        for (int x = kBallLeft; x <= right; x += 40) {
            std::snprintf(line, sizeof line, "tap %d %d\nwait 0.05\n", x, y);
            s += line;
        }
    return s;
}

// "" when each text is found in a later line than the one before; otherwise what is missing.
std::string missingInTurn(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    int at = -1;
    for (const std::string& t : texts) {
        const int found = lineIndex(lines, t, at + 1);
        if (found < 0) return "\"" + t + "\" not found after line " + std::to_string(at);
        at = found;
    }
    return "";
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

}  // namespace

TEST(CakePopRun, DecorateEatUpHaveAgainAndSaveThePhotoIntoTheAlbum) {
    TempDir dir;
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    std::string script = "wait 3\n";
    script += "tap 97 165\nwait 1.2\n";                                      // candy 1 flies onto the ball
    script += std::string("tap ") + kCategoryCandy + "\nwait 2.5\n";        // the sprinkles
    script += "tap 207 165\nwait 0.2\ntap 320 700\nwait 1.2\n";              // kind 2, shaken once
    script += "tap 535 255\nwait 2.5\ntap 317 165\nwait 1.2\n";              // face 3
    script += "screenshot " + dir.file("decorated.png") + "\n";
    script += std::string("tap ") + kNext + "\n";
    script += "expect \"finish decorating.mp3\" 1\nexpect \"tap to enjoy it.mp3\" 4\nwait 3.3\n";
    script += "screenshot " + dir.file("final.png") + "\n";
    script += bites(kBallRight) + "wait 0.5\nscreenshot " + dir.file("eaten.png") + "\n";
    script += std::string("tap ") + kEatAgain + "\nwait 0.5\nscreenshot " + dir.file("again.png") + "\n";
    script += bites(320) + "wait 0.3\nscreenshot " + dir.file("half.png") + "\n";
    script += std::string("tap ") + kPhoto + "\nwait 0.5\n";
    script += std::string("tap ") + kPanelSave + "\nexpect \"Album: saved\" 2\nwait 0.5\n";
    script += "screenshot " + dir.file("saved.png") + "\n";

    RunResult r = runProgram({dovrinPath(), "--headless", "--data", dir.file("data"), "--scene",
                              "DovrinCakepopDecScene", "--script", dir.write("cakepop.script", script)},
                             dir, 120, {"XDG_PICTURES_DIR=" + pictures});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    // The screens and their voices, in turn.
    EXPECT_EQ(missingInTurn(lines, {"Audio: effect sound/voice over1/decoration page.mp3",
                                    "Audio: effect sound/framework/fly_in.mp3",
                                    "Audio: effect sound/voice over1/topping decorate.mp3111",
                                    "Audio: effect sound/sound1/choose.mp3", "Audio: effect sound/sound1/all star.mp3",
                                    "Audio: effect sound/sound1/choose.mp3",
                                    "Audio: effect sound/sound1/Shake sprinkles.mp3",
                                    "Audio: effect sound/sound1/choose.mp3", "Audio: effect sound/sound1/all star.mp3",
                                    "decorated.png", "Audio: effect sound/sound1/next page.mp3",
                                    "Audio: effect sound/voice over1/decoration/finish decorating.mp3",
                                    "Audio: effect sound/voice over1/tap to enjoy it.mp3", "final.png",
                                    "Audio: effect sound/sound1/eat.mp3", "eaten.png", "again.png",
                                    "Audio: effect sound/sound1/eat.mp3", "half.png",
                                    "Audio: effect sound/sound1/button_camera.mp3", "Permission: storage granted",
                                    "Album: saved", "saved.png"}),
              "")
        << r.out;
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

    Picture decorated, final_, eaten, again, half;
    ASSERT_TRUE(readPng(dir.file("decorated.png"), decorated));
    ASSERT_TRUE(readPng(dir.file("final.png"), final_));
    ASSERT_TRUE(readPng(dir.file("eaten.png"), eaten));
    ASSERT_TRUE(readPng(dir.file("again.png"), again));
    ASSERT_TRUE(readPng(dir.file("half.png"), half));
    // Screen rows (top-left origin) of the ball: 175 to 495; the eat-again button sits below it.
    EXPECT_LT(difference(decorated, final_, 200, 200, 440, 470), 6.0) << "the final screen shows the decorated ball";
    EXPECT_GT(difference(final_, eaten, 200, 200, 440, 470), 40.0) << "eaten up";
    EXPECT_LT(difference(final_, again, 200, 200, 440, 470), 3.0) << "whole again";
    EXPECT_GT(difference(final_, half, 200, 200, 300, 470), 40.0) << "the left half bitten";
    EXPECT_LT(difference(final_, half, 360, 200, 440, 470), 3.0) << "the right half whole";

    // The album holds exactly one photo: the screen as it was, half eaten, without its buttons.
    const std::string album = pictures + "/Dovrin Food";
    std::vector<std::string> photos;
    for (const auto& e : std::filesystem::directory_iterator(album)) photos.push_back(e.path().string());
    ASSERT_EQ(photos.size(), 1u) << album;
    EXPECT_NE(lineIndex(lines, "Album: saved " + album + "/photo_001.png"), -1);
    Picture photo;
    ASSERT_TRUE(readPng(photos[0], photo));
    ASSERT_EQ(photo.width, half.width);
    ASSERT_EQ(photo.height, half.height);
    EXPECT_LT(difference(photo, half, 150, 200, 490, 760), 3.0) << "the photo is the half-eaten cake pop";
    // Where the back button stands on the screen, the photo shows the background.
    EXPECT_GT(difference(photo, half, 15, 15, 70, 70), 40.0) << "no buttons in the photo";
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
