// The butter plate and the chocolate bar: used up tap by tap, one picture of the series per tap,
// hidden after the last, the callback after every tap; checked on real pixels.
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "engine/render/Sprite.h"
#include "game/tools/DragToolFixture.h"
#include "tools/ButterNode.h"

namespace eng {
namespace {

// Taps a butter or chocolate node until it is used up, checking after each tap the picture drawn,
// the shake and the callback. The node is either dragged to a pour point first, which is what
// turns its taps on, or given a click callback and tapped where it lies. Most tests use a series
// of coloured pictures, so a probed pixel tells which number is showing; the last one runs the
// game's own pictures and compares whole frames.
const Point kHome(150, 150);
const Point kBowlPoint(420, 820);  // about 720 from home: out of reach until dragged

// The index is the picture's number in its series, so kColours[n] is what pattern n.png looks like
// on screen. The colours must stay far apart, as one check uses a tolerance of 40.
const Color4B kColours[] = {Color4B(230, 40, 40, 255), Color4B(40, 200, 60, 255), Color4B(40, 60, 230, 255),
                            Color4B(240, 220, 40, 255), Color4B(220, 40, 220, 255)};

class ButterNodeTest : public DragToolTest {
protected:
    void SetUp() override {
        // The context is made before the base set-up, and a failure here ends SetUp() and keeps
        // the test body from running.
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        DragToolTest::SetUp();
    }
    // pattern%d.png for 0..4, each in its own colour.
    void writeSeries(const std::string& pattern) {
        // All five pictures are written even for a range that starts at 1. A node that wrongly
        // began at 0 would then load a real picture and be caught by its colour.
        for (int i = 0; i <= 4; ++i) picture(pattern + std::to_string(i) + ".png", 120, 80, kColours[i]);
    }
    // The range holds the first and last picture numbers, both included: Vec2(1, 4) gives four
    // pictures and so four taps.
    ButterNode* addSeries(const std::string& pattern, const Vec2& range) {
        writeSeries(pattern);
        ButterNode* node = ButterNode::createPicChange(pattern + "%d.png", range);
        node->setPosition(kHome);
        scene->addChild(node);
        return node;
    }
    Color4B colourAt(const Point& p) {
        host.step();
        return testing::readFrame().probe(p);
    }
};

TEST_F(ButterNodeTest, UsedUpTapByTapThenHiddenAndDeaf) {
    struct Case {
        const char* what;
        const char* pattern;
        Vec2 range;
        bool dragged;  // onto the bowl first, as the batter scene does; else tapped in place
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"butter dragged onto the bowl", "butter", Vec2(0, 4), true, {0, 1, 2, 3, 4}},
        {"chocolate bar tapped in place", "chunk", Vec2(1, 4), false, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one scene, so the earlier node and floor go first; otherwise they could
        // still take touches or be seen by the probe. The events and the floor's counter start
        // afresh for the same reason.
        scene->removeAllChildren();
        events.clear();
        floorTouches = 0;
        addFloor();
        ButterNode* node = addSeries(c.pattern, c.range);
        Point at = kHome;
        if (c.dragged) {
            node->arrivedCall = mark("arrived");
            node->setPourWorldPoint(kBowlPoint, mark("tap"));
            host.tap(kHome);
            host.advance(0.4);
            EXPECT_TRUE(events.empty()) << "no taps before the butter has arrived";
            // The drag ends 100 below the pour point and the node covers the rest itself. That is
            // why the taps below aim at kBowlPoint and not at the place of release.
            dragTool(node, kBowlPoint + Point(0, -100));
            host.advance(0.35);
            EXPECT_EQ(events, std::vector<std::string>{"arrived"});
            // The arrival is dropped from the list so that only taps are left to count.
            events.clear();
            at = kBowlPoint;
        } else {
            node->setClickCall(mark("tap"));
        }
        ASSERT_NE(node->getTapComponent(), nullptr);
        EXPECT_EQ(node->getTapComponent()->getOwner(), node->getPicture()) << "the taps sit on the picture";
        EXPECT_TRUE(testing::near(colourAt(at), kColours[c.shown[0]], 3));

        const int taps = static_cast<int>(c.shown.size());
        for (int k = 1; k <= taps; ++k) {
            SCOPED_TRACE(k);
            host.tap(at);
            // The tap is watched in two parts: at 0.1 s the picture is off its place in the shake,
            // and at 0.35 s it is back at the node's origin. Probing earlier could miss the
            // picture because of the shake.
            host.advance(0.1);
            EXPECT_NE(node->getPicture()->getPosition(), Point()) << "each tap shakes the picture";
            host.advance(0.25);
            EXPECT_EQ(count("tap"), k) << "the callback runs after every tap, the hiding one too";
            EXPECT_NEAR(node->getPicture()->getPosition().distance(Point()), 0.f, 1e-3);
            // The k-th tap puts up shown[k], and the last tap has no next picture. For the butter,
            // taps 1 to 4 show pictures 1 to 4 and the fifth hides it; shown[5] would be past the
            // end of the list.
            if (k < taps) {
                EXPECT_TRUE(testing::near(colourAt(at), kColours[c.shown[k]], 3));
            } else {
                EXPECT_FALSE(node->getPicture()->isVisible());
                // The tolerance is wider here than the 3 used above, because the check is that
                // nothing even close to the last colour is left.
                EXPECT_FALSE(testing::near(colourAt(at), kColours[c.shown.back()], 40));
            }
        }
        EXPECT_EQ(floorTouches, 0) << "the picture took every tap while shown";
        // The same place is tapped once more. The tap count must stay as it was and the floor must
        // get the touch, which shows that the hidden picture no longer swallows it.
        host.tap(at);
        host.advance(0.4);
        EXPECT_EQ(count("tap"), taps) << "no taps once hidden";
        EXPECT_EQ(floorTouches, 1) << "the hidden picture lets touches through";
    }
}

// The batter scene takes the butter off its plate inside the fifth tap's callback.
TEST_F(ButterNodeTest, RemovedByTheScreenInsideTheLastTap) {
    ButterNode* node = addSeries("butter", Vec2(0, 4));
    int taps = 0;
    // The node is taken out of the scene while its own tap handling is still running, so whatever
    // follows the callback has to cope with the node being gone from its parent. The fifth tap is
    // also the one that hides the picture.
    node->setClickCall([&] {
        if (++taps == 5) node->removeFromParent();
    });
    for (int k = 0; k < 5; ++k) {
        host.tap(kHome);
        host.advance(0.35);
    }
    EXPECT_EQ(taps, 5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A tap on the empty place shows that no listener of the removed node still answers.
    host.tap(kHome);
    host.advance(0.1);
    EXPECT_EQ(taps, 5);
}

TEST_F(ButterNodeTest, ADragOnThePictureIsNoTap) {
    ButterNode* node = addSeries("butter", Vec2(0, 4));
    node->setClickCall(mark("tap"));
    // The touch starts on the picture but travels 50 before it is let go, so it must not count as
    // a tap. No pour point is set here, and the node has to stay where it was.
    host.drag(kHome, kHome + Point(50, 0), 5);
    host.advance(0.4);
    EXPECT_EQ(count("tap"), 0);
    EXPECT_EQ(node->getPosition(), kHome) << "tapping does not move the node";
    EXPECT_TRUE(testing::near(colourAt(kHome), kColours[0], 3));
}

// A single picture (no series) shrinks at each tap and never hides; nothing holds the scale at 0.
TEST_F(ButterNodeTest, ASinglePictureShrinksPerTapPastZero) {
    ButterNode* node = ButterNode::create(picture("block.png", 120, 80, kColours[0]));
    ASSERT_NE(node, nullptr);
    node->setPosition(kHome);
    scene->addChild(node);
    node->setClickCall(mark("tap"));
    // Each tap takes 0.15 off the scale, so six taps leave 0.1 and the seventh gives -0.05. Seven
    // is the first count that goes past zero.
    for (int k = 1; k <= 7; ++k) {
        host.tap(kHome);
        host.advance(0.35);
        EXPECT_NEAR(node->getPicture()->getScale(), 1.0f - 0.15f * k, 1e-4);
    }
    EXPECT_EQ(count("tap"), 7);
    EXPECT_TRUE(node->getPicture()->isVisible());
    // create() leaves the range at zero, which is how a single picture differs from a series made
    // by createPicChange().
    EXPECT_EQ(node->getPictureRange(), Vec2());
}

// The game's own pictures: the batter scene's butter on its plate, dragged above the bowl, and the
// dipping scene's chocolate bar tapped in place. Every tap changes what is drawn where the picture
// is, and after the last one nothing of it is left.
TEST_F(ButterNodeTest, TheGamesPicturesChangeTapByTapUntilNothingIsLeft) {
    ASSERT_TRUE(useContent()) << "generated content missing";
    struct Case {
        const char* what;
        const char* pattern;
        Vec2 range;
        bool onPlate;
        int taps;
    };
    const Case cases[] = {
        {"butter", "res/cake_pop/step1_make/butter%d.png", Vec2(0, 4), true, 5},
        {"chocolate 3", "res/cake_pop/step7_chocolate/chunk/chocolate3_chunk%d.png", Vec2(1, 4), false, 4},
    };
    const Point bowlPoint(320, 560);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        events.clear();
        // The log is cleared for each case so that the two log checks at the end speak of this
        // node's pictures only.
        host.clearLog();
        ButterNode* node = ButterNode::createPicChange(c.pattern, c.range);
        Point at(320, 794);
        if (c.onPlate) {
            Sprite* plate = Sprite::create("res/cake_pop/step1_make/butter_plate.png");
            plate->setPosition(Point(537, 711));
            scene->addChild(plate, 11);
            // The position is in the plate's own coordinates, whose origin is its lower left
            // corner, so half the plate's size puts the butter in its middle. The pour point is in
            // world coordinates, and the arrival is measured against that.
            node->setPosition(Point(plate->getContentSize().width * 0.5f, plate->getContentSize().height * 0.5f));
            plate->addChild(node);
            node->setPourWorldPoint(bowlPoint, mark("tap"));
            // Let go 40 across and 60 up, about 72 away, the butter must still end on the pour
            // point itself, since the area compared below is centred there.
            dragTool(node, bowlPoint + Point(40, 60));
            host.advance(0.4);
            ASSERT_NEAR(distance(node, bowlPoint), 0.f, 1e-3);
            at = bowlPoint;
        } else {
            node->setPosition(at);
            scene->addChild(node, 10);
            node->setClickCall(mark("tap"));
        }
        const Size size = node->getContentSize();
        ASSERT_GT(size.width, 0.f);
        const Rect area(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
        // A pixel counts as drawn when it is not fully transparent and at least one colour channel
        // is above 8, so an empty black background does not count.
        const auto drawn = [](const Color4B& p) { return p.a > 0 && (p.r > 8 || p.g > 8 || p.b > 8); };
        host.step();
        Pixels before = testing::readFrame();
        // At least a quarter of the picture's box must be drawn at the start. Without this the
        // final count of zero could pass for a picture that never appeared.
        EXPECT_GT(before.countUp(area, drawn), size.width * size.height / 4);
        for (int k = 1; k <= c.taps; ++k) {
            SCOPED_TRACE(k);
            host.tap(at);
            // The wait outlasts the shake, so the frames differ because the picture changed and
            // not because it was caught off its place.
            host.advance(0.35);
            Pixels after = testing::readFrame();
            EXPECT_GT(after.mismatchesUp(before, area, 8), 50u) << "the tap changed the picture";
            // Each frame becomes the reference for the next tap, so every tap has to change
            // something by itself. After the loop, before holds the frame that follows the last
            // tap, and that is the one checked for being empty.
            before = after;
        }
        EXPECT_EQ(before.countUp(area, drawn), 0u) << "used up";
        EXPECT_EQ(count("tap"), c.taps);
        EXPECT_EQ(host.countLog("ButterNode"), 0);
        EXPECT_FALSE(host.logContains("picture:")) << "every picture of the series loads";
    }
}

}  // namespace
}  // namespace eng
