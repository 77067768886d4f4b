// The liquid bottle through real touches and tilts: the lid lifted off by the first touch, the
// drag onto the pour point, the tilt or a touch ending the pour, the swing to the pouring angle,
// the sinking liquid, the quick tap that beats the lid, and the way home.
#include "engine/render/Sprite.h"
#include "game/tools/ToolBaseFixture.h"
#include "tools/LiquidNode.h"

namespace eng {
namespace {

// Takes a LiquidNode from its first touch to the end of its pour and back home, with simulated
// fingers and tilts on a stepped clock. The bottle helper wires its callbacks to add names to the
// shared events list, where "touched" is the start of a drag, "ready" the arrival at the pour
// point and "pour" the end of the swing to the pouring angle. That list gives the order of the
// stages, while rotation, scale, shadow and liquid height are read between steps. The last test
// draws a real frame and probes its pixels.
const Point kHome(160, 300);
const Point kTarget(480, 700);

class LiquidNodeTest : public ToolBaseTest {
protected:
    // Home and target lie about 512 points apart, so with the default trigger of 700 even a
    // release at home sends the bottle to the pour point. A test that wants it to stay passes a
    // smaller trigger.
    LiquidNode* bottle(bool withMask = true, bool withLid = true, float trigger = 700.f) {
        LiquidNode* b = LiquidNode::create(picture("body.png", 80, 160, Color4B(0, 0, 255, 255)),
                                           picture("front.png", 80, 40, Color4B(0, 255, 0, 255)),
                                           withMask ? picture("mask.png", 60, 120, Color4B(255, 255, 255, 255)) : "",
                                           picture("milk.png", 60, 120, Color4B(255, 255, 255, 255)),
                                           picture("shadow.png", 100, 20, Color4B(0, 0, 0, 128)),
                                           withLid ? picture("lid.png", 40, 30) : "");
        b->setPosition(kHome);
        scene->addChild(b);
        b->dragBeganCall = mark("touched");
        b->pourBeganCall = mark("ready");
        // Set before setPourWorldPoint, because a distance changed after that call is not used for
        // the drag.
        b->setMoveToTargetTriggerDistance(trigger);
        b->setPourWorldPoint(kTarget, mark("pour"));
        return b;
    }
    // Dragged onto the pour point and arrived.
    void arrive(LiquidNode* b) {
        // Let go about 57 points short of the target, well inside the trigger, so the node's own
        // 0.3 s glide covers the rest.
        host.drag(TestHost::worldAnchor(b), kTarget - Point(40, 40), 10);
        host.advance(0.35);
    }
};

TEST_F(LiquidNodeTest, TheFirstTouchLiftsTheLidOffThenTheTiltPoursAndTheLiquidSinks) {
    LiquidNode* b = bottle();
    RefPtr<Sprite> lid(b->getLid());  // held to see that the bottle lets go of it
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(b->getLiquid(), nullptr);
    b->setLiquidPos(Point(0, -10));

    host.touchBegin(0, kHome);
    EXPECT_EQ(events, std::vector<std::string>{"touched"});
    host.advance(0.3);
    EXPECT_GT(lid->getPosition().y, 60.f) << "the lid rises first";
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f) << "the bottle lifts only when the lid is off";
    // The lid is gone 0.45 s after the touch. The lift of the bottle follows it, which is why
    // scale and shadow are read another 0.35 s later.
    host.advance(0.15);
    EXPECT_EQ(b->getLid(), nullptr);
    EXPECT_EQ(lid->getParent(), nullptr) << "the lid is discarded";
    host.advance(0.35);
    EXPECT_FLOAT_EQ(b->getScale(), 1.2f);
    EXPECT_FLOAT_EQ(b->getShadow()->getScaleX(), 0.f) << "the shadow narrows to nothing";
    EXPECT_FLOAT_EQ(b->getShadow()->getScaleY(), 1.f);

    // Ten moves of 32 by 40 points with a frame between them, so the drag arrives as a run of
    // moves and not as one jump.
    for (int i = 1; i <= 10; ++i) {
        host.step();
        host.touchMove(0, kHome + (kTarget - kHome) * (i / 10.f));
    }
    host.advance(0.05);
    host.touchEnd(0, kTarget);
    host.advance(0.35);
    // Arriving gives "ready" alone; "pour" has to wait for the tilt and the swing.
    EXPECT_EQ(events, (std::vector<std::string>{"touched", "ready"}));
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    ASSERT_TRUE(Accelerometer::isEnabled());

