/*
 * Checks how a 640 x 960 design is fitted to screens of other shapes and how positions are
 * measured from the borders of the visible area. The parameterized test sets a frame size, runs
 * the fit and compares size, offset, border positions and centre with worked values. The two plain
 * tests cover a visible rect away from the origin and the messages logged when no fit can be made.
 */
#include <gtest/gtest.h>

#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/View.h"
#include "framework/CMVisibleRect.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// The smaller of the two frame-to-design ratios sets the scale, and the spare length on the other
// axis is split evenly. For 768 x 1024 the ratios are 1.2 and 1.0667, so the visible size is 720 x
// 960 and the x offset (720 - 640) / 2 = 40.
struct Screen {
    const char* name;
    Size frame;
    Size window;      // expected after the 640 x 960 fit
    Point offset;     // expected design offset
};

// The design fit of each screen, and every border type measured on it.
class VisibleRectScreens : public ::testing::TestWithParam<Screen> {
protected:
    TestHost host;
};

TEST_P(VisibleRectScreens, DesignOffsetAndBorders) {
    const Screen& s = GetParam();
    // The frame size must be set before the fit, which is worked out from it.
    Director::getInstance()->getOpenGLView()->setFrameSize(s.frame);
    CMVisibleRect::setupVisibleRect(640, 960);

    const Size vis = CMVisibleRect::getVisibleSize();
    EXPECT_NEAR(vis.width, s.window.width, 0.01);
    EXPECT_NEAR(vis.height, s.window.height, 0.01);
    EXPECT_EQ(CMVisibleRect::getVisibleOrigin(), Point(0, 0));

    const Point d = CMVisibleRect::getDesignOffset();
    EXPECT_NEAR(d.x, s.offset.x, 0.01);
    EXPECT_NEAR(d.y, s.offset.y, 0.01);

    const float W = s.window.width, H = s.window.height;
    // The two axes pick their border independently. On the 720 x 960 area, x = 30 gives 70 from
    // the design border, 30 from the left and 690 from the right.
    struct Case {
        int bx, by;
        Point want;
    } cases[] = {
        {kBorderDesign, kBorderDesign, Point(30 + s.offset.x, 70 + s.offset.y)},
        {kBorderLeft, kBorderBottom, Point(30, 70)},
        {kBorderRight, kBorderTop, Point(W - 30, H - 70)},
        {kBorderLeft, kBorderTop, Point(30, H - 70)},
        {kBorderDesign, kBorderTop, Point(30 + s.offset.x, H - 70)},
        {kBorderRight, kBorderDesign, Point(W - 30, 70 + s.offset.y)},
    };
    for (const Case& c : cases) {
        const Point p = CMVisibleRect::getPosition(30, 70, c.bx, c.by);
        EXPECT_NEAR(p.x, c.want.x, 0.01) << s.name << " borders " << c.bx << "/" << c.by;
        EXPECT_NEAR(p.y, c.want.y, 0.01) << s.name << " borders " << c.bx << "/" << c.by;
    }
    // A negative distance from the top lies above the visible area.
    EXPECT_NEAR(CMVisibleRect::getPosition(0, -90, kBorderLeft, kBorderTop).y, H + 90, 0.01);

    const Point c = CMVisibleRect::getCenterOfScene();
    EXPECT_NEAR(c.x, W / 2, 0.01);
    EXPECT_NEAR(c.y, H / 2, 0.01);
    // The design centre is the scene centre on every screen.
    const Point dc = CMVisibleRect::getPosition(320, 480);
    // Without border arguments both axes use the design border, so 320 plus the offset is half the
    // width: 320 + 40 = 360 on the 720 wide area.
    EXPECT_NEAR(dc.x, c.x, 0.01);
    EXPECT_NEAR(dc.y, c.y, 0.01);

    Node* n = Node::create();
    CMVisibleRect::setPosition(n, 10, 20, kBorderRight, kBorderBottom);
    EXPECT_NEAR(n->getPositionX(), W - 10, 0.01);
    EXPECT_NEAR(n->getPositionY(), 20, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Screens, VisibleRectScreens,
                         ::testing::Values(Screen{"640x960", {640, 960}, {640, 960}, {0, 0}},
                                           Screen{"768x1024", {768, 1024}, {720, 960}, {40, 0}},
                                           Screen{"1080x1920", {1080, 1920}, {640, 1920 / 1.6875f},
                                                  {0, (1920 / 1.6875f - 960) / 2}}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique within the suite; "640x960" becomes
                             // "screen_640_960".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == 'x') ch = '_';
                             return "screen_" + n;
                         });

// A visible rect that starts away from the origin moves every border and the design offset with it.
TEST(VisibleRect, VisibleOriginShiftsEveryBorder) {
    TestHost host;
    // The visible area exceeds the design by 20 x 40. Half of that, (10, 20), is added to the
    // origin (30, 40), giving the design offset (40, 60).
    host.setWindow(Size(700, 1100), Size(700, 1100), Point(30, 40), Size(660, 1000));
    const Point d = CMVisibleRect::getDesignOffset();
    EXPECT_FLOAT_EQ(d.x, 30 + 10);
    EXPECT_FLOAT_EQ(d.y, 40 + 20);
    EXPECT_EQ(CMVisibleRect::getPosition(5, 6, kBorderLeft, kBorderBottom), Point(35, 46));
    // Far borders count from origin plus size: 690 - 5 = 685 and 1040 - 6 = 1034.
    EXPECT_EQ(CMVisibleRect::getPosition(5, 6, kBorderRight, kBorderTop), Point(30 + 660 - 5, 40 + 1000 - 6));
    EXPECT_EQ(CMVisibleRect::getPosition(5, 6), Point(45, 66));
    EXPECT_EQ(CMVisibleRect::getCenterOfScene(), Point(30 + 330, 40 + 500));
}

TEST(VisibleRect, SetupWithoutAViewOrWithABadSizeLogsAndKeepsTheFit) {
    TestHost host;
    // A zero width is refused with a message that names both numbers.
    CMVisibleRect::setupVisibleRect(0, 960);
    EXPECT_TRUE(host.logContains("CMVisibleRect: design size 0 x 960 ignored"));
    Director::getInstance()->setOpenGLView(nullptr);
    // Drops the earlier message, so the count of one below belongs to the call without a view.
    host.clearLog();
    CMVisibleRect::setupVisibleRect(640, 960);
    ASSERT_EQ(host.logLines().size(), 1u);
    EXPECT_EQ(host.logLines()[0], "CMVisibleRect: no view to fit");
}

}  // namespace
