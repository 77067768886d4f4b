// The sticker drawing panel driven by a real finger: it holds every touch while it is up, draws in
// the chosen pencil's colour, clears, saves the drawing as a PNG with alpha into the writable folder
// (read back and compared) and removes itself whether the picture could be written or not; close
// flies the board away; the pad's stroke points.
#include <filesystem>
#include <string>

#include "component/makeComponent/basicComponent/ComponentCycleScroll.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/tools/SpareToolsFixture.h"
#include "tools/ScribbleSauce.h"
#include "tools/StickerDrawNode.h"

namespace eng {
namespace {

// The panel at (-160, 0): the board spans x 120-520, the pad (154, 246)-(478, 477).
const Point kPanelAt(-160, 0);
// The pad's lower left corner in world points, used to turn world positions into canvas pixels:
// world (200, 360) is pixel (46, 114) counted from the bottom.
const Point kPadOrigin(154, 246);

// The panel is held by reference here because it takes itself out of the scene when it is done,
// and the tests still read its canvas, parent and state after that.
class StickerDrawNodeTest : public SpareToolsTest {
protected:
    // May be called again within one test: the floor goes in once, so floorTouches has a single
    // counter however many panels are opened. Clearing the log at the end keeps lines of the
    // entrance or of an earlier panel out of later log checks.
    StickerDrawNode* openPanel(const std::string& saveName = StickerDrawNode::kDefaultSaveFileName) {
        if (!floorAdded) addFloor();
        floorAdded = true;
        panel = StickerDrawNode::create(saveName);
        EXPECT_TRUE(panel);
        panel->setPosition(kPanelAt);
        panel->saveDoneCall = [this] { ++saved; };
        panel->closeCall = [this] { ++closed; };
        scene->addChild(panel.get());
        host.advance(2.0);  // the entrance, and the pencils' 0.3 s rest after their nudge
        host.clearLog();
        return panel.get();
    }
    // Button tags start at 1 and the list at 0, so tag 1 is entry 0. This holds as long as the
    // panel lists its buttons in tag order.
    ui::Button* button(int tag) const { return panel->getButtons()[tag - 1]; }
    void press(int tag) { host.tap(centreOf(button(tag))); }
    // Taps pencil n in the pencil box; after the entrance pencils 5, 6, 1 and 2 are in sight.
    void pickPencil(int n) {
        // The item is looked up by tag because its place in the box depends on the scroll. A
        // pencil outside the board's 120-520 span fails here instead of sending a tap to something
        // else. A failed ASSERT leaves just this helper, so the calling test runs on.
        for (ui::Widget* item : panel->getPencilCarousel()->getItems())
            if (item->getTag() == n) {
                const Point at = item->convertToWorldSpaceAR(Point(0, 0));
                ASSERT_GT(at.x, 120.f) << "pencil " << n << " is out of sight";
                ASSERT_LT(at.x, 520.f) << "pencil " << n << " is out of sight";
                host.tap(at);
                return;
            }
        FAIL() << "no pencil " << n;
    }
    Pixels canvas() const { return readImage(panel->getPad()->getCanvas()); }
    // Counts a pixel with the slightest alpha, soft brush edges included, so 0 means a completely
    // clear canvas.
    static size_t painted(const Pixels& p) {
        return p.count([](const Color4B& c) { return c.a > 0; });
    }
    // A stroke across the pad at height y (world), left to right.
    void strokeAcross(float y) { host.drag(Point(200, y), Point(420, y), 10); }

