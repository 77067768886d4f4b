// The shaped button: a real finger on a 100 x 80 picture with an opaque left part, an alpha step
// around the threshold and a transparent right band; touches on transparent pixels and at the
// picture's edges pass to what lies below; a claimed touch clicks when it ends inside the box.
#include <string>

#include "engine/base/Ref.h"
#include "game/tools/SpareToolsFixture.h"
#include "tools/ShapeButton.h"

namespace eng {
namespace {

// Columns 0-59 opaque green, 60-69 alpha 51, 70-79 alpha 50, 80-99 transparent. A read past the end
// of a row would land on the next row's opaque first pixel.
Color4B shapePixel(int x, int) {
    if (x < 60) return Color4B(0, 200, 0, 255);
    if (x < 70) return Color4B(0, 200, 0, 51);
    if (x < 80) return Color4B(0, 200, 0, 50);
    return Color4B(0, 0, 0, 0);
}

class ShapeButtonTest : public SpareToolsTest {
protected:
    void SetUp() override {
        SpareToolsTest::SetUp();
        if (IsSkipped()) return;
        picture = writeFixturePicture("shape.png", 100, 80, shapePixel);
        addFloor();
        button = ShapeButton::create(picture);
        ASSERT_TRUE(button);
        button->setPosition(320, 480);  // the box runs from (270, 440) to (370, 520)
        button->clickCall = [this](ShapeButton* b) {
            ++clicks;
            EXPECT_EQ(b, button.get());
        };
        scene->addChild(button.get());
    }

    std::string picture;
    RefPtr<ShapeButton> button;
    int clicks = 0;
};

TEST_F(ShapeButtonTest, OnlyClearlyOpaquePixelsInsideThePictureAnswer) {
    struct Case {
        Point at;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {Point(300, 480), true, "opaque part"},
        {Point(360, 480), false, "transparent band inside the box"},
        {Point(345, 480), false, "alpha 50"},
        {Point(335, 480), true, "alpha 51"},
        {Point(270.5f, 440.5f), true, "last row, first column"},
        {Point(300, 440), false, "bottom edge: below the last row"},
        {Point(370, 480), false, "right edge: beyond the last column"},
        {Point(300, 520), true, "top edge: the first row"},
        {Point(300, 430), false, "below the box"},
    };
    for (const Case& c : cases) {
        const int floorBefore = floorTouches;
        host.touchBegin(0, c.at);
        host.touchEnd(0, c.at);
        EXPECT_EQ(floorTouches == floorBefore, c.hit) << c.what;
        EXPECT_EQ(button->isTouched(), c.hit) << c.what;
    }
    EXPECT_EQ(clicks, 4) << "each hit ended where it began, inside the box";
    EXPECT_EQ(button->getTouchedColor(), Color4B(0, 200, 0, 255));
}

TEST_F(ShapeButtonTest, AClaimedTouchClicksWhenItEndsAnywhereInTheBox) {
    host.touchBegin(0, Point(300, 480));
    host.touchMove(0, Point(360, 500));
    host.touchEnd(0, Point(360, 500));  // the transparent band, inside the box
    EXPECT_EQ(clicks, 1);

    host.touchBegin(0, Point(300, 480));
    host.touchMove(0, Point(300, 600));
    host.touchEnd(0, Point(300, 600));
    EXPECT_EQ(clicks, 1) << "ended outside the box";

    host.touchBegin(0, Point(360, 480));  // not claimed, so its end is not the button's
    host.touchEnd(0, Point(300, 480));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(floorTouches, 1);
}

TEST_F(ShapeButtonTest, TurnedScaledOrMissingPicturesNeverReadOutsideIt) {
    // Turned 45 degrees: the corners of its (larger) box lie outside the picture.
    button->setRotation(45.f);
    const Rect box = button->getBoundingBox();
    const Point corners[] = {Point(box.getMinX() + 0.5f, box.getMinY() + 0.5f),
                             Point(box.getMaxX() - 0.5f, box.getMaxY() - 0.5f),
                             Point(box.getMaxX(), box.getMinY())};
    for (const Point& p : corners) {
        host.touchBegin(0, p);
        host.touchEnd(0, p);
        EXPECT_FALSE(button->isTouched()) << p.x << "," << p.y;
    }
    host.tap(Point(300, 480));  // on the opaque part, turned
    EXPECT_TRUE(button->isTouched());

    // Scaled up: a point of the picture still reads its own pixel.
    button->setRotation(0.f);
    button->setScale(2.f);  // the box runs from x 220 to 420, the transparent band from 380
    host.tap(Point(400, 480));
    EXPECT_FALSE(button->isTouched());
    host.tap(Point(240, 480));
    EXPECT_TRUE(button->isTouched());

    // A picture that does not load: one log line, and nothing is ever hit.
    host.clearLog();
    RefPtr<ShapeButton> missing = ShapeButton::create("res/no/such/shape.png");
    ASSERT_TRUE(missing);
    missing->setPosition(100, 100);
    scene->addChild(missing.get());
    host.tap(Point(100, 100));
    EXPECT_FALSE(missing->isTouched());
    EXPECT_EQ(host.countLog("res/no/such/shape.png"), 1);
}

}  // namespace
}  // namespace eng
