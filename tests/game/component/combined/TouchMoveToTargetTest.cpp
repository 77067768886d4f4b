// Drag to a target, driven by real drags: arrival within the trigger distance, the glide back, the
// order of events, and detaching or destroying it part-way (run under the sanitizers too).
#include <algorithm>

#include "component/makeComponent/basicComponent/ComponentDistanceToTarget.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "game/component/ComponentFixture.h"

namespace eng {
namespace {

const Point kHome(100, 200);
// About 640 points from kHome (400 across, 500 up), so the default trigger of 600 does not yet
// cover a node at its starting place.
const Point kTarget(500, 700);

// All callbacks write to one list, so the tests can check the order of events across callbacks and
// not only how often each one came.
class MoveToTargetTest : public ComponentTest {
protected:
    // Attaches before starting, because start() takes the node's current position as the point to
    // glide back to.
    ComponentTouchMoveToTarget* attach(Sprite* s, float trigger = 600.f) {
        auto* c = ComponentTouchMoveToTarget::create(kTarget);
        c->setMaxDistanceForMoveToTarget(trigger);
        EXPECT_TRUE(s->addComponent(c));
        c->start();
        c->touchBeganCall = [this](Touch*) { events.push_back("began"); };
        c->touchEndedCall = [this](Touch*) { events.push_back("ended"); };
        c->moveToTargetCall = [this] { events.push_back("arrived"); };
        c->backToCall = [this] { events.push_back("back"); };
        return c;
    }
    // Sorted so that the comparisons don't depend on the order in which the node lists its keys.
    // Digits sort before letters, which puts the mangled names first.
    std::vector<std::string> keys(Node* n) const {
        std::vector<std::string> k = n->getComponentKeys();
        std::sort(k.begin(), k.end());
        return k;
    }
    std::vector<std::string> events;
};

TEST_F(MoveToTargetTest, ReleasedWithinRangeGlidesOntoTheTargetAndDropsItsInnerComponents) {
    Sprite* s = addSprite(kHome);
    attach(s);
    EXPECT_EQ(keys(s), (std::vector<std::string>{"25ComponentDistanceToTarget", "26ComponentTouchMoveToTarget",
                                                  "ComponentTouchMove"}));
    // The release point is about 113 from the target, well within 600. The end of the touch is
    // reported at once, the arrival only after the glide.
    host.drag(kHome, Point(420, 620), 10);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(host.logContains("ComponentTouchMoveToTarget.cpp dis:"));
    host.step();
    EXPECT_EQ(keys(s), (std::vector<std::string>{"26ComponentTouchMoveToTarget"}))
        << "the distance leaves at once, the drag at the next action step";

    host.advance(0.25);
    EXPECT_EQ(events.size(), 2u) << "no arrival before 0.3 s";
    host.advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended", "arrived"}));
    EXPECT_NEAR(TestHost::worldAnchor(s).distance(kTarget), 0.f, 1e-3);

    // The inner drag went when the glide began, so nothing listens for this touch and the node
    // stays on the target.
    host.drag(kTarget, Point(300, 300), 10);
    host.advance(0.5);
    EXPECT_EQ(events.size(), 3u) << "an arrived node takes no more touches";
    EXPECT_NEAR(TestHost::worldAnchor(s).distance(kTarget), 0.f, 1e-3);
}

// The first release is about 361 from the target, over the trigger of 100, so the node returns
// home and keeps all three components. That is what makes the second drag possible; it ends about
// 36 away and arrives.
TEST_F(MoveToTargetTest, ReleasedOutOfRangeGlidesBackAndCanBeDraggedAgain) {
    Sprite* s = addSprite(kHome);
    attach(s, 100.f);
    host.drag(kHome, Point(300, 400), 10);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
    host.advance(0.35);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended", "back"}));
    EXPECT_EQ(s->getPosition(), kHome);
    EXPECT_EQ(s->getComponentKeys().size(), 3u);

    host.drag(kHome, Point(470, 680), 10);
    host.advance(0.35);
    EXPECT_EQ(events.back(), "arrived");
}

// The release does not measure anew: it compares the distance from the last poll with the trigger.
// Equal is not enough, so a trigger set to the measured value sends the node back, and 0.5 more
// lets it arrive.
TEST_F(MoveToTargetTest, TheDecisionUsesTheLastPollStrictlyBelowTheTriggerDistance) {
    struct Case {
        const char* what;
        bool pollBeforeRelease;
        float triggerOffset;  // added to the measured distance
        const char* outcome;
    };
    const Case cases[] = {
        {"exactly the trigger distance", true, 0.f, "back"},
        {"just inside", true, 0.5f, "arrived"},
        {"released before the first poll", false, 10000.f, "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        events.clear();
        Sprite* s = addSprite(kHome);
        ComponentTouchMoveToTarget* comp = attach(s);
        host.touchBegin(0, kHome);
        host.touchMove(0, Point(200, 200));
        host.touchMove(0, Point(300, 300));
        // Polling needs time to pass. Without this advance the whole touch happens between two
        // frames and no distance has been measured.
        if (c.pollBeforeRelease) host.advance(0.1);
        const float measured = comp->getDistanceComponent()->getCurrentDis();
        // In the unpolled case the trigger is 10000 while the node is only about 447 from the
        // target. It still goes back, which shows that a missing measurement counts as out of
        // range.
        comp->setMaxDistanceForMoveToTarget(c.pollBeforeRelease ? measured + c.triggerOffset : c.triggerOffset);
        host.touchEnd(0, Point(300, 300));
        host.advance(0.35);
        EXPECT_EQ(events.back(), c.outcome);
    }
}

TEST_F(MoveToTargetTest, BackPointRules) {
    // A back point set before start is replaced by start; one set after is used; "none" leaves the
    // node where it was released, still reporting the end.
    Sprite* s = addSprite(kHome);
    auto* c = ComponentTouchMoveToTarget::create(kTarget);
    c->setBackToPointLocal(Point(10, 10));
    c->setMaxDistanceForMoveToTarget(50.f);
    s->addComponent(c);
    c->start();
    int backs = 0, ends = 0;
    c->backToCall = [&] { ++backs; };
    c->touchEndedCall = [&](Touch*) { ++ends; };
    // The (10, 10) set earlier is gone: start() has overwritten it with the node's position.
    EXPECT_EQ(c->getBackToPointLocal(), kHome);

    c->setBackToPointLocal(Point(150, 250));
    host.drag(kHome, Point(200, 300), 6);
    host.advance(0.35);
    EXPECT_EQ(s->getPosition(), Point(150, 250));
    EXPECT_EQ(backs, 1);

    // This is the "none" point. The second failed drop then raises ends to 2 while backs stays at
    // 1, so code waiting for backToCall gets no call in this setup.
    c->setBackToPointLocal(Point(-2000000.f, 0));
    host.drag(Point(150, 250), Point(250, 250), 6);
    // Read before any time passes, so a glide starting after the release would show as a
    // difference.
    const Point released = s->getPosition();
    host.advance(0.35);
    EXPECT_EQ(s->getPosition(), released);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(ends, 2);
}

TEST_F(MoveToTargetTest, ASecondFailedDropDuringTheGlideBackStartsNoSecondGlide) {
    Sprite* s = addSprite(kHome);
    attach(s, 50.f);
    host.drag(kHome, Point(300, 300), 6);
    host.advance(0.1);
    // The node is moving by now, so the second touch takes its current world position to be sure
    // to land on it.
    const Point mid = TestHost::worldAnchor(s);
    host.drag(mid, mid + Point(30, 0), 2, TestHost::kFrame, 0.0);
    host.advance(0.5);
    // Two failed drops, one "back": the glide already running is the one that reports, and the
    // second drop adds none of its own.
    EXPECT_EQ(std::count(events.begin(), events.end(), "back"), 1);
}

// In this mode the glide does not wait for the release. On this path the node is about 216 from
// the target after 16 moves and about 190 after 17, so it comes under the trigger of 200 with the
// finger still down.
TEST_F(MoveToTargetTest, ModeZeroGlidesAsSoonAsTheNodeComesInRange) {
    Sprite* s = addSprite(kHome);
    ComponentTouchMoveToTarget* c = attach(s, 200.f);
    c->setWhenMoveToTarget(0);
    host.touchBegin(0, kHome);
    for (int i = 1; i <= 20; ++i) {
        // A frame passes before each move, so the distance is polled along the way and not only at
        // the end.
        host.step();
        host.touchMove(0, kHome + (Point(450, 600) - kHome) * (i / 20.f));
    }
    host.touchEnd(0, Point(450, 600));
    host.advance(0.4);
    // There is no "ended" in the list: once the glide has taken over, the later release is not
    // reported.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "arrived"}));
    EXPECT_NEAR(TestHost::worldAnchor(s).distance(kTarget), 0.f, 1e-3);
}

// Pausing and switching movement off both make the drag decline touches, unlike setIsCanMove on
// the drag itself, which still claims them. The two taps therefore reach the floor.
TEST_F(MoveToTargetTest, PauseAndEnableMoveActOnTheInnerDrag) {
    addFloor();
    Sprite* s = addSprite(kHome);
    ComponentTouchMoveToTarget* c = attach(s);
    c->pause();
    host.tap(kHome);
    c->resume();
    c->setEnableMove(false);
    host.tap(kHome);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(floorTouches, 2);
    c->setEnableMove(true);
    host.tap(kHome);
    EXPECT_EQ(events.front(), "began");
}

TEST_F(MoveToTargetTest, DetachingBeforeArrivalTakesTheInnerComponentsAlong) {
    Sprite* s = addSprite(kHome);
    ComponentTouchMoveToTarget* old = attach(s);
    host.touchBegin(0, kHome);
    host.touchMove(0, Point(200, 300));
    s->removeComponent(old);  // mid-drag
    EXPECT_TRUE(s->getComponentKeys().empty());
    host.touchMove(0, Point(250, 350));
    host.touchEnd(0, Point(250, 350));
    host.advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"began"})) << "nothing reaches the detached component";

