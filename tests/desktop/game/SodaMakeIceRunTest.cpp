// The slushy's ice-making screen in the real program, headless: a mould tapped on the bar, the
// kettle dragged over the tray and pouring into the five cells, the freezer switched on and off in
// the good zone, and the next button to the blending screen, with the slushy's step 2 stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"

using namespace desktop_test;

namespace {

// Mould 2 stands second on the bar, at (415, 480). With mould 2 the kettle pours into the first
// cell from (320 - 119 + 150, 382 + 64 + 240). The freezer's switch stands at (320 + 224, 460 - 121).
constexpr const char* kScript = R"(expect "Analytics: screen vrel1.0_core_dovrinslushy" 2
wait 1.3
tap 415 480
expect "28 slowly pour the water into the mold.mp3" 2
wait 1.0
drag 320 836 351 686 0.3
expect "Audio: effect sound/sound1/add water.mp3 loop=1" 2
wait 22
tap 544 339
expect "Freezer running.mp3" 1
wait 11
tap 544 339
expect "next" 1
wait 1
tap 585 905
wait 1.5
)";

int countLines(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST(SodaMakeIceRun, TheTrayIsFilledAndFrozenAndTheScreenHandsOver) {
    TempDir dir;
    RunResult r = runHeadless({"--seed", "3", "--scene", "SodaMakeIceScene", "--script", dir.write("ice.script", kScript)},
                              dir, 120);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    int at = 0;
    for (const char* want :
         {"Analytics: screen vrel1.0_core_dovrinslushy", "===item clicked 2====",
          "Audio: effect sound/voice over1/make/28 slowly pour the water into the mold.mp3",
          "Audio: effect sound/sound1/add water.mp3 loop=1", "Audio: stop all",
          "Audio: effect sound/sound1/Freezer running.mp3 loop=0", "Audio: effect sound/sound1/Click button.mp3",
          "froozen time: ", "Audio: effect sound/sound1/microwaveding_1.mp3",
          "Audio: effect sound/sound1/cheer_star.mp3", "next", "Audio: stop all",
          "Audio: effect sound/sound1/Click button.mp3", "Audio: effect sound/sound1/next page.mp3"}) {
        const int found = lineIndex(lines, want, at);
        EXPECT_GE(found, 0) << want << " missing after line " << at << ":\n" << r.out;
        if (found < 0) break;
        at = found + 1;
    }
    EXPECT_EQ(countLines(lines, "Audio: effect sound/sound1/add water.mp3 loop=1"), 5) << "one loop a cell";
    EXPECT_EQ(countLines(lines, "Ice craking.mp3"), 0) << "switched off in the zone";
    EXPECT_NE(readFile(dir.file("data/settings.json")).find("\"step2\": true"), std::string::npos)
        << readFile(dir.file("data/settings.json"));
}
