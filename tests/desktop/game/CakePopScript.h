// The script of a child making a cake pop in the real program, and the log lines it must leave in
// order: from the chooser's question, the cake pop tapped, every step of the line (the touches of
// each screen's play-through on the test host, in CakePopRun/*.script) to decorating (a candy,
// sprinkles, a face), Next, and the final screen where the cake pop is eaten up bite by bite, had
// again, eaten half way and photographed into the album.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"

namespace desktop_test::cakepop {

// Design points (y up) of the decorating screen and the final screen.
constexpr const char* kCategorySprinkle = "255 255";  // x of category i: 115 + 140 i
constexpr const char* kNext = "575 895";
constexpr const char* kPhoto = "585 803";
constexpr const char* kEatAgain = "320 380";
constexpr const char* kPanelSave = "320 157";
// The ball stands at (320, 620), about 260 x 290 points.
constexpr int kBallLeft = 180, kBallRight = 460, kBallBottom = 465, kBallTop = 785;

// Bites over the ball, row by row, from the left edge to `right`.
inline std::string bites(int right) {
    std::string s;
    char line[64];
    for (int y = kBallBottom; y <= kBallTop; y += 40)
        for (int x = kBallLeft; x <= right; x += 40) {
            std::snprintf(line, sizeof line, "tap %d %d\nwait 0.05\n", x, y);
            s += line;
        }
    return s;
}

// Decorating with a candy, sprinkles of kind 2 and face 3, Next; on the final screen the cake pop
// eaten up, had again, its left half eaten, the photo taken and saved. Screenshots in dir.
inline std::string decorateToAlbum(const TempDir& dir) {
    std::string script = "wait 3\n";
    script += "tap 97 165\nwait 1.2\n";                                      // candy 1 flies onto the ball
    script += std::string("tap ") + kCategorySprinkle + "\nwait 2.5\n";      // the sprinkles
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
    return script;
}

inline const std::vector<std::string> kDecorateToAlbumLines = {
    "Audio: effect sound/voice over1/decoration page.mp3",
    "Audio: effect sound/framework/fly_in.mp3",
    "Audio: effect sound/voice over1/topping decorate.mp3111",
    "Audio: effect sound/sound1/choose.mp3",
    "Audio: effect sound/sound1/all star.mp3",
    "Audio: effect sound/sound1/choose.mp3",
    "Audio: effect sound/sound1/Shake sprinkles.mp3",
    "Audio: effect sound/sound1/choose.mp3",
    "Audio: effect sound/sound1/all star.mp3",
    "decorated.png",
    "Audio: effect sound/sound1/next page.mp3",
    "Audio: effect sound/voice over1/decoration/finish decorating.mp3",
    "Audio: effect sound/voice over1/tap to enjoy it.mp3",
    "final.png",
    "Audio: effect sound/sound1/eat.mp3",
    "eaten.png",
    "again.png",
    "Audio: effect sound/sound1/eat.mp3",
    "half.png",
    "Audio: effect sound/sound1/button_camera.mp3",
    "Permission: storage granted",
    "Album: saved",
};

inline std::string lineScript(const std::string& name) {
    return readFile(std::string(DOVRIN_SOURCE_DIR) + "/tests/desktop/game/CakePopRun/" + name);
}

// From the chooser's question (the chooser's fade ends 1 s after it) through every step to the
// photo in the album, screenshots in dir; "" when a step's touches cannot be read.
inline std::string fromChooser(const TempDir& dir) {
    std::string script = "wait 1.2\ntap 196 840\n";
    const struct {
        const char* file;
        const char* first;  // the screen's line the touches are counted from
    } steps[] = {{"batter.script", "======step name stepAddIngredients1======"},
                 {"cups_oven.script", "======step name stepPourInCup======"},
                 {"press.script", "======step name stepPress======"},
                 {"dip.script", "unit 1 pos (111.000000, 140.000000)"}};
    for (const auto& step : steps) {
        const std::string touches = lineScript(step.file);
        if (touches.empty()) return "";
        script += std::string("expect \"") + step.first + "\" 30\n" + touches;
    }
    return script + "expect \"decoration page.mp3\" 30\n" + decorateToAlbum(dir);
}

// The scene chain and each step's voices of fromChooser, in turn.
inline std::vector<std::string> fromChooserLines() {
    std::vector<std::string> chain = {
        "Audio: effect sound/voice over1/foodChoosed/Dovrin cake pops are the best.mp3",
        // the batter
        "======step name stepAddIngredients1======",
        "Analytics: screen vrel1.0_core_dovrincakepop",
        "======step name stepAddIngredients2======",
        "======step name stepAddCornPowder======",
        "Audio: effect sound/voice over1/Sieve the flour before using it.mp3",
        "Audio: effect sound/voice over1/To speed up cooking time.mp3",
        "======step name stepMix======",
        "Audio: effect sound/voice over1/Keep stirring until its even.mp3",
        // cups, colours, mould and oven
        "======step name stepPourInCup======",
        "Audio: effect sound/voice over1/Slowly pour the cake mixture.mp3",
        "Audio: effect sound/voice over1/Then choose your favorite colors.mp3",
    };
    for (const char* colour : {"2", "3", "2", "3"}) {
        chain.push_back("======step name stepChooseColor======");
        chain.push_back(std::string("===item clicked ") + colour + "====");
        chain.push_back("Audio: effect sound/voice over1/Keep stirring until its even.mp3");
    }
    for (const char* line : {"======step name stepPourInMould======",
                             "Audio: effect sound/voice over1/Slowly pour the mixture into the cup.mp3",
                             "======step name stepBake======",
                             "Audio: effect sound/voice over1/Now bake your food about 30 minutes.mp3",
                             "Audio: effect sound/sound1/microwaveding_1.mp3",
                             // pressing, rolling, the stick
                             "======step name stepPress======", "======step name stepRoll======",
                             "Audio: effect sound/voice over1/decoration/See all those lovely sticks choose your favorite.mp3",
                             "======step name stepChooseStick======", "===item clicked 2====", "===item clicked 1====",
                             "===item clicked 3====",
                             // dipping
                             "unit 1 pos (111.000000, 140.000000)", "Audio: effect sound/sound1/butter_add.mp3",
                             "Audio: effect sound/voice over1/Keep stirring until its even.mp3",
                             "Audio: effect sound/sound1/strawin.mp3"})
        chain.push_back(line);
    chain.insert(chain.end(), kDecorateToAlbumLines.begin(), kDecorateToAlbumLines.end());
    return chain;
}

}  // namespace desktop_test::cakepop
