// The real program, headless, driven by scripts from the title screen through the story
// introduction and the dessert chooser to the first make screen of each dessert; and a later run
// on the same data folder that skips the story.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"

using namespace desktop_test;

namespace {

// The play button has rolled in 2.4 s after the title screen starts (its screen event).
constexpr const char* kToStory = R"(expect "Analytics: screen vrel1.0_home" 8
wait 3.6
tap 382 413
expect "Welcome to the Dovrin Desserts Bakery.mp3" 2
)";
// The middle of the next button in the top-right corner.
constexpr const char* kNextTap = "tap 585 905\n";

const std::vector<std::string> kStoryCues = {
    "Audio: effect sound/voice over1/story1/Welcome to the Dovrin Desserts Bakery.mp3 loop=0",
    "Audio: effect sound/voice over1/story1/Such as dovrin cake pops.mp3 loop=0",
    "Audio: effect sound/voice over1/story1/Try to mix different colors.mp3 loop=0",
    "Audio: effect sound/voice over1/story2/Dovrin cakepop.mp3 loop=0",
    "Audio: effect sound/sound1/Shake sprinkles.mp3 loop=0",
    "Audio: effect sound/voice over1/story2/Dovrin cupcake.mp3 loop=0",
    "Audio: effect sound/sound1/Smear cream.mp3 loop=1",
    "Audio: stop ",
    "Audio: effect sound/voice over1/story2/Dovrin slushy.mp3 loop=0",
    "Audio: effect sound/sound1/strawin.mp3 loop=0",
    "Audio: effect sound/voice over1/story2/Which dovrin desserts.mp3 loop=0",
};

std::string contentDir() {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    return env && *env ? env : DOVRIN_CONTENT_DIR;
}

// Mean difference per channel between the screenshot and the background picture, centred on the
// screen at its own size, over a grid below the corner buttons.
double differenceFromBackground(const Picture& shot, const std::string& background) {
    Picture bg;
    if (!readPng(contentDir() + "/" + background, bg)) {
        ADD_FAILURE() << "cannot read " << background;
        return 255;
    }
    const int dx = (bg.width - shot.width) / 2, dy = (bg.height - shot.height) / 2;
    double sum = 0;
    int n = 0;
    for (int y = 130; y < shot.height - 10; y += 37)
        for (int x = 10; x < shot.width - 10; x += 31) {
            const size_t s = (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 3;
            const size_t b =
                (static_cast<size_t>(y + dy) * static_cast<size_t>(bg.width) + static_cast<size_t>(x + dx)) * 3;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(shot.rgb[s + c]) - int(bg.rgb[b + c]));
            n += 3;
        }
    return sum / n;
}

constexpr const char* kBatterBackground = "res/cake_pop/cake_pop_bg1.png";
constexpr const char* kIceBackground = "res/dovrin_slushy/bg-1.png";

struct DessertRun {
    const char* name;
    double tapX, tapY;  // on the dessert standing on its plate
    const char* voice;
    const char* background;
    const char* otherBackground;
};

void PrintTo(const DessertRun& d, std::ostream* os) { *os << d.name; }

// Checks the pick and the make screen it opened: the pick's sounds in turn after `from`, the make
// lines' music, and the make screen's background on the screenshot.
void expectPick(const std::vector<std::string>& lines, int from, const DessertRun& d, const std::string& shot) {
    EXPECT_EQ(missingInTurn(lines,
                            {"Audio: stop all", "Audio: effect sound/sound1/Click button.mp3",
                             std::string("Audio: effect ") + d.voice, "Audio: music sound/sound1/bgm2.mp3"},
                            from),
              "");
    Picture p;
    ASSERT_TRUE(readPng(shot, p)) << shot;
    // The make screen's tools come in over its background, so the shot is compared with both
    // backgrounds: it must stand clearly nearer its own.
    const double own = differenceFromBackground(p, d.background);
    const double other = differenceFromBackground(p, d.otherBackground);
    EXPECT_LT(own + 8.0, other) << "the make screen is not open";
}

std::string pickScript(const DessertRun& d, const std::string& shot) {
    char tap[64];
    std::snprintf(tap, sizeof tap, "tap %.0f %.0f\n", d.tapX, d.tapY);
    // The chooser's fade ends 1 s after its voice; the make screen's 1.3 s after the music.
    return std::string("wait 1.2\n") + tap + "expect \"Audio: music sound/sound1/bgm2.mp3\" 3\nwait 1.5\nscreenshot " +
           shot + "\n";
}

