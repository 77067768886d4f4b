// The whole slushy in the real program, headless, from a fresh installation's title screen: the
// story, the chooser, the ice, the blending, decorating, and the final screen drunk down, filled
// again, drunk at and photographed into the album.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"
#include "desktop/game/SlushyScript.h"

using namespace desktop_test;

TEST(SlushyRun, FromTheTitleScreenToThePhotoInTheAlbum) {
    TempDir dir;
    // Nothing of the run is written outside the temp folder: the album goes under its pictures
    // folder, and HOME points there too.
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    cupcake::Play play = cupcake::titleToChooser();
    play += slushy::fromChooser();
    // A screen of half the design width and height draws fast enough for the test time limit; the
    // touches are design points all the same.
    RunResult r = runProgram({dovrinPath(), "--headless", "--size", "320x480", "--data", dir.file("data"), "--seed",
                              "3", "--script", dir.write("slushy.script", play.text)},
                             dir, 280, {"XDG_PICTURES_DIR=" + pictures, "HOME=" + dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = r.outLines();
    EXPECT_TRUE(errorLines(lines).empty()) << joined(errorLines(lines));

    // The screens one after another, each step's voice and sounds, in the order they were played.
    EXPECT_EQ(missingInTurn(lines, play.expected), "") << r.out;
    EXPECT_EQ(lineIndex(lines, "Analytics: screen vrel1.0_core_dovrinslushy",
                        lineIndex(lines, "Analytics: screen vrel1.0_core_dovrinslushy") + 1),
              -1)
        << "the ice screen is the only slushy screen that reports itself";

    // The slushy record lives in memory only; what the line leaves on disk is the decorated cup's
    // picture, shown on the final screen, and the album photo.
    Picture cup, photo;
    ASSERT_TRUE(readPng(dir.file("data") + "/share_juice.png", cup)) << "the decorated picture";
    EXPECT_GT(cup.width, 100);
    const std::string album = pictures + "/Dovrin Food/photo_001.png";
    ASSERT_TRUE(readPng(album, photo)) << album;
    EXPECT_EQ(photo.width, 640) << "the photo is of the design size";
    EXPECT_EQ(photo.height, 960);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures + "/Dovrin Food"),
                            std::filesystem::directory_iterator()),
              1);
}
