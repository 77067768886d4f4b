// The component base's naming rule and the drag component, driven by real touches.
#include <typeinfo>

#include "component/makeComponent/basicComponent/ComponentAccelerateRotate.h"
#include "component/makeComponent/basicComponent/ComponentCycleDisplay.h"
#include "component/makeComponent/basicComponent/ComponentDecoration.h"
#include "component/makeComponent/basicComponent/ComponentDistanceToTarget.h"
#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "component/makeComponent/basicComponent/ComponentMixer.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/basicComponent/ComponentTurning.h"
#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "component/makeComponent/combinedComponent/ComponentCutter.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "game/component/ComponentFixture.h"

namespace eng {
namespace {

// Classes that name themselves from typeid report the mangled type name: the length of the
// identifier, then the identifier. ComponentDistanceToTarget has 25 letters, hence
// "25ComponentDistanceToTarget". The prefix depends on the Itanium ABI and on the class being at
// global scope, so a namespace around it would change the string. ComponentTouchMove reports its
// plain name instead.
TEST_F(ComponentTest, SelfNamedClassesCarryTheirRuntimeTypeNamesAndTheRestNone) {
    struct Case {
        ComponentBase* component;
        const char* name;
    };
    const Case cases[] = {
        {ComponentTouchMove::create(), "ComponentTouchMove"},
        {ComponentDistanceToTarget::create(Point(1, 2)), "25ComponentDistanceToTarget"},
        {ComponentDistanceToTarget::create(Rect(0, 0, 5, 5)), "25ComponentDistanceToTarget"},
        {ComponentTouchMoveToTarget::create(Point(1, 2)), "26ComponentTouchMoveToTarget"},
        {ComponentAccelerateRotate::create(-45), "25ComponentAccelerateRotate"},
        {ComponentMixer::create(), "14ComponentMixer"},
        {ComponetFade::create("a.png", "b.png"), ""},
        {ComponentEat::create(), ""},
        {ComponentTurning::create(), ""},
        {ComponentCycleDisplay::create(), ""},
        {ComponentDecoration::create(), ""},
        {ComponentCutter::create(), ""},
    };
    // Six cases share the empty name, so a failure prints the dynamic type of the object to tell
    // them apart.
    for (const Case& c : cases) EXPECT_EQ(c.component->getName(), c.name) << typeid(*c.component).name();
    EXPECT_TRUE(host.logContains("name:25ComponentAccelerateRotate"));
}

// The component name acts as the key on a node. Both drags report "ComponentTouchMove", so the
// second addComponent returns false and only the first may hear the tap.
TEST_F(ComponentTest, ASecondDragComponentUnderTheSameNameIsRefusedAndNeverReacts) {
    Sprite* s = addSprite(Point(300, 300));
    int first = 0, second = 0;
    auto* a = ComponentTouchMove::create();
    auto* b = ComponentTouchMove::create();
    a->touchBeganCall = [&](Touch*) { ++first; };
    b->touchBeganCall = [&](Touch*) { ++second; };
    EXPECT_TRUE(s->addComponent(a));
    EXPECT_FALSE(s->addComponent(b));
    host.step();  // the refused one dies at the end of the frame
    host.tap(Point(300, 300));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Counts listeners as well as callbacks: a refused drag that still listened silently would
    // show up here as a second one.
    EXPECT_EQ(dispatcher()->listenersForNode(s).size(), 1u);
}

// The moves are absolute points, fed in order after a touch that begins at (300, 300); the last
// one is also the release point. endX is the expected x, while y has to stay at 300.
struct ThresholdCase {
    const char* what;
    std::vector<Point> moves;
    bool tap;
    float endX;
};

// The threshold is measured over the whole touch and must be exceeded, not just met. Moving 300,
// 303, 305 covers exactly 5.0 and stays a tap. Moving on to 305.1 passes it, and only that last
// delta of 2.1 is applied, giving 302.1; the first 3 points are lost. The next delta of 4.9 gives
// 307.
TEST_F(ComponentTest, DragMovesOnlyPastTheStartThresholdAndShortTouchesAreTaps) {
    const ThresholdCase cases[] = {
        {"5.0 points: a tap, no move", {Point(303, 300), Point(305, 300)}, true, 300.f},
        {"5.1 points: the crossing delta moves", {Point(303, 300), Point(305.1f, 300)}, false, 302.1f},
        {"then it follows", {Point(303, 300), Point(305.1f, 300), Point(310, 300)}, false, 307.f},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves one sprite at (300, 300) per case, so a drag from the previous case can't claim
        // the touch first.
        scene->removeAllChildren();
        Sprite* s = addSprite(Point(300, 300));
        auto* drag = ComponentTouchMove::create();
        std::vector<std::string> calls;
        drag->touchBeganCall = [&](Touch*) { calls.push_back("began"); };
        drag->touchMovedCall = [&](Touch*) { calls.push_back("moved"); };
        drag->touchEndedCall = [&](Touch*) { calls.push_back("ended"); };
        drag->touchTapCall = [&](Touch*) { calls.push_back("tap"); };
        s->addComponent(drag);
        host.touchBegin(0, Point(300, 300));
        for (const Point& p : c.moves) host.touchMove(0, p);
        host.touchEnd(0, c.moves.back());
        // Every move is reported, even below the threshold, and a tap comes after the end instead
        // of replacing it. The first case therefore expects began, moved, moved, ended, tap.
        std::vector<std::string> want{"began"};
        want.insert(want.end(), c.moves.size(), "moved");
        want.push_back("ended");
        if (c.tap) want.push_back("tap");
        EXPECT_EQ(calls, want);
        EXPECT_NEAR(s->getPositionX(), c.endX, 1e-3);
        EXPECT_FLOAT_EQ(s->getPositionY(), 300.f);
    }
}

// The area that takes touches is the sprite's own box plus the boxes of its children, visible or
// not. The child sits far to the right of its parent, so a touch at x 500 can only be claimed
// through the child.
TEST_F(ComponentTest, DragClaimsTouchesOnHiddenChildrenAndLetsOthersFallThrough) {
    addFloor();
    Sprite* s = addSprite(Point(300, 300));
    Sprite* child = addSprite(Point(250, 50), 40, 40, s);  // child box in s: 230..270 -> world 480..520
    child->setVisible(false);
    auto* drag = ComponentTouchMove::create();
    int began = 0;
    drag->touchBeganCall = [&](Touch*) { ++began; };
    s->addComponent(drag);

    host.tap(Point(500, 300));
    EXPECT_EQ(began, 1) << "a hidden child counts";
    EXPECT_EQ(floorTouches, 0) << "claimed touches are swallowed";
    // This point lies outside both the sprite and its child, so the drag declines it and the floor
    // listener gets its first touch.
    host.tap(Point(100, 100));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(floorTouches, 1) << "a miss falls through to the listeners below";
}

// Switching movement off affects the position only: the touch is still claimed, and all ten moves
// and the end are reported.
TEST_F(ComponentTest, DragWithMovingOffReportsEverythingAndStays) {
    Sprite* s = addSprite(Point(300, 300));
    auto* drag = ComponentTouchMove::create();
    drag->setIsCanMove(false);
    int moved = 0, ended = 0;
    drag->touchMovedCall = [&](Touch*) { ++moved; };
    drag->touchEndedCall = [&](Touch*) { ++ended; };
    s->addComponent(drag);
    host.drag(Point(300, 300), Point(400, 380), 10);
    EXPECT_EQ(moved, 10);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(s->getPosition(), Point(300, 300));
}

TEST_F(ComponentTest, DragKeepsTheAnchorInTheMoveAreaAndFollowsAgainInside) {
    Sprite* s = addSprite(Point(300, 300));
    auto* drag = ComponentTouchMove::create();
    // With a zero threshold the first move counts in full, so the positions below follow from the
    // touch deltas alone.
    drag->setMinDistanceForMoveStart(0.f);
    drag->setMoveArea(Rect(200, 200, 150, 150));  // x up to 350
    s->addComponent(drag);
    host.touchBegin(0, Point(300, 300));
    host.touchMove(0, Point(340, 300));
    EXPECT_FLOAT_EQ(s->getPositionX(), 340.f);
    host.touchMove(0, Point(360, 300));  // would put the anchor at 360: refused
    EXPECT_FLOAT_EQ(s->getPositionX(), 340.f);
    // The drag adds finger deltas to the node's position and does not snap to the finger. The
    // refused move left the node at 340 while the finger went to 360, so this delta of (-10, 10)
    // gives (330, 310), 20 points left of the finger.
    host.touchMove(0, Point(350, 310));  // back by 10: 330, inside again
    EXPECT_EQ(s->getPosition(), Point(330, 310));
    host.touchEnd(0, Point(350, 310));
}

// The default area mixes two sources: the origin of the visible area and the size of the whole
// window. With this preset it starts at y 40 and is 1136 high, so it reaches up to y 1176.
TEST_F(ComponentTest, DefaultMoveAreaIsTheVisibleOriginWithTheWindowSize) {
    host.setWindow(WindowPreset::InsetVisible);
    Sprite* s = addSprite(Point(300, 300));
    auto* drag = ComponentTouchMove::create();
    s->addComponent(drag);
    Director* d = Director::getInstance();
    EXPECT_EQ(drag->getMoveArea(), Rect(d->getVisibleOrigin(), d->getWinSize()));
    EXPECT_EQ(drag->getMoveArea(), Rect(0, 40, 640, 1136));
}

// Pausing has two effects: a touch already claimed goes on without callbacks or movement, and a
// new touch is not claimed at all, so it reaches the floor.
TEST_F(ComponentTest, PausedDragLetsTouchesThroughAndAClaimedTouchGoesQuiet) {
    addFloor();
    Sprite* s = addSprite(Point(300, 300));
    auto* drag = ComponentTouchMove::create();
    int calls = 0;
    drag->touchBeganCall = [&](Touch*) { ++calls; };
    drag->touchMovedCall = [&](Touch*) { ++calls; };
    drag->touchEndedCall = [&](Touch*) { ++calls; };
    s->addComponent(drag);

    host.touchBegin(0, Point(300, 300));
    EXPECT_EQ(calls, 1);
    drag->pause();
    // A move of 20 points is well past the start threshold, so only the pause can be what keeps
    // the node in place.
    host.touchMove(0, Point(320, 300));
    host.touchEnd(0, Point(320, 300));
    EXPECT_EQ(calls, 1) << "no callbacks once paused";
    EXPECT_EQ(s->getPosition(), Point(300, 300));

    host.tap(Point(300, 300));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(floorTouches, 1) << "a paused drag does not take the touch";

    drag->resume();
    host.tap(Point(300, 300));
    // The tap after resuming adds a began and an ended to the earlier count of 1. The floor count
    // stays at 1 because the touch is claimed again.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(floorTouches, 1);
}

// Disabling and stopping are checked one after the other, and each tap has to reach the floor.
TEST_F(ComponentTest, DisabledOrStoppedDragClaimsNothing) {
    addFloor();
    Sprite* s = addSprite(Point(300, 300));
    auto* drag = ComponentTouchMove::create();
    int began = 0;
    drag->touchBeganCall = [&](Touch*) { ++began; };
    s->addComponent(drag);
    drag->setEnabled(false);
    host.tap(Point(300, 300));
    // Enabled again before stop(), so the second tap is let through because of the stop and not
    // because of the earlier disabling.
    drag->setEnabled(true);
    drag->stop();
    host.tap(Point(300, 300));
    EXPECT_EQ(began, 0);
    EXPECT_EQ(floorTouches, 2);
    EXPECT_FALSE(dispatcher()->hasListenersForNode(s));
}

TEST_F(ComponentTest, CancelledTouchReportsNoEndAndNoTap) {
    Sprite* s = addSprite(Point(300, 300));
    auto* drag = ComponentTouchMove::create();
    int ended = 0, taps = 0, cancelled = 0;
    drag->touchEndedCall = [&](Touch*) { ++ended; };
    drag->touchTapCall = [&](Touch*) { ++taps; };
    drag->touchCancelledCall = [&](Touch*) { ++cancelled; };
    s->addComponent(drag);
    host.touchBegin(0, Point(300, 300));
    host.touchCancel(0, Point(300, 300));
    // The counters only go up, so a sum of zero means that none of the three callbacks ran.
    EXPECT_EQ(ended + taps + cancelled, 0);
}

// Until it is switched on, back() neither moves the node nor calls the callback it was given, so a
// caller can't rely on that callback to continue.
TEST_F(ComponentTest, BackGlidesToTheOriginalPointOnlyWhenSwitchedOn) {
    Sprite* s = addSprite(Point(300, 300));
    auto* drag = ComponentTouchMove::create();
    s->addComponent(drag);
    int done = 0;
    drag->back([&] { ++done; });
    host.advance(0.5);
    EXPECT_EQ(s->getPosition(), Point(300, 300));
    EXPECT_EQ(done, 0);

    drag->setBackToOriginal(true, Point(100, 200));
    drag->back([&] { ++done; });
    // The two advances bracket the glide: still under way after 0.25 s, finished by 0.35 s, with
    // the callback run once.
    host.advance(0.25);
    EXPECT_EQ(done, 0);
    host.advance(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(s->getPosition(), Point(100, 200));
}

}  // namespace
}  // namespace eng
