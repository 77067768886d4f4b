// The desserts of the chooser made one after another in one process of the real program, headless,
// each from the chooser to its photo in the album and back to the chooser with "make another",
// the resident memory logged after each. The first dessert is made again at the end, so that what
// the first rounds fill once (pictures, sounds, fonts kept for later) is told from growth.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/CakePopScript.h"
#include "desktop/game/CupcakeScript.h"
#include "desktop/game/GameLog.h"
#include "desktop/game/SlushyScript.h"

using namespace desktop_test;

namespace {

// One dessert from the chooser's question to its photo saved: the script and its log lines in turn.
struct Round {
    std::string name;
    std::string text;
    std::vector<std::string> expected;
};

Round slushyRound(const std::string& name) {
    const slushy::Play p = slushy::fromChooser();
    return {name, p.text, p.expected};
}

Round cakePopRound(const TempDir& dir) { return {"cake pop", cakepop::fromChooser(dir), cakepop::fromChooserLines()}; }

Round cupcakeRound() {
    const cupcake::Play p = cupcake::fromChooser();
    return {"cupcake", p.text, p.expected};
}

// The saved message's OK, the photo panel's close button, then the make-another button in the
// top-right corner of every final screen.
constexpr const char* kSavedOk = "tap 306 280";
constexpr const char* kClosePhoto = "tap 559 801";
constexpr const char* kMakeAnother = "tap 585 903";

// The figures of the "Memory: resident N kB" lines, in order.
std::vector<long> residentKb(const std::vector<std::string>& lines) {
    std::vector<long> kb;
    for (const std::string& l : lines) {
        long n = 0;
        if (std::sscanf(l.c_str(), "Memory: resident %ld kB", &n) == 1) kb.push_back(n);
    }
    return kb;
}

}  // namespace

TEST(ThreeDessertsRun, EachDessertInTurnBackThroughMakeAnotherAndMemoryDoesNotKeepGrowing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "too slow for the test time limit under the sanitizer, whose memory figures say nothing of the "
                    "game's; every dessert's run goes on its own";
#endif
    TempDir dir;
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    const std::vector<Round> rounds = {
        slushyRound("slushy"),
        cakePopRound(dir),
        cupcakeRound(),
        slushyRound("slushy again"),
    };
    for (const Round& round : rounds) ASSERT_FALSE(round.text.empty()) << round.name;

    cupcake::Play play = cupcake::titleToChooser();
    for (size_t i = 0; i < rounds.size(); ++i) {
        play.text += rounds[i].text;
        play.expected.insert(play.expected.end(), rounds[i].expected.begin(), rounds[i].expected.end());
        play.line("memory");
        if (i + 1 < rounds.size()) {
            play.line("wait 1").line(kSavedOk).line("wait 0.5").line(kClosePhoto).line("wait 0.5").line(kMakeAnother);
            play.expect("Audio: effect sound/voice over1/Let's make another one.mp3", 1);
            play.expect("Audio: effect sound/voice over1/story2/Which dovrin desserts.mp3", 4);
        }
    }
    // A smaller window draws faster; the touches are design points all the same.
    RunResult r = runProgram({dovrinPath(), "--headless", "--size", "160x240", "--data", dir.file("data"), "--seed",
                              "1", "--script", dir.write("desserts.script", play.text)},
                             dir, 280, {"XDG_PICTURES_DIR=" + pictures, "HOME=" + dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));
    EXPECT_EQ(missingInTurn(lines, play.expected), "") << r.out;

    const std::vector<long> kb = residentKb(lines);
    ASSERT_EQ(kb.size(), rounds.size());
    for (size_t i = 0; i < kb.size(); ++i) {
        std::printf("resident after %-14s %7ld kB\n", rounds[i].name.c_str(), kb[i]);
        ::testing::Test::RecordProperty("resident_kB_after_" + std::to_string(i + 1), std::to_string(kb[i]));
    }
    // Every round put its photo into the album.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures + "/Dovrin Food"),
                            std::filesystem::directory_iterator()),
              static_cast<long>(rounds.size()));
    // The same dessert made again holds no more than a little over what it held the first time.
    EXPECT_LT(kb.back(), kb.front() + 16 * 1024) << "the second round of the first dessert grew";
}
