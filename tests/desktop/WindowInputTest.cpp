// The windowed program on a private X display: the mouse is the finger, Escape and Backspace are
// the back key and the only keys the game hears, arrows and W A S D tilt, F12 saves a screenshot,
// and a resized window shows the whole canvas centred and takes touches where it shows it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "DesktopRun.h"
#include "XSession.h"

using namespace desktop_test;

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(DesktopWindow, MouseAndKeysReachTheGame) {
    TempDir dir;
    XSession x(dir, 1024, 1280);
    if (!x.ok()) GTEST_SKIP() << x.why();

    // The run ends by itself once everything arrived.
    const std::string script = dir.write("w.script", R"(expect "Probe: touch ended 200.0 100.0" 15
expect "Probe: key released Back" 10
expect "Probe: key released Back" 10
expect "Probe: tilt -0.60 0.00 -0.80" 10
expect "Probe: tilt 0.00 0.60 -0.80" 10
expect "Screenshot: " 10
expect "Audio: pause all" 10
expect "Audio: resume all" 10
)");
    const std::string log = dir.file("run.log");
    Child program;
    ASSERT_TRUE(program.start({dovrinPath(), "--scene", "DesktopProbe", "--data", dir.file("data"), "--script", script},
                              dir.file("run.out"), log, {x.displayEnv()}));
    ASSERT_TRUE(waitForText(log, "Probe: ready", 15)) << readFile(log);
    ASSERT_TRUE(x.findWindow("Dovrin Desserts", 5)) << "no window titled \"Dovrin Desserts\"";

    // On a 1024 x 1280 screen the window is 768 x 1152, 1.2 pixels a point: window (120, 1032),
    // counted from the top, is design (100, 100).
    x.moveTo(120, 1032);  // a pointer comes to a place before it presses there
    pause(50);
    x.press(120, 1032);
    pause(50);
    x.moveTo(180, 1032);
    pause(50);
    x.moveTo(240, 1032);
    pause(50);
    x.release(240, 1032);
    // Keys the program has no use for go nowhere.
    for (unsigned long key : {XK_Return, XK_space, XK_Escape, XK_Tab, XK_BackSpace}) {
        x.key(key, true);
        x.key(key, false);
    }
    // Each tilt key is held until the game has seen the reading, and let go until it is level again
    // (counting from the level reading the game sees first).
    ASSERT_TRUE(waitForText(log, "Probe: tilt 0.00 0.00 -0.80", 10)) << readFile(log);
    const std::pair<unsigned long, const char*> tilts[] = {{XK_Left, "Probe: tilt -0.60 0.00 -0.80"},
                                                           {XK_w, "Probe: tilt 0.00 0.60 -0.80"}};
    int level = 1;
    for (const auto& [tiltKey, seen] : tilts) {
        x.key(tiltKey, true);
        EXPECT_TRUE(waitForText(log, seen, 10)) << seen;
        x.key(tiltKey, false);
        EXPECT_TRUE(waitForText(log, "Probe: tilt 0.00 0.00 -0.80", 10, ++level));
    }
    x.key(XK_F12, true);
    x.key(XK_F12, false);
    pause(100);
    // Losing the focus goes to the background, regaining it comes back.
    x.focus(false);
    pause(200);
    x.focus(true);

    bool timedOut = false;
    const int rc = program.wait(20, &timedOut);
    const std::string text = readFile(log);
    ASSERT_FALSE(timedOut) << text;
    EXPECT_EQ(rc, 0) << text;

    std::vector<std::string> lines;
    for (const std::string& l : splitLines(text))
        if (l.rfind("Probe: touch", 0) == 0 || l.rfind("Probe: key", 0) == 0 || l.rfind("Probe: tilt", 0) == 0)
            lines.push_back(l.substr(0, l.find(" frame ")));
    EXPECT_EQ(missingInOrder(lines, {"Probe: touch began 100.0 100.0", "Probe: touch moved 150.0 100.0",
                                     "Probe: touch moved 200.0 100.0", "Probe: touch ended 200.0 100.0",
                                     "Probe: key pressed Back", "Probe: key released Back", "Probe: key pressed Back",
                                     "Probe: key released Back", "Probe: tilt -0.60 0.00 -0.80",
                                     "Probe: tilt 0.00 0.00 -0.80", "Probe: tilt 0.00 0.60 -0.80"}),
              "")
        << text;
    // The tilt keys, F12 and the rest never reach the game as key presses.
    long keyLines = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Probe: key", 0) == 0;
    });
    EXPECT_EQ(keyLines, 4) << text;

    // F12's picture lands in the writable folder and shows the window's frame.
    const std::string marker = "Screenshot: " + dir.file("data") + "/screenshot-";
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string path = text.substr(at + 12, text.find('\n', at) - at - 12);
    Picture shot;
    ASSERT_TRUE(readPng(path, shot)) << path;
    EXPECT_EQ(shot.width, 768);
    EXPECT_EQ(shot.height, 1152);
    EXPECT_TRUE(shot.at(5, shot.height - 5, 220, 30, 30));  // the red mark, bottom-left
}

