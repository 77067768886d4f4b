// The cupcake's decorating and final screens in the real program, headless: a candy, sprinkles and
// a fruit put on the cream, Next, the decorated cupcake eaten up on the final screen, had again,
// and its photo saved into the album.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"

using namespace desktop_test;

namespace {

// Where the screens' controls stand on the 640 x 960 screen.
constexpr const char* kCandy1 = "81 165";
constexpr const char* kItem2 = "191 165";
constexpr const char* kItem3 = "301 165";
constexpr const char* kSprinkles = "255 255";
constexpr const char* kFruits = "395 255";
constexpr const char* kNext = "575 895";
constexpr const char* kEatAgain = "320 380";
constexpr const char* kPhoto = "585 805";
constexpr const char* kSave = "320 157";

// Bites over the picture, bottom row first, twice over. The bottom rows, where the eat-again button
// comes up once the cupcake is eaten, are bitten in the first round only, so the last bite falls
// above the button.
std::string eatUp() {
    std::string s;
    char line[64];
    for (int round = 0; round < 2; ++round)
        for (int y = round == 0 ? 350 : 450; y <= 730; y += 40)
            for (int x = 130; x <= 510; x += 40) {
                std::snprintf(line, sizeof line, "tap %d %d\nwait 0.0333\n", x, y);
                s += line;
            }
    return s;
}

// The picture's pixels that differ from the other's by more than the tolerance, in the rectangle
// (top-left origin).
long differing(const Picture& a, const Picture& b, int x0, int y0, int w, int h, int tolerance = 12) {
    long n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 3;
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

}  // namespace

TEST(CupcakeDec2Run, DecorateEatUpHaveAgainAndSaveThePhoto) {
    TempDir dir;
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    std::string script = "expect \"Now let's make the dovrin decorations.mp3\" 2\nwait 1.5\n";
    script += std::string("tap ") + kCandy1 + "\nexpect \"all star.mp3\" 1.5\nwait 0.3\n";
    script += std::string("tap ") + kSprinkles + "\nwait 1.3\ntap " + kItem2 + "\nwait 0.2\ntap 410 600\n";
    script += "expect \"Shake sprinkles.mp3\" 1\nwait 1.5\n";
    script += std::string("tap ") + kFruits + "\nexpect \"topping decorate.mp3111\" 1\nwait 1.3\ntap " + kItem3 +
              "\nexpect \"all star.mp3\" 1.5\nwait 0.5\n";
    script += "screenshot " + dir.file("decorated.png") + "\n";
    script += std::string("tap ") + kNext + "\nexpect \"finish decorating.mp3\" 1\n";
    script += "expect \"tap to enjoy it.mp3\" 3\nwait 4\nscreenshot " + dir.file("final.png") + "\n";
    script += eatUp() + "wait 1.5\nscreenshot " + dir.file("eaten.png") + "\n";
    script += std::string("tap ") + kEatAgain + "\nwait 1\nscreenshot " + dir.file("again.png") + "\n";
    script += "tap 320 610\nwait 1.5\n";
    script += std::string("tap ") + kPhoto + "\nexpect \"button_camera.mp3\" 1\nwait 0.5\ntap " + kSave +
              "\nexpect \"Album: saved\" 3\nwait 1\n";
    RunResult r = runProgram({dovrinPath(), "--headless", "--data", dir.file("data"), "--seed", "5", "--scene",
                              "DovrinCupcakeDec2Scene", "--script", dir.write("dec.script", script)},
                             dir, 240, {"XDG_PICTURES_DIR=" + pictures});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    int at = 0;
    for (const char* want : {"Audio: effect sound/sound1/all star.mp3", "Audio: effect sound/sound1/Shake sprinkles.mp3",
                             "Audio: effect sound/voice over1/topping decorate.mp3111",
                             "Audio: effect sound/sound1/all star.mp3", "decorated.png",
                             "Audio: effect sound/voice over1/decoration/finish decorating.mp3",
                             "Audio: effect sound/voice over1/tap to enjoy it.mp3", "final.png",
                             "Audio: effect sound/sound1/eat.mp3", "eaten.png", "again.png",
                             "Audio: effect sound/sound1/eat.mp3", "Audio: effect sound/sound1/button_camera.mp3",
                             "Permission: storage granted", "Album: saved"}) {
        const int found = lineIndex(lines, want, at);
        EXPECT_GE(found, 0) << want << " missing after line " << at << ":\n" << r.out;
        if (found < 0) break;
        at = found + 1;
    }
    EXPECT_EQ(lineIndex(lines, "topping decorate.mp3111", lineIndex(lines, "topping decorate.mp3111") + 1), -1)
        << "the topping voice plays once";

    // The saved cupcake picture and the album photo are on disk and decode.
    Picture cupcake, photo;
    EXPECT_TRUE(readPng(dir.file("data") + "/share_dovrincupcake.png", cupcake)) << "the decorated picture";
    EXPECT_EQ(cupcake.width, 314);
    EXPECT_EQ(cupcake.height, 321);
    const std::string album = pictures + "/Dovrin Food/photo_001.png";
    ASSERT_TRUE(readPng(album, photo)) << album;
    EXPECT_EQ(photo.width, 640);
    EXPECT_EQ(photo.height, 960);

    // On the final screen the cupcake's cream and cake go when eaten and come back when had again.
    Picture final, eaten, again;
    ASSERT_TRUE(readPng(dir.file("final.png"), final));
    ASSERT_TRUE(readPng(dir.file("eaten.png"), eaten));
    ASSERT_TRUE(readPng(dir.file("again.png"), again));
    // The cream band above the cup, design y 560 to 700 from the bottom: rows 260 to 400 from the top.
    EXPECT_GT(differing(final, eaten, 170, 260, 300, 140), 20000) << "eaten up";
    EXPECT_LT(differing(final, again, 170, 260, 300, 140), 500) << "whole again";
    // The photo shows the cupcake with the one bite taken after having it again.
    const long bitten = differing(final, photo, 170, 260, 300, 140);
    EXPECT_GT(bitten, 50);
    EXPECT_LT(bitten, 20000);
}
