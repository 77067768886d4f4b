// Real pixels: the headless screenshot at several screen sizes, and the window under a virtual X
// display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DesktopRun.h"

using namespace desktop_test;

namespace {

// The probe's colours.
constexpr int kWindow[3] = {20, 30, 90};
constexpr int kCanvas[3] = {40, 160, 140};
constexpr int kRed[3] = {220, 30, 30};
constexpr int kYellow[3] = {240, 220, 40};

bool isColour(const Picture& p, double x, double y, const int c[3]) {
    return p.at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c[0], c[1], c[2]);
}

}  // namespace

// The canvas is scaled by s = min(W / 640, H / 960) and centred; the PNG is top row first.
TEST(DesktopScreen, ScreenshotIsTheLastFrameAtTheScreenSize) {
    struct SizeCase {
        int w, h;
    };
    for (SizeCase c : {SizeCase{640, 960}, SizeCase{720, 960}, SizeCase{640, 1136}, SizeCase{1280, 1920},
                       SizeCase{480, 960}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TempDir dir;
        const std::string shot = dir.file("last.png");
        RunResult r = runHeadless({"--scene", "DesktopProbe", "--size", std::to_string(c.w) + "x" + std::to_string(c.h),
                                   "--seconds", "0.1", "--screenshot", shot},
                                  dir);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Picture p;
        ASSERT_TRUE(readPng(shot, p));
        ASSERT_EQ(p.width, c.w);
        ASSERT_EQ(p.height, c.h);

        const double s = std::min(c.w / 640.0, c.h / 960.0);
        const double dx = (c.w / s - 640) / 2, dy = (c.h / s - 960) / 2;
        auto px = [&](double x) { return (dx + x) * s; };
        auto py = [&](double y) { return c.h - (dy + y) * s; };
        EXPECT_TRUE(isColour(p, px(40), py(40), kRed));         // bottom-left mark
        EXPECT_TRUE(isColour(p, px(600), py(920), kYellow));    // top-right mark
        EXPECT_TRUE(isColour(p, px(320), py(480), kCanvas));
        EXPECT_TRUE(isColour(p, px(120), py(40), kCanvas));     // just right of the red mark
        if (dx > 1) {
            EXPECT_TRUE(isColour(p, px(-dx / 2), py(480), kWindow));
        }
        if (dy > 1) {
            EXPECT_TRUE(isColour(p, px(320), py(-dy / 2), kWindow));
        }
    }
}

// The windowed program under Xvfb: a dump of the X screen shows the probe screen, the right way up,
// and the program's own screenshot of its window is the same picture.
TEST(DesktopScreen, WindowUnderXvfbShowsTheGame) {
    if (!programExists("xvfb-run") || !programExists("xwd")) GTEST_SKIP() << "xvfb-run or xwd is not installed";
    TempDir dir;
    const std::string dump = dir.file("screen.xwd"), shot = dir.file("window.png"), log = dir.file("run.log");
    const std::string shell =
        "\"$0\" --scene DesktopProbe --data \"$1\" --screenshot \"$2\" --script \"$3\" >\"$4\" 2>&1 & pid=$!;"
        " for i in $(seq 150); do grep -q 'Probe: ready' \"$4\" && break; sleep 0.1; done; sleep 0.5;"
        " xwd -root -silent >\"$5\"; wait $pid";
    // The script keeps the program up until the dump is taken, then lets it stop by itself.
    const std::string script = dir.write("w.script", "wait 4\n");
    RunResult r = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1024x1280x24", "sh", "-c", shell, dovrinPath(),
                              dir.file("data"), shot, script, log, dump},
                             dir, 25.0);
    ASSERT_FALSE(r.timedOut) << r.err;
    EXPECT_EQ(r.exitCode, 0) << readFile(log) << r.err;

    Picture screen;
    std::string why;
    ASSERT_TRUE(readXwd(dump, screen, &why)) << why << "\n" << r.err;
    const long total = static_cast<long>(screen.width) * screen.height;
    const long canvas = screen.count(kCanvas[0], kCanvas[1], kCanvas[2]);
    EXPECT_GT(canvas, total / 4) << "the window does not show the canvas";
    double rx = 0, ry = 0, yx = 0, yy = 0;
    ASSERT_TRUE(screen.centroid(kRed[0], kRed[1], kRed[2], rx, ry)) << "no red mark on screen";
    ASSERT_TRUE(screen.centroid(kYellow[0], kYellow[1], kYellow[2], yx, yy)) << "no yellow mark on screen";
    EXPECT_LT(rx, yx) << "the red mark should be left of the yellow one";
    EXPECT_GT(ry, yy) << "the red mark should be below the yellow one";

    Picture own;
    ASSERT_TRUE(readPng(shot, own)) << "the windowed run saved no screenshot";
    EXPECT_GT(own.count(kCanvas[0], kCanvas[1], kCanvas[2]), static_cast<long>(own.width) * own.height / 2);
    EXPECT_TRUE(own.at(5, own.height - 5, kRed[0], kRed[1], kRed[2]));
}