    RefPtr<StickerDrawNode> panel;
    int saved = 0, closed = 0;
    bool floorAdded = false;
};

TEST_F(StickerDrawNodeTest, TheFingerDrawsInThePencilColourAndDeleteClears) {
    openPanel();
    EXPECT_FLOAT_EQ(panel->getBoard()->getScale(), 1.f);
    for (ui::Button* b : panel->getButtons()) EXPECT_FLOAT_EQ(b->getScale(), 1.f);
    EXPECT_TRUE(panel->getPencilBox()->isVisible());
    EXPECT_EQ(panel->getPencilBox()->getPosition(), Point(480, 142));

    // Both points lie beside the board, left of x 120 and right of x 520, so this shows the panel
    // holding touches over the whole screen and not just over its board.
    host.tap(Point(20, 900));
    host.tap(Point(600, 50));
    EXPECT_EQ(floorTouches, 0) << "nothing under the panel takes touches";

    // This stroke must come before the first pencil is picked, since a chosen pencil stays chosen,
    // even through delete.
    strokeAcross(360);
    EXPECT_EQ(painted(canvas()), 0u) << "no pencil chosen, nothing drawn";

    // Pencils are numbered from 1 and their colours from 0, so pencil 2 draws in colour entry 1.
    pickPencil(2);
    ASSERT_NE(panel->getPencil(), nullptr);
    EXPECT_TRUE(panel->getPad()->isDrawing());
    EXPECT_EQ(panel->getPad()->getDrawColor(), panel->getPencilColors()[1]);
    host.advance(0.5);
    EXPECT_EQ(panel->getPencil()->getPosition(), Point(650, 350)) << "the pencil comes in from the side";

    strokeAcross(360);
    Pixels p = canvas();
    const int row = 360 - static_cast<int>(kPadOrigin.y);
    const Color3B blue = panel->getPencilColors()[1];
    size_t onLine = 0;
    // Samples columns 46, 56 ... 256, which makes 22 points, and 21 of them must match, leaving
    // room for one miss. The expected colour borrows the sample's own alpha, so near judges red,
    // green and blue while alpha has its own limit of 200.
    for (int x = 200 - 154; x < 420 - 154; x += 10) {
        const Color4B c = p.atUp(x, row);
        onLine += c.a > 200 && near(c, Color4B(blue.r, blue.g, blue.b, c.a), 3);
    }
    EXPECT_GE(onLine, 21u) << "the stroke runs the whole way in the pencil's colour";
    // Row 154 is 40 pixels above the stroke, and column 20 on the next line is 26 pixels left of
    // its start at 46.
    EXPECT_EQ(p.atUp(100, row + 40).a, 0) << "nothing beside the stroke";
    EXPECT_EQ(p.atUp(20, row).a, 0) << "nothing before its start";
    EXPECT_EQ(panel->getPencil()->getPosition(), Point(420, 360)) << "the pencil follows the finger";
    EXPECT_TRUE(host.logContains("t->getLocation() 420.000000,360.000000"));

    press(StickerDrawNode::kButtonDelete);
    EXPECT_EQ(painted(canvas()), 0u);
    // No pencil is picked again before this stroke, so its colour must come from the choice made
    // before the delete. Column 150 and row 54 are world (304, 300), well inside the stroke.
    strokeAcross(300);
    p = canvas();
    const Color4B again = p.atUp(150, 300 - static_cast<int>(kPadOrigin.y));
    EXPECT_TRUE(near(again, Color4B(blue.r, blue.g, blue.b, again.a), 3)) << "delete keeps the pencil";

    // A number without a pencil is logged and leaves the colour in use as it was.
    panel->choosePencil(7);
    EXPECT_TRUE(host.logContains("StickerDrawNode: there is no pencil 7"));
    EXPECT_EQ(panel->getPad()->getDrawColor(), blue);
    EXPECT_EQ(saved + closed, 0);
}

TEST_F(StickerDrawNodeTest, OkSavesThePngWithAlphaAndThePanelGoesEvenWhenTheWriteFails) {
    struct Case {
        const char* name;
        bool written;
    };
    // The first name stays inside the writable folder. The second climbs out of it and must be
    // refused, which gives the failing write without touching file permissions.
    const Case cases[] = {{"sticker_drawing.png", true}, {"../outside.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a good first round the panel has already left the scene; this clears away one that
        // a failed check left standing before openPanel replaces the reference.
        if (panel) panel->removeFromParent();
        floorTouches = saved = closed = 0;
        openPanel(c.name);
        pickPencil(5);
        EXPECT_TRUE(panel->getPad()->isDrawing());
        strokeAcross(400);
        strokeAcross(280);
        // The reference picture has to be taken before OK is pressed, because the saved file and
        // the canvas after the delete tap are both compared with it.
        const Pixels drawn = canvas();
        ASSERT_GT(painted(drawn), 1000u);

        press(StickerDrawNode::kButtonOk);
        press(StickerDrawNode::kButtonDelete);  // inert once the panel leaves
        host.step();
        EXPECT_EQ(painted(canvas()), painted(drawn));
        const std::string path = host.writablePath() + c.name;
        EXPECT_EQ(FileUtils::fileExistsOnDisk(path), c.written);
        EXPECT_EQ(host.logContains("ScribbleSauce: the drawing could not be saved"), !c.written);
        if (c.written) {
            Image back;
            ASSERT_TRUE(back.load(path));
            EXPECT_TRUE(back.hasAlpha());
            // The size is that of the pad, 478 - 154 by 477 - 246. The whole area is compared, so
            // a flipped or shifted picture would show up as mismatches.
            const Pixels read = Pixels::fromImage(back);
            ASSERT_EQ(read.width, 324);
            ASSERT_EQ(read.height, 231);
            EXPECT_EQ(read.mismatchesUp(drawn, Rect(0, 0, 324, 231), 1), 0u);
            // Pixel (5, 5) is far from both strokes, which run along rows 154 and 34.
            EXPECT_EQ(read.atUp(5, 5).a, 0) << "undrawn pixels stay transparent";
        }

        host.advance(1.5);
        // Together with the checks below this brackets the removal: still in the scene after 1.5
        // s, gone 0.2 s later, and inactive from before it goes.
        EXPECT_EQ(panel->getParent(), scene) << "the board is still flying off";
        EXPECT_FALSE(panel->isActive());
        host.advance(0.2);
        EXPECT_EQ(panel->getParent(), nullptr);
        // A failed write still removes the panel but does not report a save, and leaving through
        // OK does not count as a close in either case.
        EXPECT_EQ(saved, c.written ? 1 : 0);
        EXPECT_EQ(closed, 0);
        host.tap(Point(20, 900));
        EXPECT_EQ(floorTouches, 1) << "the screen takes touches again";
    }
}

TEST_F(StickerDrawNodeTest, CloseFliesTheBoardOffAndLeavesTheButtonsDead) {
    struct Case {
        const char* name;
        float flyY;
    };
    // The save name also decides how far the board flies: from its resting y of 366 it ends at 206
    // for the first name and at 406 for the second.
    const Case cases[] = {{"sticker_drawing.png", -160.f}, {"paint_lunchbox.png", 40.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (panel) panel->removeFromParent();
        saved = closed = 0;
        openPanel(c.name);
        Point boardAtClose;
        // Replaces the counter set by openPanel in order to catch the board's position at the
        // moment of the call. The callback runs while the panel is still in the scene, and the
        // removal follows.
        panel->closeCall = [&] {
            ++closed;
            boardAtClose = panel->getBoard()->getPosition();
            EXPECT_EQ(panel->getParent(), scene);
        };
        pickPencil(1);
        press(StickerDrawNode::kButtonClose);
        // These four states change with the press itself, before the board has finished moving, so
        // nothing can be drawn or picked during the flight.
        EXPECT_FALSE(panel->getPencilBox()->isVisible());
        EXPECT_FALSE(panel->getPencil()->isVisible());
        EXPECT_FALSE(panel->getPad()->isDrawing());
        EXPECT_TRUE(panel->getPencilCarousel()->getIgnoreAllTouch());
        press(StickerDrawNode::kButtonOk);  // dead now
        // The close is reported between 1.0 s and 1.15 s of waiting, not at the press.
        host.advance(1.0);
        EXPECT_EQ(closed, 0);
        host.advance(0.15);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(boardAtClose, Point(460, 366 + c.flyY));
        EXPECT_EQ(panel->getParent(), nullptr);
        // The extra second gives a save started by the dead OK button time to show up before the
        // counter and the file are checked.
        host.advance(1.0);
        EXPECT_EQ(saved, 0);
        EXPECT_FALSE(FileUtils::fileExistsOnDisk(host.writablePath() + c.name));
    }
}

TEST_F(StickerDrawNodeTest, ThePadStrokesEveryTwoPointsAndLeavesTheEndToTheNextMove) {
    RefPtr<ScribbleSauce> pad = ScribbleSauce::create(Size(100, 100));
    struct Case {
        Point to;
        size_t points;
    };
    // The expected counts are the distance over a step of 2, rounded half up: 0.9 gives 0, 1 gives
    // 1, 5 gives 3 and 6.5 gives 3. The last case runs straight down, so the count depends on
    // length and not on direction.
    const Case cases[] = {{Point(0.9f, 0), 0}, {Point(1, 0), 1}, {Point(4, 0), 2}, {Point(5, 0), 3}, {Point(0, -6.5f), 3}};
    for (const Case& c : cases) {
        const auto points = pad->interpolate(Point(0, 0), c.to, ScribbleSauce::kStrokeStep);
        EXPECT_EQ(points.size(), c.points) << c.to.x << "," << c.to.y;
        if (!points.empty()) {
            EXPECT_EQ(points[0], Point(0, 0));
        }
    }
    // A distance of 5 gives the points at x 10, 12 and 14. The end at 15 is left out, so the next
    // move, starting there, does not paint it twice.
    const auto five = pad->interpolate(Point(10, 10), Point(15, 10), 2.f);
    ASSERT_EQ(five.size(), 3u);
    EXPECT_EQ(five[2], Point(14, 10));

    // A touch start paints only with the touch-begin flag; a switched-off pad claims nothing.
    pad->setPosition(100, 100);
    // interpolate needs no scene, but touches reach the pad just when it is part of the running
    // one. With the pad at (100, 100), the taps at (150, 150) land on canvas pixel (50, 50).
    scene->addChild(pad.get());
    pad->setBrush(Sprite::create("res/hole_stencilsamllpen.png"));
    pad->setDrawing(true);
    host.tap(Point(150, 150));
    // A tap has no move, so without the touch-begin flag it leaves no mark even though drawing is
    // on.
    EXPECT_EQ(painted(readImage(pad->getCanvas())), 0u);
    pad->setTouchBeginEnable(true);
    host.tap(Point(150, 150));
    EXPECT_GT(readImage(pad->getCanvas()).atUp(50, 50).a, 200);
    int reports = 0;
    pad->scribbleTouchCall = [&](Touch*, ScribbleSauce::touchType) { ++reports; };
    pad->setEnabel(false);
    host.tap(Point(150, 150));
    EXPECT_EQ(reports, 0);
    // Clearing works while the pad is switched off, and the mark from the earlier tap is what it
    // has to remove.
    pad->reset();
    EXPECT_EQ(painted(readImage(pad->getCanvas())), 0u);
}

}  // namespace
}  // namespace eng
