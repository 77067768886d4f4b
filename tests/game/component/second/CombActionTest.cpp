// The combined entrance and exit actions: "<name>_begin" and "<name>_end" around each run, the
// delegate and callbacks in order, the three triggers, where the moves start and end, and that an
// action removes only its own event listener when it goes.
#include <algorithm>
#include <string>
#include <vector>

#include "component/makeComponent/combinedComponent/CombActionDelegate.h"
#include "component/makeComponent/combinedComponent/CombActionJumpBy.h"
#include "component/makeComponent/combinedComponent/CombActionManager.h"
#include "component/makeComponent/combinedComponent/CombActionMoveInBounce.h"
#include "component/makeComponent/combinedComponent/CombActionMoveInEaseExponential.h"
#include "component/makeComponent/combinedComponent/CombActionMoveOutEaseExponential.h"
#include "component/makeComponent/combinedComponent/CombActionScaleBounce.h"
#include "component/makeComponent/combinedComponent/CombActionThrowBackIn.h"
#include "game/component/second/SecondFixture.h"

namespace eng {
namespace {

using namespace CombActionNS;

// Writes state changes as "delegate1" for running and "delegate2" for done. It keeps a reference
// to the caller's list, which has to outlive it.
class Recorder : public CombActionDelegate {
public:
    explicit Recorder(std::vector<std::string>& order) : _order(order) {}
    void onCombActionStateChanged(CombActionBase* action) override {
        _order.push_back("delegate" + std::to_string(action->getCombActionState()));
    }

private:
    std::vector<std::string>& _order;
};

class CombActionTest : public SecondTest {
protected:
    // The size and the centred anchor matter for the expected numbers: half of 100 x 60 means 50
    // points sideways or 30 up and down put the box just outside an edge.
    Node* box(const Point& at) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 60));
        n->setAnchorPoint(Point(0.5f, 0.5f));
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }

    // Names the action "fly", spies on its events and records delegate and done in one order.
    void watch(CombActionBase* action) {
        // The name has to match the spied events, because an action posts its name followed by
        // "_begin" and "_end".
        action->setActionName("fly");
        action->setCombActionDelegate(&recorder);
        action->actionDoneCall = [this] { eventOrder.push_back("done"); };
        spyEvent("fly_begin");
        spyEvent("fly_end");
    }

    // Shares the list the event spies write to, so events, delegate calls and callbacks end up in
    // one sequence. The list belongs to the base class and so exists before this member is built.
    Recorder recorder{eventOrder};
};

// The node jumps to its starting place when the action is created, not when it starts. An entrance
// built early therefore hides its node at once.
TEST_F(CombActionTest, ARunPostsBeginThenEndAroundTheMoveAndTellsDelegateAndCallback) {
    Node* node = box(Point(320, 480));
    // Held in a RefPtr because the action is still inspected after frames have passed, when the
    // autorelease pool has let go of it.
    RefPtr<CombActionBase> action(CombActionMoveInEaseExponential::create(node, Point(320, 480), kActionDirectionLeft));
    EXPECT_FLOAT_EQ(node->getPositionX(), -50.f);  // just outside the left edge
    watch(action.get());
    action->setActionDuration(0.5f);
    action->start();
    EXPECT_EQ(action->getCombActionState(), kCombActionStateRunning);
    // No frame has passed since start(), so the begin event and the delegate call are made inside
    // it, in that order.
    EXPECT_EQ(eventOrder, (std::vector<std::string>{"fly_begin", "delegate1"}));

    host.advance(0.6);
    EXPECT_EQ(action->getCombActionState(), kCombActionStateDone);
    EXPECT_FLOAT_EQ(node->getPositionX(), 320.f);
    // At the end the event comes first, then the delegate, and the callback last, so a listener to
    // "fly_end" runs before actionDoneCall.
    EXPECT_EQ(eventOrder, (std::vector<std::string>{"fly_begin", "delegate1", "fly_end", "delegate2", "done"}));
    EXPECT_EQ(action->getRunningAction(), nullptr);
}

// Without a target a run announces its beginning but never its end, so code waiting for the end
// waits forever. Without a name the move and the callback work as usual, but no events are posted.
TEST_F(CombActionTest, WithoutTargetOrNameOnlyPartOfTheRunIsAnnounced) {
    RefPtr<CombActionBase> noTarget(CombActionJumpBy::create(nullptr, 0.3f, Point(0, 50), 20, 1));
    watch(noTarget.get());
    noTarget->start();
    host.advance(1.0);
    EXPECT_EQ(eventOrder, (std::vector<std::string>{"fly_begin", "delegate1"}));

    eventOrder.clear();
    Node* node = box(Point(320, 480));
    RefPtr<CombActionBase> unnamed(CombActionJumpBy::create(node, 0.3f, Point(0, 50), 20, 1));
    // These are the names an empty action name would give, so a posting without the name check
    // would be recorded.
    spyEvent("_begin");
    spyEvent("_end");
    int done = 0;
    unnamed->actionDoneCall = [&] { ++done; };
    unnamed->start();
    host.advance(0.4);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(eventOrder.empty());
    EXPECT_FLOAT_EQ(node->getPositionY(), 530.f);
}