    // The tilt sets the angle at 90 degrees per unit: -0.3 gives -27, and -0.5 gives -45, which is
    // the limit that ends the tilting.
    tiltTo(-0.3);
    EXPECT_NEAR(rotation(b), -27.f, 0.01f);
    tiltTo(-0.5);
    EXPECT_FALSE(Accelerometer::isEnabled()) << "-45 reached";
    // The swing from -45 to -75 takes 0.5 s, so the callback is still missing at 0.45 s and there
    // at 0.55 s.
    host.advance(0.45);
    EXPECT_EQ(events.size(), 2u);
    host.advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"touched", "ready", "pour"}));
    EXPECT_FLOAT_EQ(rotation(b), -75.f);

    // The liquid sinks by 0.6 of its height over the 6 s, the pour having been called at its start.
    host.advance(3.0);
    // The mask is 120 high, so the whole way is 72 and half of it 36, starting from -10. The wide
    // tolerance covers the 0.05 s already run since the swing ended, worth 0.6 points.
    EXPECT_NEAR(b->getLiquid()->getPositionY(), -10.f - 36.f, 1.5f);
    host.advance(3.1);
    EXPECT_NEAR(b->getLiquid()->getPositionY(), -10.f - 72.f, 0.01f);
    EXPECT_EQ(count("pour"), 1);
}

