// The tool-node base through real tools: the drag to a pour point released around the trigger
// distance, the glide back and a second drag, the touch feedback, the content size, and tilt
// pouring ended by the tilt, by a touch, at once, or a second time.
#include <algorithm>

#include "component/makeComponent/basicComponent/ComponentAccelerateRotate.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "game/tools/ToolBaseFixture.h"
#include "tools/BowlNode.h"
#include "tools/FoodNode.h"
#include "tools/LiquidNode.h"

namespace eng {
namespace {

// Checks the behaviour that BowlNode and LiquidNode share through MakeBaseNode, by dragging,
// tapping and tilting real tools. A tool is placed, given its pour point and dragged; on release
// it glides either to that point or back home, depending on the trigger distance. Pouring then
// waits for a tilt or a lifted finger, or starts at once, and ends with a turn to the final angle
// and one callback. Callbacks write names into the shared events list, so a test can tell both
// that they ran and how often.
const Point kHome(320, 200);
const Point kRelease(320, 800);

class MakeBaseNodeTest : public ToolBaseTest {
protected:
    BowlNode* bowl(const Point& at = kHome) {
        BowlNode* b = BowlNode::create(picture("bowl.png", 120, 100));
        b->setPosition(at);
        scene->addChild(b);
        return b;
    }
    LiquidNode* bottle(const Point& at = kHome) {
        LiquidNode* b = LiquidNode::create(picture("bottle.png", 80, 160), "", "", "", "", "");
        b->setPosition(at);
        scene->addChild(b);
        return b;
    }
    // The tilt-pour components on the node, by their keys.
    static int tiltComponents(Node* n) {
        // The touch key is matched whole and the tilt key by a part of it, so a tilt key with more
        // text around it counts too. One pour gives 2, and a higher number means an earlier pour's
        // components were left on.
        int found = 0;
        for (const std::string& key : n->getComponentKeys())
            found += key == "ComponentTouchMove" || key.find("ComponentAccelerateRotate") != std::string::npos;
        return found;
    }
};

TEST_F(MakeBaseNodeTest, ReleasedAroundTheTriggerDistanceArrivesOrGlidesBackAndCanBeDraggedAgain) {
    struct Case {
        const char* what;
        bool isBottle;
        float triggerBefore;  // < 0: the default
        float triggerAfter;   // < 0: unchanged after setPourWorldPoint
        // How far the target lies above kRelease. The finger lets go at the same place in each row
        // and the target moves instead.
        float releaseDistance;
        bool arrives;
    };
    const Case cases[] = {
        {"bowl, just inside the default 700", false, -1, -1, 699.5f, true},
        {"bowl, just outside the default 700", false, -1, -1, 700.5f, false},
        {"bottle, just inside the default 700", true, -1, -1, 699.5f, true},
        {"bottle, just outside the default 700", true, -1, -1, 700.5f, false},
        {"bowl, just inside a trigger of 300", false, 300, -1, 299.5f, true},
        {"bottle, just outside a trigger of 300", true, 300, -1, 300.5f, false},
        {"a trigger changed after the set-up is not used", false, -1, 300, 699.5f, true},
        {"nor is one raised after the set-up", true, 300, 900, 400.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        events.clear();
        // The cast gives both branches of the choice one common type, as a bottle and a bowl
        // pointer do not convert to each other.
        MakeBaseNode* tool = c.isBottle ? static_cast<MakeBaseNode*>(bottle()) : bowl();
        EXPECT_FLOAT_EQ(tool->getMoveToTargetTriggerDistance(), 700.f);
        if (c.triggerBefore >= 0) tool->setMoveToTargetTriggerDistance(c.triggerBefore);
        // With 699.5 the target is at y 1499.5, with 700.5 at 1500.5, half a point to either side
        // of the default trigger.
        const Point target = kRelease + Point(0, c.releaseDistance);
        if (c.isBottle)
            static_cast<LiquidNode*>(tool)->setPourWorldPoint(target, mark("arrived"));
        else
            static_cast<BowlNode*>(tool)->setPourWorldPoint(target, mark("arrived"));
        // A bowl runs the setPourWorldPoint callback when it arrives, but a bottle keeps it until
        // the pour. Its arrival is reported by pourBeganCall, so that gets the same mark.
        if (c.isBottle) static_cast<LiquidNode*>(tool)->pourBeganCall = mark("arrived");
        // Comes after setPourWorldPoint on purpose: the distance is taken over by that call, so
        // 699.5 still arrives after a change to 300, and 400 still fails after a change to 900.
        if (c.triggerAfter >= 0) tool->setMoveToTargetTriggerDistance(c.triggerAfter);

        host.drag(kHome, kRelease, 10);
        // The glide to the target and the glide home both last 0.3 s, so 0.25 s is too early for
        // either and 0.35 s enough for both.
        host.advance(0.25);
        EXPECT_TRUE(events.empty()) << "nothing before the 0.3 s glide ends";
        host.advance(0.1);
        if (c.arrives) {
            EXPECT_EQ(events, std::vector<std::string>{"arrived"});
            EXPECT_LT(TestHost::worldAnchor(tool).distance(target), 0.01f);
            continue;
        }
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(tool->getPosition(), kHome) << "glided back to where it was set up";

        // A second drag, released near the point this time, arrives.
        host.drag(kHome, target - Point(0, 50), 10);
        // Released 50 points short of the target, which is inside the smallest trigger of the
        // table, 300, so every row that glided back must arrive now.
        host.advance(0.35);
        EXPECT_EQ(events, std::vector<std::string>{"arrived"});
        EXPECT_LT(TestHost::worldAnchor(tool).distance(target), 0.01f);
    }
}

TEST_F(MakeBaseNodeTest, TheBottleGrowsWhileTouchedAndTheBowlRunsItsDragCallbacksInstead) {
    LiquidNode* b = bottle(Point(160, 300));
    b->setPourWorldPoint(Point(480, 700), nullptr);
    BowlNode* w = bowl(Point(480, 300));
    w->dragBeganCall = mark("bowl began");
    w->dragEndedCall = mark("bowl ended");
    w->setPourWorldPoint(Point(160, 700), nullptr);

    // Both tools are let go about 512 points from their pour points, inside the default 700, and
    // glide away after the touch. The start position is therefore read first, and only the scale
    // is compared.
    for (Node* tool : {static_cast<Node*>(b), static_cast<Node*>(w)}) {
        const Point at = tool->getPosition();
        host.touchBegin(0, at);
        host.advance(0.4);
        const float held = tool->getScale();
        // Lifted where it landed, without a move, which is still enough for the bowl to run both
        // its drag callbacks.
        host.touchEnd(0, at);
        host.advance(0.4);
        if (tool == b) {
            EXPECT_FLOAT_EQ(held, 1.2f);
        } else {
            EXPECT_FLOAT_EQ(held, 1.0f) << "a bowl does not scale";
        }
        EXPECT_FLOAT_EQ(tool->getScale(), 1.0f);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"bowl began", "bowl ended"}));
}

TEST_F(MakeBaseNodeTest, TheContentSizeIsTheMainPicturesButTouchesHitOnlyThePictures) {
    // A food node with nothing set up has no main picture to take a size from, so it reports zero.
    RefPtr<FoodNode> food(createAndInit<FoodNode>());
    EXPECT_EQ(food->getContentSize(), Size()) << "no content node";

    BowlNode* b = bowl(Point(200, 200));
    EXPECT_EQ(b->getContentSize(), Size(120, 100));
    // The reported size is worked out from the picture and not stored on the node, whose own size
    // stays zero.
    EXPECT_EQ(b->getStoredContentSize(), Size());
    b->dragBeganCall = mark("began");
    b->setPourWorldPoint(Point(500, 800), nullptr);
    // Right of and above the picture (which spans 140..260, 150..250), inside a box that the
    // content size would put at the origin.
    host.tap(Point(300, 290));
    // A box of 120 x 100 with its corner on the node would span 200..320 by 200..300 and take this
    // tap at (300, 290).
    EXPECT_TRUE(events.empty());
    host.tap(Point(250, 240));
    EXPECT_EQ(events, std::vector<std::string>{"began"});
}

TEST_F(MakeBaseNodeTest, ATouchEndsTheTiltPourOnLiftTurningTheToolToItsFinalAngleOnce) {
    BowlNode* b = bowl();
    // The last argument makes the pour wait for a tilt or a touch; with false it turns at once.
    b->beginPour(-70, mark("poured"), true);
    EXPECT_TRUE(Accelerometer::isEnabled());
    // One touch component and one tilt component, the two ways in which the pour can end.
    EXPECT_EQ(tiltComponents(b), 2);

    host.touchBegin(0, kHome);
    host.advance(0.3);
    EXPECT_TRUE(events.empty()) << "a finger that lands does not end the pour";
    EXPECT_FLOAT_EQ(rotation(b), 0.f);
    host.touchEnd(0, kHome);
    // The lift switches the tilt off at once, before the 0.5 s turn to -70 has run, so a tilt
    // cannot disturb the turn.
    EXPECT_FALSE(Accelerometer::isEnabled());
    host.advance(0.45);
    EXPECT_TRUE(events.empty()) << "the turn takes 0.5 s";
    host.advance(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"poured"});
    EXPECT_FLOAT_EQ(rotation(b), -70.f);

