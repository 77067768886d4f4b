// The egg: dragged onto the bowl's point, it waits for a touch that began on it; the end of that
// touch (a tap or a drag) cracks it once. Touches beside the egg do nothing.
#include <algorithm>

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "game/tools/DragToolFixture.h"
#include "tools/EggNode.h"

namespace eng {
namespace {

// Takes an egg tool through its two phases, the drag onto a point and the touch that cracks it,
// and checks when it changes from one to the other. The fixture logs arrival and cracking as event
// names in order. A crack needs a drop within reach, the 0.3 s glide, and one more step before the
// egg listens, so arrivedEgg runs all of these for the tests that start there. The last test lets
// the callback remove the egg while it is still cracking.
const Point kHome(100, 100);
const Point kTarget(500, 860);  // about 860 from home: out of the 700 reach until dragged

class EggNodeTest : public DragToolTest {
protected:
    EggNode* addEgg() {
        EggNode* egg = EggNode::create(picture("egg.png", 70, 90));
        egg->setPosition(kHome);
        scene->addChild(egg);
        egg->arrivedCall = mark("arrived");
        egg->setPourWorldPoint(kTarget, [this] {
            events.push_back("crack");
            // Copies the log as it stands inside the callback, so a test can tell lines written
            // before it from those written after.
            logAtCrack = host.logLines();
        });
        return egg;
    }
    // Dragged near the point, glided onto it, listening.
    EggNode* arrivedEgg() {
        EggNode* egg = addEgg();
        dragTool(egg, kTarget - Point(0, 120));
        host.advance(0.35);
        // Arrival alone is not enough: the touch component is added on the step after it, and a
        // tap before that would find no listener.
        host.step();
        return egg;
    }
    std::vector<std::string> logAtCrack;
};

TEST_F(EggNodeTest, DraggedOntoThePointItArrivesThenListensFromTheNextStep) {
    EggNode* egg = addEgg();
    EXPECT_NE(egg->getComponent("compMove"), nullptr) << "the drag-to-target goes by the name screens look for";
    EXPECT_EQ(egg->getContentSize(), Size(70, 90));

    host.tap(kHome);
    host.advance(0.4);
    EXPECT_TRUE(events.empty()) << "a tap far from the point neither arrives nor cracks";
    EXPECT_EQ(egg->getPosition(), kHome);

    host.touchBegin(0, kHome);
    // Holding still first lets the touch zoom grow to its full 1.2, so the later check for 1.0
    // shows that the drop undoes it.
    host.advance(0.32);
    EXPECT_NEAR(egg->getScale(), 1.2f, 1e-3);
    for (int i = 1; i <= 10; ++i) {
        host.touchMove(0, kHome + (kTarget - Point(0, 120) - kHome) * (i / 10.f));
        host.step();
    }
    // The pause before lifting gives the tool time to poll its distance to the target at the final
    // place.
    host.advance(0.1);
    host.touchEnd(0, kTarget - Point(0, 120));
    const double released = host.now();
    ASSERT_TRUE(host.runUntil([&] { return !events.empty(); }, 1.0));
    EXPECT_NEAR(host.now() - released, 0.3, 0.02) << "the glide takes 0.3 s";
    EXPECT_EQ(events, std::vector<std::string>{"arrived"});
    EXPECT_NEAR(egg->getScale(), 1.0f, 1e-3);
    EXPECT_NEAR(distance(egg, kTarget), 0.f, 1e-3);
    EXPECT_EQ(egg->getComponent("touchComp"), nullptr) << "the egg listens only from its next action step";

    host.step();
    EXPECT_NE(egg->getComponent("touchComp"), nullptr);
}

TEST_F(EggNodeTest, TheEndOfATouchThatBeganOnTheEggCracksIt) {
    struct Case {
        const char* what;
        Point down, up;
        bool cracks;
    };
    // The 70 x 90 picture is centred on the target, so it reaches 35 points sideways and 45 up and
    // down: (-30, 40) is on it, while (60, 0) and (0, -80) are beside it. The start of the touch
    // decides, not where it is lifted.
    const Case cases[] = {
        {"tap on the egg", kTarget, kTarget, true},
        {"tap near its edge", kTarget + Point(-30, 40), kTarget + Point(-30, 40), true},
        {"drag from the egg, lifted far away", kTarget, Point(150, 300), true},
        {"touch beside the egg", kTarget + Point(60, 0), kTarget + Point(60, 0), false},
        // The tool's content size answers (70, 90) from its anchor, a box up and right of the egg.
        {"touch above and right of the egg", kTarget + Point(55, 65), kTarget + Point(55, 65), false},
        {"drag from beside the egg, lifted on it", kTarget + Point(0, -80), kTarget, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the egg of the previous case, which would otherwise still sit on the target and
        // take this case's touches.
        scene->removeAllChildren();
        events.clear();
        EggNode* egg = arrivedEgg();
        ASSERT_EQ(events, std::vector<std::string>{"arrived"});
        host.drag(c.down, c.up, 6);
        host.advance(0.4);
        EXPECT_EQ(count("crack"), c.cracks ? 1 : 0);
        EXPECT_NEAR(distance(egg, kTarget), 0.f, 1e-3) << "an arrived egg is not dragged any more";
    }
}

TEST_F(EggNodeTest, CracksOnceWithTheCallbackBetweenItsTwoLogLines) {
    EggNode* egg = arrivedEgg();
    // Drops what was logged on the way to the target, so the counts below cover the cracking
    // alone.
    host.clearLog();
    host.tap(kTarget);
    ASSERT_EQ(count("crack"), 1);
    auto loggedBefore = [&](const char* text) {
        return std::any_of(logAtCrack.begin(), logAtCrack.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(loggedBefore("====1"));
    EXPECT_FALSE(loggedBefore("====2"));
    // Missing from the copy taken in the callback but in the log now, so this line was written
    // after the callback returned.
    EXPECT_EQ(host.countLog("====2"), 1);

    host.tap(kTarget);
    host.drag(kTarget, Point(200, 200), 6);
    host.advance(0.5);
    EXPECT_EQ(count("crack"), 1) << "the listening component is off once the egg has cracked";
    EXPECT_EQ(host.countLog("====1"), 1);
    EXPECT_NEAR(distance(egg, kTarget), 0.f, 1e-3);
}

TEST_F(EggNodeTest, RemovedByTheScreenInsideItsCallback) {
    // Built by hand because addEgg sets a callback of its own, and this one has to remove the egg.
    EggNode* egg = EggNode::create(picture("egg.png", 70, 90));
    egg->setPosition(kHome);
    scene->addChild(egg);
    int cracks = 0;
    egg->setPourWorldPoint(kTarget, [&] {
        ++cracks;
        egg->removeFromParent();
    });
    dragTool(egg, kTarget - Point(0, 120));
    host.advance(0.4);
    host.tap(kTarget);
    EXPECT_EQ(cracks, 1);
    // The egg still writes its closing line after the callback has taken it off the scene, so it
    // must outlive its own removal until the touch is handled. The test does not use the pointer
    // after the tap.
    EXPECT_EQ(host.countLog("====2"), 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    host.tap(kTarget);
    host.advance(0.2);
    EXPECT_EQ(cracks, 1);
}

}  // namespace
}  // namespace eng
