// The dropper bottle: dragged onto its target it tips over, each tap is one drop, and after the last
// drop it tips back upright.
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "game/tools/MixBakeFixture.h"
#include "tools/TapDropNode.h"

namespace eng {
namespace {

const char* const kBottle = "res/cake_pop/step2_coloring/coloring_bottle/coloring_bottle1.png";

// Counts the bottle's four callbacks, which come in the order touch, ready, one drop per tap,
// finish. Checking the counters between waits shows when each stage happens as well as that it
// does.
class TapDropTest : public MixBakeTest {
protected:
    TapDropNode* addBottle() {
        TapDropNode* b = TapDropNode::create(kBottle);
        b->setPosition(origin);
        scene->addChild(b);
        b->dropperTouchCall = [this] { ++touches; };
        b->dropCall = [this] { ++drops; };
        b->dropReadyCall = [this] { ++ready; };
        b->dropFinishCall = [this] { ++finished; };
        // The target is handed over here, so a test that wants another one must change it before
        // calling addBottle.
        b->setPourWorldPoint(target);
        return b;
    }

    const Point origin{120, 200};
    Point target{400, 600};
    int touches = 0;
    int drops = 0;
    int ready = 0;
    int finished = 0;
};

TEST_F(TapDropTest, TheBottleTipsOverAtTheTargetDropsOncePerTapAndTipsBackAfterTheLast) {
    // With a count of 1 the first drop is also the last; 3 covers the taps in between.
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        touches = drops = ready = finished = 0;
        TapDropNode* bottle = addBottle();
        bottle->setDropStartedCount(count);

        host.touchBegin(0, origin);
        EXPECT_EQ(touches, 1);
        host.advance(0.35);
        EXPECT_FLOAT_EQ(bottle->getScale(), 1.2f);
        // Ten even moves of (27, 39) bring the finger to (390, 590), 10 points short of the target
        // on both axes.
        for (int i = 1; i <= 10; ++i) {
            host.step();
            host.touchMove(0, origin + (target - Point(10, 10) - origin) * (i / 10.f));
        }
        host.step();
        host.step();
        host.step();
        host.touchEnd(0, target - Point(10, 10));
        // The release was off the target, so the bottle has to glide the rest of the way. It is in
        // place after 0.34 s but not yet ready: tipping comes after the glide, and ready after the
        // tipping.
        host.advance(0.34);
        EXPECT_TRUE(at(bottle, target));
        EXPECT_EQ(ready, 0);
        host.advance(0.4);
        EXPECT_FLOAT_EQ(bottle->getRotation(), TapDropNode::kTippedDegree);
        EXPECT_EQ(ready, 1);
        EXPECT_FLOAT_EQ(bottle->getScale(), 1.f);

        // Taps once more than there are drops. For a count of 3 the drops go 1, 2, 3, 3.
        for (int tap = 1; tap <= count + 1; ++tap) {
            host.tap(target);
            host.step();
            EXPECT_EQ(drops, std::min(tap, count)) << "tap " << tap << ": none after the last drop";
        }
        // The tap component is gone after the last drop, while the bottle is still tipped, which
        // is why the extra tap did nothing.
        EXPECT_EQ(bottle->getTapComponent(), nullptr);
        host.advance(1.1);
        EXPECT_EQ(finished, 0);
        EXPECT_FLOAT_EQ(bottle->getRotation(), TapDropNode::kTippedDegree) << "a 1.2 s pause first";
        host.advance(0.35);
        EXPECT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(bottle->getRotation(), 0.f);
        EXPECT_TRUE(at(bottle, target)) << "it stays until the screen sends it back";

        bool back = false;
        bottle->backToOriginal([&] { back = true; });
        host.advance(0.85);
        EXPECT_TRUE(back);
        EXPECT_TRUE(at(bottle, origin));
        // Takes this bottle away so that the next round's bottle, placed at the same origin, does
        // not share its touches.
        bottle->removeFromParent();
    }
}

// Released at the trigger distance or further, the bottle glides back and can be dragged again.
TEST_F(TapDropTest, ADragReleasedSevenHundredOrMoreAwayGlidesBackWithoutTipping) {
    struct Case {
        float distance;
        bool arrives;
    };
    // The far corner makes room for the distances tested. From the default (400, 600) a release
    // 710 away would be at x -26, outside the window.
    target = Point(600, 900);
    // A vector of length 1, so multiplying by the distance gives exactly that distance: 690
    // releases at (186, 348) and 710 at (174, 332).
    const Point away(-0.6f, -0.8f);  // towards the bottle's corner
    for (const Case& c : {Case{690.f, true}, Case{710.f, false}}) {
        SCOPED_TRACE(c.distance);
        ready = 0;
        TapDropNode* bottle = addBottle();
        host.drag(origin, target + away * c.distance, 10);
        host.advance(0.8);
        EXPECT_EQ(ready, c.arrives ? 1 : 0);
        EXPECT_TRUE(at(bottle, c.arrives ? target : origin));
        EXPECT_FLOAT_EQ(bottle->getRotation(), c.arrives ? TapDropNode::kTippedDegree : 0.f);
        // ready is still 0 at this point, so the 1 below can come from the second drag alone.
        if (!c.arrives) {
            host.drag(origin, target, 10);
            host.advance(0.8);
            EXPECT_EQ(ready, 1) << "dragged again";
        }
        bottle->removeFromParent();
    }
}

}  // namespace
}  // namespace eng