    // A replacement under the same names attaches whole and works.
    events.clear();
    attach(s);
    EXPECT_EQ(s->getComponentKeys().size(), 3u);
    // The interrupted drag left the node away from home, so the grab point is read from the node.
    const Point at = TestHost::worldAnchor(s);
    host.drag(at, Point(480, 690), 10);
    host.advance(0.35);
    EXPECT_EQ(events.back(), "arrived");
}

// The callback removes the component that is calling it and attaches another of the same name. The
// old one has to go first, since a node refuses a second component under a name it already has.
TEST_F(MoveToTargetTest, ArrivalMayReplaceTheComponentToSendTheNodeOn) {
    Sprite* s = addSprite(kHome);
    ComponentTouchMoveToTarget* first = attach(s);
    const Point second(300, 850);
    bool arrivedSecond = false;
    first->moveToTargetCall = [&, s] {
        s->removeComponent(first);
        auto* next = ComponentTouchMoveToTarget::create(second);
        EXPECT_TRUE(s->addComponent(next));
        next->start();
        next->moveToTargetCall = [&] { arrivedSecond = true; };
    };
    host.drag(kHome, Point(480, 690), 10);
    host.advance(0.35);
    // An arrived component leaves only its own key behind, so three keys here belong to the
    // replacement and its two inner ones.
    EXPECT_EQ(s->getComponentKeys().size(), 3u);
    host.drag(kTarget, Point(310, 840), 10);
    host.advance(0.35);
    EXPECT_TRUE(arrivedSecond);
    EXPECT_NEAR(TestHost::worldAnchor(s).distance(second), 0.f, 1e-3);
}

TEST_F(MoveToTargetTest, DetachingOrDestroyingDuringTheGlideIsSafe) {
    for (bool destroyNode : {false, true}) {
        SCOPED_TRACE(destroyNode ? "node destroyed" : "component detached");
        scene->removeAllChildren();
        events.clear();
        Sprite* s = addSprite(kHome);
        ComponentTouchMoveToTarget* c = attach(s);
        // Replaces the recording callback and runs on release, before the glide can finish. The
        // component or its whole node goes while the component is still handling the touch.
        c->touchEndedCall = [&, s, c](Touch*) {
            if (destroyNode)
                s->removeFromParent();
            else
                s->removeComponent(c);
        };
        host.drag(kHome, Point(480, 690), 10);
        // Longer than the 0.3 s glide, so an arrival still pending from the removed component
        // would fall due in this time.
        host.advance(0.5);
        // The node may be gone in the other case, so it is only looked at when the component alone
        // was detached.
        if (!destroyNode) {
            EXPECT_TRUE(s->getComponentKeys().empty());
            EXPECT_FALSE(dispatcher()->hasListenersForNode(s));
        }
    }
}

}  // namespace
}  // namespace eng
