// The cupcake's baking screen in the real program, headless: a finger circles both oven dials, the
// batter bakes behind the oven door, the ding ends the hum, and the screen fades to the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"

using namespace desktop_test;

namespace {

// Down 50 points right of the centre, round half a turn clockwise one frame a step, up.
std::string halfTurn(double cx, double cy) {
    const double pi = std::acos(-1.0);
    char line[96];
    std::string s;
    std::snprintf(line, sizeof line, "down %.2f %.2f\n", cx + 50, cy);
    s += line;
    for (int k = 1; k <= 12; ++k) {
        const double a = -15.0 * k * pi / 180.0;
        std::snprintf(line, sizeof line, "wait 0.0166667\nmove %.2f %.2f\n", cx + 50 * std::cos(a), cy + 50 * std::sin(a));
        s += line;
    }
    std::snprintf(line, sizeof line, "wait 0.0166667\nup %.2f %.2f\nwait 0.1\n", cx - 50, cy);
    return s + line;
}

// The id at the end of an "Audio: effect ... id=N" line.
std::string idOf(const std::string& line) {
    const size_t at = line.rfind("id=");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

// The pink of the oven's body.
constexpr int kOvenPink[3] = {255, 146, 188};

}  // namespace

TEST(CupcakeBakeRun, TheDialsBakeTheCupcakeAndTheScreenHandsOver) {
    TempDir dir;
    // The banner stands at the centre of the screen; its dials at (247, 555) and (517, 555) of its
    // 764 x 680 picture.
    std::string script = "expect \"Now bake your food about 30 minutes.mp3\" 2\nwait 3\n";
    script += halfTurn(185, 695) + halfTurn(455, 695);
    script += "expect \"oven1.mp3 loop=1\" 1\nwait 0.3\nscreenshot " + dir.file("raw.png") +
              "\nwait 15.9\nscreenshot " + dir.file("baked.png") +
              "\nexpect \"microwaveding_1.mp3\" 0.5\nwait 4.5\nscreenshot " + dir.file("next.png") + "\n";
    RunResult r =
        runHeadless({"--seed", "7", "--scene", "DovrinCupcakeBakeScene", "--script", dir.write("bake.script", script)},
                    dir, 90);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    int at = 0;
    for (const char* want : {"Audio: effect sound/framework/fly_in.mp3",
                                     "Audio: effect sound/voice over1/Now bake your food about 30 minutes.mp3",
                                     "operator() : _degreeRotated end:180", "microwaveding_1.mp3",
                                     "operator() : _degreeRotated end:180", "microwaveding_1.mp3",
                                     "Audio: effect sound/sound1/oven1.mp3 loop=1", "raw.png", "baked.png",
                                     "Audio: effect sound/sound1/microwaveding_1.mp3", "Audio: stop ",
                                     "Audio: effect sound/voice over1/good/", "Audio: effect sound/sound1/all star.mp3",
                                     "next.png"}) {
        const int found = lineIndex(lines, want, at);
        EXPECT_GE(found, 0) << want << " missing after line " << at << ":\n" << r.out;
        if (found < 0) break;
        at = found + 1;
    }
    // The ding stops the hum by its own id.
    const int hum = lineIndex(lines, "oven1.mp3 loop=1", 0);
    const int ding = lineIndex(lines, "microwaveding_1.mp3", lineIndex(lines, "baked.png", 0));
    ASSERT_GE(ding, 0);
    EXPECT_EQ(lines.at(ding + 1), "Audio: stop " + idOf(lines[hum])) << r.out;
    EXPECT_EQ(lineIndex(lines, "Audio: stop all", 0), -1);

    Picture raw, baked, next;
    ASSERT_TRUE(readPng(dir.file("raw.png"), raw));
    ASSERT_TRUE(readPng(dir.file("baked.png"), baked));
    ASSERT_TRUE(readPng(dir.file("next.png"), next));
    // The cake behind the door, at the middle of the oven's window: its colour has changed.
    const size_t cake = (static_cast<size_t>(530) * static_cast<size_t>(raw.width) + 288) * 3;
    int change = 0;
    for (int c = 0; c < 3; ++c) change += std::abs(raw.rgb[cake + c] - baked.rgb[cake + c]);
    EXPECT_GT(change, 12) << "the batter did not bake";
    // The oven stands on the baking screen and is gone from the next one.
    EXPECT_GT(baked.count(kOvenPink[0], kOvenPink[1], kOvenPink[2], 6), 20000);
    EXPECT_LT(next.count(kOvenPink[0], kOvenPink[1], kOvenPink[2], 6), 500);
}