    // Another tool switches the accelerometer on and the device tilts: this pour stays ended.
    Accelerometer::setEnabled(true);
    // -0.8 asks for -72, beyond the -70 of the pour, so a tilt component still listening would end
    // the pour a second time.
    tiltTo(-0.8);
    tiltTo(-0.2);
    host.tap(kHome);
    host.advance(1.0);
    EXPECT_EQ(events, std::vector<std::string>{"poured"});
    EXPECT_FLOAT_EQ(rotation(b), -70.f);
}

TEST_F(MakeBaseNodeTest, TheTiltTurnsTheToolUntilItReachesTheAngle) {
    LiquidNode* b = bottle();
    b->setPourWorldPoint(kRelease, mark("poured"));
    host.drag(kHome, kRelease, 10);
    host.advance(0.35);
    ASSERT_TRUE(Accelerometer::isEnabled()) << "arrived, the bottle waits for the tilt";

    // Each reading sets the angle afresh at 90 degrees per unit and does not add to the last: -0.3
    // gives -27, 0.4 would be 36 and is held at 0, -0.5 gives exactly -45.
    tiltTo(-0.3);
    EXPECT_NEAR(rotation(b), -27.f, 0.01f);
    tiltTo(0.4);
    EXPECT_FLOAT_EQ(rotation(b), 0.f) << "kept between 0 and the angle";
    tiltTo(-0.5);
    EXPECT_FLOAT_EQ(rotation(b), -45.f);
    EXPECT_FALSE(Accelerometer::isEnabled());
    host.advance(0.55);
    EXPECT_EQ(events, std::vector<std::string>{"poured"});
    EXPECT_FLOAT_EQ(rotation(b), -75.f) << "the bottle swings on to its pouring angle";

    // Long enough for another 0.5 s turn, so a touch detector left on would show as a second
    // "poured".
    host.tap(TestHost::worldAnchor(b));
    host.advance(1.0);
    EXPECT_EQ(events, std::vector<std::string>{"poured"}) << "the touch detector is off after the pour";
}

TEST_F(MakeBaseNodeTest, APourWithoutTiltTurnsAtOnceAndASecondPourEndsOnItsOwn) {
    BowlNode* b = bowl();
    b->beginPour(50, mark("first"), false);
    // No waiting means the tilt is never switched on, and the turn to 50 runs straight away.
    EXPECT_FALSE(Accelerometer::isEnabled());
    host.advance(0.55);
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    EXPECT_FLOAT_EQ(rotation(b), 50.f);

    // The second pour replaces the first one's components and ends through its own touch.
    b->setRotation(0);
    b->beginPour(-70, mark("second"), true);
    // Still 2 and not more, so nothing doubles up when the same tool pours again.
    EXPECT_EQ(tiltComponents(b), 2);
    // -0.4 gives -36, short of -70, so the pour is still open when the tap below ends it. The turn
    // then goes on from -36.
    tiltTo(-0.4);
    EXPECT_NEAR(rotation(b), -36.f, 0.01f);
    host.tap(kHome);
    host.advance(0.55);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
    EXPECT_FLOAT_EQ(rotation(b), -70.f);
}

}  // namespace
}  // namespace eng