// After the window changes size the whole canvas is fitted into it again and centred, the rest
// black; what was on the screen is drawn there, and touches land on it there.
TEST(DesktopWindow, AResizedWindowShowsTheWholeCanvasCentredAndTakesTouchesThere) {
    TempDir dir;
    XSession x(dir, 1280, 1024);
    if (!x.ok()) GTEST_SKIP() << x.why();

    const std::string shot = dir.file("resized.png");
    const std::string script = dir.write("r.script", "expect \"Probe: touch ended 60.0 120.0\" 20\nscreenshot \"" +
                                                         shot + "\"\nexpect \"Screenshot: \" 5\n");
    const std::string log = dir.file("run.log");
    Child program;
    ASSERT_TRUE(program.start({dovrinPath(), "--scene", "DesktopProbe", "--size", "640x960", "--data", dir.file("data"),
                               "--script", script},
                              dir.file("run.out"), log, {x.displayEnv()}));
    ASSERT_TRUE(waitForText(log, "Probe: ready", 15)) << readFile(log);
    ASSERT_TRUE(x.findWindow("Dovrin Desserts", 5)) << "no window titled \"Dovrin Desserts\"";

    // 1000 x 800 fits the 640 x 960 screen at 5/6 pixel a point: 533 x 800 pixels, 233 from the left.
    x.resize(1000, 800);
    ASSERT_TRUE(waitForText(log, "Desktop: window 1000 x 800 pixels, the screen drawn at 233, 0, 533 x 800", 10))
        << readFile(log);
    x.moveTo(100, 400);  // beside the screen: not a touch
    x.press(100, 400);
    pause(50);
    x.release(100, 400);
    pause(50);
    x.moveTo(283, 700);  // window (283, 700) from the top-left is design (60, 120)
    x.press(283, 700);
    pause(50);
    x.release(283, 700);

    bool timedOut = false;
    const int rc = program.wait(20, &timedOut);
    const std::string text = readFile(log);
    ASSERT_FALSE(timedOut) << text;
    EXPECT_EQ(rc, 0) << text;
    std::vector<std::string> touches;
    for (const std::string& l : splitLines(text))
        if (l.rfind("Probe: touch", 0) == 0) touches.push_back(l.substr(0, l.find(" frame ")));
    EXPECT_EQ(touches, (std::vector<std::string>{"Probe: touch began 60.0 120.0", "Probe: touch ended 60.0 120.0"}))
        << text;

    Picture p;
    ASSERT_TRUE(readPng(shot, p)) << text;
    ASSERT_EQ(p.width, 1000);
    ASSERT_EQ(p.height, 800);
    auto at = [&](double designX, double designY) { return std::pair<int, int>(233 + designX * 5 / 6, 800 - designY * 5 / 6); };
    const auto [redX, redY] = at(40, 40);
    const auto [yellowX, yellowY] = at(600, 920);
    const auto [midX, midY] = at(320, 480);
    EXPECT_TRUE(p.at(redX, redY, 220, 30, 30)) << "the red mark at the canvas's bottom-left";
    EXPECT_TRUE(p.at(yellowX, yellowY, 240, 220, 40)) << "the yellow mark at its top-right";
    EXPECT_TRUE(p.at(midX, midY, 40, 160, 140)) << "the canvas in the middle";
    for (int bx : {5, 220, 780, 995}) EXPECT_TRUE(p.at(bx, 400, 0, 0, 0)) << "black beside the canvas at x " << bx;
}