class DessertRunTest : public ::testing::TestWithParam<DessertRun> {};

}  // namespace

// A fresh installation: the whole story, with no way to skip it, then the pick.
TEST_P(DessertRunTest, TheWholeStoryThenThePickOpensItsFirstMakeScreen) {
    const DessertRun& d = GetParam();
    TempDir dir;
    const std::string shot = dir.file("make.png");
    const std::string script = std::string(kToStory) + "wait 1.2\n" + kNextTap +
                               "expect \"Which dovrin desserts.mp3\" 42\n" + pickScript(d, shot);
    RunResult r = runHeadless({"--script", dir.write("story.script", script)}, dir, 110);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    const int home = lineIndex(lines, "Analytics: screen vrel1.0_home");
    ASSERT_GE(home, 0);
    EXPECT_EQ(missingInTurn(lines, {"Audio: effect sound/sound1/button_general.mp3"}, home), "");
    EXPECT_EQ(missingInTurn(lines, kStoryCues, home), "") << r.out;
    EXPECT_EQ(lineIndex(lines, "next page.mp3"), -1) << "the first story has no next button";
    const int chooser = lineIndex(lines, "Which dovrin desserts.mp3");
    expectPick(lines, chooser, d, shot);
}

INSTANTIATE_TEST_SUITE_P(
    Desserts, DessertRunTest,
    ::testing::Values(DessertRun{"CakePop", 196, 840, "sound/voice over1/foodChoosed/Dovrin cake pops are the best.mp3",
                                 kBatterBackground, kIceBackground},
                      DessertRun{"Cupcake", 475, 622,
                                 "sound/voice over1/foodChoosed/Dovrin cupcakes are the secret.mp3", kBatterBackground,
                                 kIceBackground},
                      DessertRun{"Slushy", 264, 319, "sound/voice over1/foodChoosed/Dovrin slushy can make.mp3",
                                 kIceBackground, kBatterBackground}),
    [](const ::testing::TestParamInfo<DessertRun>& info) { return info.param.name; });

// The first run uses up the story's first showing; the next run on the same data folder skips it.
TEST(StorySkipRun, ASecondRunSkipsTheStoryWithTheNextButton) {
    TempDir dir;
    RunResult first =
        runHeadless({"--script", dir.write("first.script", std::string(kToStory) + "wait 1.2\n" + kNextTap + "wait 1\n")},
                    dir, 60);
    ASSERT_EQ(first.exitCode, 0) << first.err << first.out;
    EXPECT_EQ(lineIndex(first.outLines(), "next page.mp3"), -1);
    EXPECT_EQ(lineIndex(first.outLines(), "Which dovrin desserts"), -1);

    const DessertRun slushy{"Slushy", 264, 319, "sound/voice over1/foodChoosed/Dovrin slushy can make.mp3",
                            kIceBackground, kBatterBackground};
    const std::string shot = dir.file("make.png");
    // Once the fade into the story is over, the next button takes the tap.
    const std::string script = std::string(kToStory) + "wait 1.2\n" + kNextTap +
                               "expect \"Which dovrin desserts.mp3\" 1\n" + pickScript(slushy, shot);
    RunResult r = runHeadless({"--script", dir.write("second.script", script)}, dir, 60);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));
    const int story = lineIndex(lines, "Welcome to the Dovrin Desserts Bakery.mp3");
    ASSERT_GE(story, 0);
    EXPECT_EQ(lines[static_cast<size_t>(story) - 1], "Audio: stop all") << "a later story stops what plays first";
    EXPECT_EQ(missingInTurn(lines,
                            {"Audio: effect sound/voice over1/story2/Which dovrin desserts.mp3",
                             "Audio: effect sound/sound1/next page.mp3"},
                            story),
              "");
    EXPECT_EQ(lineIndex(lines, "Such as dovrin cake pops"), -1) << "the story went on after the skip";
    EXPECT_EQ(lineIndex(lines, "next page.mp3", lineIndex(lines, "next page.mp3") + 1), -1);
    expectPick(lines, lineIndex(lines, "Which dovrin desserts.mp3"), slushy, shot);
}