TEST_F(LiquidNodeTest, ThePourEndsOnTheTiltAngleOrOnATouchAndSwingsToItsPouringSide) {
    struct Case {
        const char* what;
        float rotateDegree;
        float duration;
        bool withMask;
        double tilt;       // 0: a tap ends the pour
        // For the rows without a tilt this is 0, as the angle is read right after the finger
        // lifts, before the swing has moved the bottle.
        float tiltAngle;   // where the tilt stops the bottle
        float finalAngle;
    };
    // The tilts overshoot on purpose: -0.62 asks for -55.8 and is held at -55, 0.4 asks for 36 and
    // is held at 30. The sign of the set angle picks the final side, -75 or 110.
    const Case cases[] = {
        {"the default -45", -45, 6, true, -0.5, -45, -75},
        {"the blender jar's -55 and 12 s", -55, 12, true, -0.62, -55, -75},
        {"a positive angle pours to the other side", 30, 6, true, 0.4, 30, 110},
        {"a tap before any tilt", -45, 6, true, 0, 0, -75},
        {"without a mask there is no liquid", -45, 6, false, 0, 0, -75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts with an empty scene and list, so a bottle from the row before can
        // neither take the touches nor add events.
        scene->removeAllChildren();
        events.clear();
        LiquidNode* b = bottle(c.withMask, false);
        b->setRotateDegree(c.rotateDegree);
        b->setDuration(c.duration);
        EXPECT_EQ(b->getLiquid() != nullptr, c.withMask);
        arrive(b);
        ASSERT_EQ(events, (std::vector<std::string>{"touched", "ready"}));
        if (c.tilt != 0) {
            tiltTo(c.tilt);
        } else {
            host.touchBegin(0, TestHost::worldAnchor(b));
            host.advance(0.2);
            EXPECT_TRUE(Accelerometer::isEnabled()) << "the landing finger does not end it";
            host.touchEnd(0, TestHost::worldAnchor(b));
        }
        EXPECT_FLOAT_EQ(rotation(b), c.tiltAngle);
        EXPECT_FALSE(Accelerometer::isEnabled());
        // The swing lasts 0.5 s whether it starts from the tilt limit or from upright, so one wait
        // fits all the rows.
        host.advance(0.55);
        EXPECT_EQ(events.back(), "pour");
        EXPECT_FLOAT_EQ(rotation(b), c.finalAngle);
        if (c.withMask) {
            // The liquid moves for the set duration from the pour callback on and ends 72 below
            // its start, for 6 s and 12 s alike.
            host.advance(c.duration);
            EXPECT_NEAR(b->getLiquid()->getPositionY(), -72.f, 0.01f);
        }
    }
}

TEST_F(LiquidNodeTest, AQuickTapBeatsTheLidAndLeavesTheBottleLiftedUntilTheNextRelease) {
    // With a trigger of 100 the release at home, 512 points from the target, keeps the bottle at
    // home. The default 700 would send it off to pour.
    LiquidNode* b = bottle(true, true, 100.f);
    host.tap(kHome);
    host.advance(0.8);
    EXPECT_EQ(b->getLid(), nullptr);
    EXPECT_FLOAT_EQ(b->getScale(), 1.2f) << "the shrink of the release ran before the lift";
    EXPECT_FLOAT_EQ(b->getShadow()->getScaleX(), 0.f);

    // Later touches lift at once; a release far away glides back and restores the shadow.
    host.touchBegin(0, kHome);
    EXPECT_EQ(count("touched"), 2);
    // 28 points from home and still about 484 from the target, so the release is out of reach and
    // leads back home.
    host.touchMove(0, kHome + Point(20, 20));
    host.advance(0.35);
    EXPECT_FLOAT_EQ(b->getScale(), 1.2f);
    host.touchEnd(0, kHome + Point(20, 20));
    host.advance(0.5);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    EXPECT_EQ(b->getPosition(), kHome);
    EXPECT_FLOAT_EQ(b->getShadow()->getScaleX(), 1.f);
}

TEST_F(LiquidNodeTest, BackToOriginalTurnsUprightAndReturnsHomeInAllOfPointEightSeconds) {
    LiquidNode* b = bottle(true, false);
    arrive(b);
    tiltTo(-0.5);
    host.advance(0.6);
    ASSERT_EQ(events.back(), "pour");

    b->backToOriginal(mark("home"));
    // Turning upright takes 0.5 s and the glide home 0.3 s after it. The checks at 0.52, 0.75 and
    // 0.85 s pin down both parts.
    host.advance(0.52);
    EXPECT_NEAR(rotation(b), 0.f, 0.01f);
    host.advance(0.23);
    EXPECT_EQ(events.back(), "pour");
    host.advance(0.1);
    EXPECT_EQ(events.back(), "home");
    EXPECT_LT(b->getPosition().distance(kHome), 0.01f);
    host.advance(0.15);
    EXPECT_FLOAT_EQ(b->getShadow()->getScaleX(), 1.f);

    LiquidNode* capped = bottle();
    Sprite* lid = capped->getLid();
    // openLid raises and fades the lid without discarding it, unlike the first touch, so the plain
    // pointer can still be read afterwards.
    capped->openLid();
    host.advance(0.35);
    EXPECT_EQ(lid->getParent(), capped) << "an opened lid stays on the bottle";
    EXPECT_NEAR(lid->getPositionY(), 100.f, 0.01f);
    EXPECT_EQ(lid->getOpacity(), 0);
}

TEST_F(LiquidNodeTest, TheLiquidIsDrawnOnlyInsideTheMaskBetweenTheBodyAndTheFront) {
    // The frame is read back from real drawing, which needs a GL context first.
    ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
    // Body 80 x 160 (120..200, 220..380), mask 60 x 120 (130..190, 240..360), a liquid larger than
    // both, the front 80 x 40 across the middle (280..320).
    LiquidNode* b = LiquidNode::create(picture("body.png", 80, 160, Color4B(0, 0, 255, 255)),
                                       picture("front.png", 80, 40, Color4B(0, 255, 0, 255)),
                                       picture("mask.png", 60, 120, Color4B(255, 255, 255, 255)),
                                       picture("juice.png", 200, 300, Color4B(255, 255, 0, 255)), "", "");
    b->setPosition(kHome);
    scene->addChild(b);
    // Centred 40 below the bottle's middle, the 200 x 300 liquid covers 60..260 by 110..410. All
    // five probes lie within that area, so where yellow is missing, the mask or the front must
    // have kept it away.
    b->setLiquidPos(Point(0, -40));
    host.step();
    const Pixels frame = testing::readFrame();
    EXPECT_TRUE(testing::near(frame.probe(Point(140, 250)), Color4B(255, 255, 0, 255))) << "inside the mask";
    EXPECT_TRUE(testing::near(frame.probe(Point(125, 250)), Color4B(0, 0, 255, 255))) << "body beside the mask";
    EXPECT_TRUE(testing::near(frame.probe(Point(160, 300)), Color4B(0, 255, 0, 255))) << "the front on top";
    EXPECT_TRUE(testing::near(frame.probe(Point(160, 370)), Color4B(0, 0, 255, 255))) << "above the mask";
    // The tolerance of 60 makes this stricter, since a colour merely close to yellow fails too.
    EXPECT_FALSE(testing::near(frame.probe(Point(160, 200)), Color4B(255, 255, 0, 255), 60))
        << "the liquid reaches below the bottle but is not drawn there";
}

}  // namespace
}  // namespace eng
