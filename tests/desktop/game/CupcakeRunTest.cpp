// The whole cupcake in the real program, headless, from a fresh installation's title screen: the
// story, the chooser, the batter, two colours mixed and piped into the third cup, baking, cream and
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

TEST(CupcakeRun, FromTheTitleScreenToThePhotoInTheAlbum) {
    TempDir dir;
    // Nothing of the run is written outside the temp folder: the album goes under its pictures
    // folder, and HOME points there too.
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    const cupcake::Choice choice;  // colours 2 then 9, the third cup, the third cream
    const cupcake::Play play = cupcake::fromTitle(choice, dir.path());
    const std::string scriptPath = dir.write("cupcake.script", play.text);
    RunResult r = runProgram({dovrinPath(), "--headless", "--data", dir.file("data"), "--seed", "3", "--script",
                              scriptPath},
                             dir, 110, {"XDG_PICTURES_DIR=" + pictures, "HOME=" + dir.path()});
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
    EXPECT_EQ(missingInOrder(lines, play.expected), "") << r.out;
    // Each colour was piped into the cup: the piping counted one colour, then two, of two.
    for (const char* want : {"num 2 ====", "_colorIndex 1 ====", "_colorIndex 2 ===="})
        EXPECT_GE(lineIndex(lines, want, lineIndex(lines, "======step name stepAddMix======")), 0) << want;
    EXPECT_EQ(lineIndex(lines, "Audio: effect sound/voice over1/Sieve the flour before using it.mp3",
                        lineIndex(lines, "Sieve the flour before using it.mp3") + 1),
              -1)
        << "the sieve voice plays in the first batter only";

    // The cupcake record lives in memory only; what it leaves on disk is the decorated cupcake's
    // picture, saved by the decorating screen and eaten on the final screen.
    Picture cupcake, photo, decorated, eaten;
    ASSERT_TRUE(readPng(dir.file("data") + "/share_dovrincupcake.png", cupcake)) << "the decorated picture";
    EXPECT_EQ(cupcake.width, 314);
    EXPECT_EQ(cupcake.height, 321);
    const std::string album = pictures + "/Dovrin Food/photo_001.png";
    ASSERT_TRUE(readPng(album, photo)) << album;
    EXPECT_EQ(photo.width, 640);
    EXPECT_EQ(photo.height, 960);
    ASSERT_TRUE(readPng(dir.file("decorated.png"), decorated));
    ASSERT_TRUE(readPng(dir.file("eaten.png"), eaten));
    // Nothing went outside the temp folder, and nothing else into the album.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures + "/Dovrin Food"),
                            std::filesystem::directory_iterator()),
              1);
}