TEST_F(CombActionTest, AnEventTriggerRunsAtEveryPostingAndADelayOnlyForAPositiveNumber) {
    Node* node = box(Point(320, 480));
    RefPtr<CombActionBase> onEvent(CombActionScaleBounce::create(node, 1));
    watch(onEvent.get());
    onEvent->setTriggerType(kCombActionTriggerCustomEvent);
    onEvent->setTriggerParam("go");
    onEvent->start();
    // With an event trigger start() only arms the action; nothing runs until "go" is posted.
    EXPECT_EQ(events["fly_begin"], 0);
    dispatcher()->dispatchCustomEvent("go");
    host.advance(1.5);
    // The listener stays after a run, so a second posting runs the action again without another
    // start().
    dispatcher()->dispatchCustomEvent("go");
    host.advance(1.5);
    EXPECT_EQ(events["fly_begin"], 2);
    EXPECT_EQ(events["fly_end"], 2);

    // The whole text has to be a number above zero. "0.5s" is refused although it begins with one,
    // and a refused delay means that the action never runs, not that it runs at once.
    const struct {
        const char* param;
        bool runs;
    } delays[] = {{"0.5", true}, {"0", false}, {"-1", false}, {"abc", false}, {"0.5s", false}, {"", false}};
    for (const auto& d : delays) {
        SCOPED_TRACE(d.param);
        int delayed = 0, done = 0;
        RefPtr<CombActionBase> later(CombActionJumpBy::create(box(Point(100, 100)), 0.2f, Point(10, 0), 5, 1));
        later->delayTriggerCall = [&] { ++delayed; };
        later->actionDoneCall = [&] { ++done; };
        later->setTriggerType(kCombActionTriggerDelay);
        later->setTriggerParam(d.param);
        later->start();
        host.advance(0.45);
        EXPECT_EQ(delayed, 0);
        // The total is now 0.95 s, past the delay of 0.5 s and the jump of 0.2 s, so both
        // callbacks are due for a valid delay.
        host.advance(0.5);
        EXPECT_EQ(delayed, d.runs ? 1 : 0);
        EXPECT_EQ(done, d.runs ? 1 : 0);
        host.advance(1.0);
        EXPECT_EQ(delayed, d.runs ? 1 : 0);  // once only
    }
}

// The factors multiply the scale found at creation: with a scale of 2 the pulse swings between 3
// and 1 and returns to 2. A scale of 1 is not assumed anywhere.
TEST_F(CombActionTest, TheScalePulseEndsAtTheScaleTheNodeHadWhenItWasBuilt) {
    Node* node = box(Point(320, 480));
    node->setScale(2.f);
    RefPtr<CombActionScaleBounce> pulse(CombActionScaleBounce::create(node, 2));
    pulse->setBigFactor(1.5f);
    pulse->setsmallFactor(0.5f);
    pulse->setActionDuration(0.4f);
    pulse->start();
    // Both start beyond the range of the pulse, so the first frame replaces them.
    float biggest = 0.f, smallest = 10.f;
    for (int frame = 0; frame < 60; ++frame) {
        host.step();
        biggest = std::max(biggest, node->getScale());
        smallest = std::min(smallest, node->getScale());
    }
    EXPECT_NEAR(biggest, 3.f, 1e-4);  // 1.5 and 0.5 times the scale at build time
    EXPECT_NEAR(smallest, 1.f, 1e-4);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(pulse->getCombActionState(), kCombActionStateDone);
}

