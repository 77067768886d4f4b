// The whole cupcake in the real program, headless, from a fresh installation's title screen: the
// story, the chooser, the batter, a colour mixed and piped into the third cup, baking, cream and
// toppings, decorating, and the final screen eaten up, had again, bitten and photographed into the
// album.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/CupcakeScript.h"
#include "desktop/game/GameLog.h"

using namespace desktop_test;

// The frames of a screen a quarter of the design size draw fast enough for the five minutes of game
// time to fit the test's time; the saved picture and the album photo keep their design size.
TEST(CupcakeRun, FromTheTitleScreenToThePhotoInTheAlbum) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "too slow for the test time limit under the sanitizer; every screen it plays runs sanitized "
                    "on its own";
#endif
    TempDir dir;
    // Nothing of the run is written outside the temp folder: the album goes under its pictures
    // folder, and HOME points there too.
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    // One colour keeps the run inside its time: each more colour takes 45 s of game time.
    const cupcake::Choice choice;  // the second bottle, the third cup, the third cream
    const cupcake::Play play = cupcake::fromTitle(choice);
    const std::string scriptPath = dir.write("cupcake.script", play.text);
    RunResult r = runProgram({dovrinPath(), "--headless", "--size", "160x240", "--data", dir.file("data"), "--seed",
                              "3", "--script", scriptPath},
                             dir, 280, {"XDG_PICTURES_DIR=" + pictures, "HOME=" + dir.path()});
    if (r.exitCode != 0) {
        // Kept for a replay: dovrin --headless --script build/cupcake-run/cupcake.script
        std::filesystem::create_directories("cupcake-run");
        std::ofstream("cupcake-run/cupcake.script") << play.text;
        std::ofstream("cupcake-run/cupcake.log") << r.out;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    // The screens one after another, each step's voice and sounds, in the order they were played.
    EXPECT_EQ(cupcake::missingFrom(lines, play), "") << r.out;
    // The colour was piped into the cup: the piping counted one colour of one.
    for (const char* want : {"num 1 ====", "_colorIndex 1 ===="})
        EXPECT_GE(lineIndex(lines, want, lineIndex(lines, "======step name stepAddMix======")), 0) << want;
    const int sieve = lineIndex(lines, "Audio: effect sound/voice over1/Sieve the flour before using it.mp3");
    EXPECT_GT(sieve, lineIndex(lines, "======step name stepAddCornPowder======"));
    EXPECT_LT(sieve, lineIndex(lines, "======step name stepMix======"));

    // The cupcake record lives in memory only; what it leaves on disk is the decorated cupcake's
    // picture, saved by the decorating screen and eaten on the final screen.
    Picture cupcake, photo;
    const struct {
        std::string path;
        Picture* picture;
        int width, height;
    } files[] = {{dir.file("data") + "/share_dovrincupcake.png", &cupcake, 314, 321},
                 {pictures + "/Dovrin Food/photo_001.png", &photo, 640, 960}};
    for (const auto& f : files) {
        ASSERT_TRUE(readPng(f.path, *f.picture)) << f.path;
        EXPECT_EQ(f.picture->width, f.width) << f.path;
        EXPECT_EQ(f.picture->height, f.height) << f.path;
    }

    // The record's picks show: the saved picture holds the top of the cake under the third cream
    // (its yellow, not the pink or orange of the others) with the band of the chosen colour's
    // batter; on the photo of the final screen the cupcake stands in the third, green cup, not in
    // the red or blue ones.
    struct Colour {
        const char* what;
        int r, g, b;
    };
    const Colour cream3{"the third cream", 255, 239, 144}, cream1{"the first cream", 249, 152, 144},
        cream2{"the second cream", 255, 198, 115}, batter2{"the second bottle's baked batter", 158, 101, 25};
    EXPECT_GT(cupcake.count(cream3.r, cream3.g, cream3.b, 6), 3000) << cream3.what;
    for (const Colour& other : {cream1, cream2})
        EXPECT_LT(cupcake.count(other.r, other.g, other.b, 6), 300) << other.what;
    EXPECT_GT(cupcake.count(batter2.r, batter2.g, batter2.b, 6), 500) << batter2.what;
    const Colour cup3{"the third cup", 146, 220, 83}, cup1{"the first cup", 245, 111, 93},
        cup2{"the second cup", 54, 86, 245};
    EXPECT_GT(photo.count(cup3.r, cup3.g, cup3.b, 8), 15000) << cup3.what;
    for (const Colour& other : {cup1, cup2}) EXPECT_LT(photo.count(other.r, other.g, other.b, 8), 500) << other.what;
    // Nothing went outside the temp folder, and nothing else into the album.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures + "/Dovrin Food"),
                            std::filesystem::directory_iterator()),
              1);
}