// An exit changes one coordinate and keeps the other. Going up from (300, 400) ends at 960 + 30 =
// 990 with x still 300; going right ends at 640 + 50 = 690 with y still 400. The value 7 is none
// of the four directions and ends at (0, 0).
TEST_F(CombActionTest, EntrancesStartOutsideTheirSideAndExitsEndJustOutsideIt) {
    // 100 x 60 box with anchor (0.5, 0.5); the visible area is 640 x 960 from (0, 0).
    const struct {
        int direction;
        Point exit;
    } exits[] = {
        {kActionDirectionUp, Point(300, 990)},
        {kActionDirectionDown, Point(300, -30)},
        {kActionDirectionLeft, Point(-50, 400)},
        {kActionDirectionRight, Point(690, 400)},
        {7, Point(0, 0)},
    };
    for (const auto& e : exits) {
        SCOPED_TRACE(e.direction);
        Node* node = box(Point(300, 400));
        RefPtr<CombActionBase> out(
            CombActionMoveOutEaseExponential::create(node, static_cast<ActionDirection>(e.direction)));
        out->setActionDuration(0.3f);
        out->start();
        host.advance(0.4);
        EXPECT_FLOAT_EQ(node->getPositionX(), e.exit.x);
        EXPECT_FLOAT_EQ(node->getPositionY(), e.exit.y);
    }

    Node* a = box(Point(0, 0));
    // An entrance takes the coordinate along the edge from its target, not from the node: the box
    // at (0, 0) is moved to x 200, just above the top.
    RefPtr<CombActionBase> bounce(CombActionMoveInBounce::create(a, Point(200, 300), kActionDirectionUp));
    EXPECT_EQ(a->getPosition(), Point(200, 990));
    Node* b = box(Point(0, 0));
    RefPtr<CombActionThrowBackIn> thrown(CombActionThrowBackIn::create(b, Point(200, 300), kActionDirectionRight));
    EXPECT_EQ(b->getPosition(), Point(690, 300));
    EXPECT_FLOAT_EQ(thrown->getBackDistance(), 40.f);
    EXPECT_FLOAT_EQ(thrown->getBackDuration(), 0.15f);
    bounce->start();
    thrown->start();
    host.advance(1.1);
    EXPECT_EQ(a->getPosition(), Point(200, 300));
    EXPECT_EQ(b->getPosition(), Point(200, 300));
}

// Registering sets the trigger and arms the action in one call, so no start() is needed before
// "go" is posted.
TEST_F(CombActionTest, TheRegistryStartsActionsAndKeepsThemUntilUnregistered) {
    RefPtr<CombActionManager> manager(CombActionManager::create());
    Node* node = box(Point(320, 480));
    CombActionBase* action = CombActionJumpBy::create(node, 0.2f, Point(0, 10), 5, 1);
    watch(action);
    manager->registerAction(action, kCombActionTriggerCustomEvent, "go");
    host.step();  // the autorelease pool drains: only the registry holds the action now
    // The registry accounts for two references to the one action, and unregistering has to give up
    // both.
    EXPECT_EQ(action->getReferenceCount(), 2);
    dispatcher()->dispatchCustomEvent("go");
    host.advance(0.3);
    EXPECT_EQ(events["fly_end"], 1);

    // An extra reference keeps the action alive for the checks after it is unregistered. The count
    // goes from 3 to 1, and a repeated call must not take away this last one.
    RefPtr<CombActionBase> kept(action);
    manager->unregisterAction(action);
    EXPECT_EQ(action->getReferenceCount(), 1);
    manager->unregisterAction(action);  // not registered any more: nothing
    EXPECT_EQ(action->getReferenceCount(), 1);
}

// The outside listener uses the same event name as the action, so removing listeners by name would
// silence it too. Its count of 2, one for each posting, shows that it survived.
TEST_F(CombActionTest, AGoneActionRemovesOnlyItsOwnEventListener) {
    Node* node = box(Point(320, 480));
    int others = 0;
    dispatcher()->addCustomEventListener("go", [&](EventCustom*) { ++others; });
    {
        RefPtr<CombActionBase> action(CombActionJumpBy::create(node, 0.2f, Point(0, 10), 5, 1));
        watch(action.get());
        action->setTriggerType(kCombActionTriggerCustomEvent);
        action->setTriggerParam("go");
        action->start();
        action->start();  // armed twice: two listeners of its own
        // Still waiting for its 0.5 s when it is freed, so the long advance at the end also covers
        // a delay whose action is gone.
        RefPtr<CombActionBase> delayed(CombActionJumpBy::create(node, 0.2f, Point(0, 10), 5, 1));
        delayed->setTriggerType(kCombActionTriggerDelay);
        delayed->setTriggerParam("0.5");
        delayed->start();
        dispatcher()->dispatchCustomEvent("go");
        EXPECT_EQ(events["fly_begin"], 2);
        host.advance(0.1);
    }
    host.step();  // both actions are freed, one of them while its move still runs
    dispatcher()->dispatchCustomEvent("go");
    host.advance(1.0);
    EXPECT_EQ(others, 2);
    EXPECT_EQ(events["fly_begin"], 2);
    // The jump takes 0.2 s and was cut off after about 0.1 s, so neither of the two runs ever
    // posts its end.
    EXPECT_EQ(events["fly_end"], 0);
}

}  // namespace
}  // namespace eng
