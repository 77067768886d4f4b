// One-by-one touches: claims and swallowing, the single dispatched finger, live flags, and
// listeners or nodes that change during a dispatch.
#include <array>

#include "EventsFixture.h"

namespace evtest {
namespace {

using TouchDispatch = EventsTest;

// Each row attaches fresh listeners to the same three stacked nodes, then runs one touch from
// began to ended. Only listeners that claimed the touch hear its later phases, in the order they
// were offered it. An offer stops early only when a listener both claims and swallows: in the
// third row top claims without swallowing, so mid is offered too, and mid's swallowing claim keeps
// low out.
TEST_F(TouchDispatch, ClaimsAndSwallowing) {
    struct Case {
        const char* what;
        bool claimTop, swallowTop, claimMid, swallowMid;
        Trace beganTrace;
        Trace endTrace;  // moved and ended
    };
    const Case cases[] = {
        {"nobody claims", false, false, false, false,
         {"top began", "mid began", "low began"}, {}},
        {"swallowing claim ends the offer", true, true, false, false,
         {"top began"}, {"top moved", "top ended"}},
        {"non-swallowing claim lets it go on", true, false, true, true,
         {"top began", "mid began"}, {"top moved", "mid moved", "top ended", "mid ended"}},
        {"swallow without a claim does not stop it", false, true, true, false,
         {"top began", "mid began", "low began"}, {"mid moved", "mid ended"}},
    };
    // The second argument is the draw order among siblings. The highest is offered a touch first,
    // so the expected traces run top, mid, low.
    Node* low = child(scene, 0);
    Node* mid = child(scene, 1);
    Node* top = child(scene, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The nodes are reused by the next row, so listeners left on them would answer again and
        // spoil its trace.
        dispatcher()->removeAllEventListeners();
        auto* lt = onNode(top, "top", c.claimTop, c.swallowTop);
        auto* lm = onNode(mid, "mid", c.claimMid, c.swallowMid);
        onNode(low, "low");

        DispatchReport r = began();
        EXPECT_EQ(takeTrace(), c.beganTrace);
        // The reported claimer is the first listener that claimed, not the last. In the third row
        // both top and mid claim, and the report names top.
        EXPECT_EQ(r.claimer, c.claimTop ? static_cast<EventListener*>(lt)
                             : c.claimMid ? static_cast<EventListener*>(lm) : nullptr);
        moved();
        ended();
        EXPECT_EQ(takeTrace(), c.endTrace);
        // The claim ended with the touch: a later move of the same id reaches nobody.
        EXPECT_FALSE(moved().dispatched);
        EXPECT_TRUE(takeTrace().empty());
    }
}

TEST_F(TouchDispatch, TouchFieldsFollowTheFinger) {
    std::vector<std::array<Point, 4>> seen;  // location, previous, start, delta
    auto* l = EventListenerTouchOneByOne::create();
    auto record = [&seen](Touch* t) {
        seen.push_back({t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()});
    };
    // Returning true claims the touch. Without the claim the moved and ended callbacks would not
    // run and seen would stop at one entry.
    l->onTouchBegan = [&](Touch* t, Event*) { record(t); return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { record(t); };
    l->onTouchEnded = [&](Touch* t, Event*) { record(t); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, child(scene));

    began(7, {100, 200});
    moved(7, {110, 190});
    ended(7, {115, 185});
    // This has to be an ASSERT, because the checks below index the vector and would read past its
    // end if a callback had been missed.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0][0], Point(100, 200));
    // At began there is no earlier position, so previous and start both equal the location and the
    // delta is zero.
    EXPECT_EQ(seen[0][1], Point(100, 200));
    EXPECT_EQ(seen[0][2], Point(100, 200));
    EXPECT_EQ(seen[0][3], Point(0, 0));
    EXPECT_EQ(seen[1][0], Point(110, 190));
    EXPECT_EQ(seen[1][1], Point(100, 200));
    // The delta is location minus previous location: (110, 190) - (100, 200) = (10, -10).
    EXPECT_EQ(seen[1][3], Point(10, -10));
    EXPECT_EQ(seen[2][0], Point(115, 185));
    // The previous location is that of the last event, the move to (110, 190), while the start
    // stays at the began position for the whole touch.
    EXPECT_EQ(seen[2][1], Point(110, 190));
    EXPECT_EQ(seen[2][2], Point(100, 200));
}

TEST_F(TouchDispatch, OnlyTheFirstFingerIsDispatchedUntilItLifts) {
    std::vector<int> ids;
    auto* l = EventListenerTouchOneByOne::create();
    // One vector records both phase and finger: began stores the plain id, moved adds 100 and
    // ended adds 200, so 101 is a move of finger 1 and 201 its lift.
    l->onTouchBegan = [&ids](Touch* t, Event*) { ids.push_back(t->getId()); return true; };
    l->onTouchMoved = [&ids](Touch* t, Event*) { ids.push_back(100 + t->getId()); };
    l->onTouchEnded = [&ids](Touch* t, Event*) { ids.push_back(200 + t->getId()); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, child(scene));

    EXPECT_TRUE(began(1).dispatched);
    // Finger 2 is turned away although the listener would claim it, because finger 1 is still
    // down. Its later move and lift are turned away too and leave no entry in ids.
    EXPECT_FALSE(began(2).dispatched);
    EXPECT_FALSE(moved(2).dispatched);
    EXPECT_TRUE(moved(1).dispatched);
    EXPECT_FALSE(ended(2).dispatched);  // the second finger's lift does not end the first
    EXPECT_TRUE(moved(1).dispatched);
    EXPECT_TRUE(ended(1).dispatched);
    // With no finger being dispatched the active id is -1, which is what lets the next began
    // through.
    EXPECT_EQ(dispatcher()->activeTouchId(), -1);
    EXPECT_TRUE(began(2).dispatched);  // a finger down after the first lifted is dispatched
    EXPECT_EQ(ids, (std::vector<int>{1, 101, 101, 201, 2}));
}

TEST_F(TouchDispatch, CancelReleasesTheClaimWithoutAnEnd) {
    onNode(child(scene), "a", true, true);
    began();
    dispatcher()->dispatchTouch(TouchPhase::Cancelled, 0, {1, 1});
    // The cancel has already closed the touch, so this move and the lift after it reach nobody and
    // add nothing to the trace.
    moved();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"a began", "a cancelled"}));
}

// None of these listeners claims, so each began() walks the whole list of live listeners and
// ended() adds nothing. Siblings here share draw order 0, so the one added later lies on top and
// is offered first, and a child comes before its parent.
TEST_F(TouchDispatch, OnlyLiveListenersAreOffered) {
    Node* a = child(scene, 0);
    Node* aKid = child(a, 0);
    Node* off = child(scene, 0);
    onNode(a, "a");
    onNode(aKid, "aKid");
    auto* disabled = onNode(child(scene, 0), "disabled");
    disabled->setEnabled(false);
    Node* hidden = child(scene, 0);
    hidden->setVisible(false);
    onNode(hidden, "hidden");  // visibility is ignored
    onNode(off, "off");
    // Leaving the parent gives up the parent's reference. This extra one keeps the node alive
    // until it is added back, and the release() after addChild balances it.
    off->retain();
    off->removeFromParentAndCleanup(false);  // kept, not running

    began();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"hidden began", "aKid began", "a began"}));

    // Without the second argument only a itself is paused, so aKid still answers.
    dispatcher()->pauseEventListenersForTarget(a);  // not its children
    began();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"hidden began", "aKid began"}));

    // With true the pause covers the subtree, so aKid drops out as well. The same flag is needed
    // on resume to bring both back.
    dispatcher()->pauseEventListenersForTarget(a, true);
    disabled->setEnabled(true);
    scene->addChild(off);  // running again, drawn last
    off->release();
    began();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"off began", "hidden began", "disabled began"}));

    dispatcher()->resumeEventListenersForTarget(a, true);
    began();
    EXPECT_EQ(takeTrace(), (Trace{"off began", "hidden began", "disabled began", "aKid began", "a began"}));
}

// A claim does not outlive the listener's live state: before each later phase the claimer has to
// be both enabled and not paused. b has claimed the same touch and shows that the others go on
// receiving it.
TEST_F(TouchDispatch, AClaimerThatStopsBeingLiveGetsNothingMore) {
    Node* a = child(scene, 1);
    auto* la = onNode(a, "a", true);
    onNode(child(scene, 0), "b", true);
    began();
    moved();
    la->setEnabled(false);
    moved();
    // The listener is enabled again before its node is paused, so the pause alone is what keeps a
    // from getting the end.
    la->setEnabled(true);
    dispatcher()->pauseEventListenersForTarget(a);
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"a began", "b began", "a moved", "b moved", "b moved", "b ended"}));
}

TEST_F(TouchDispatch, NothingIsDispatchedWhileOffOrWhileTheLoopIsStopped) {
    onNode(child(scene), "a", true);
    dispatcher()->setEnabled(false);
    EXPECT_FALSE(began(0).dispatched);
    dispatcher()->setEnabled(true);
    Director::getInstance()->stopLoop();
    // The dispatcher is enabled again here, so the stopped loop by itself is enough to refuse the
    // touch.
    EXPECT_FALSE(began(0).dispatched);
    Director::getInstance()->startLoop();
    EXPECT_TRUE(takeTrace().empty());

    // A finger that lifts while the dispatcher is off still ends: the next finger is not locked out.
    began(1);
    dispatcher()->setEnabled(false);
    ended(1);
    dispatcher()->setEnabled(true);
    moved(1);
    began(2);
    // The first entry is finger 1 and the second is finger 2. There is no "a ended", since the
    // lift came while the dispatcher was off, and no "a moved", since that lift had already closed
    // the touch.
    EXPECT_EQ(takeTrace(), (Trace{"a began", "a began"}));
}

// The prototype is never registered. Each clone is a separate listener with its own node, so one
// set of callbacks can serve several nodes.
TEST_F(TouchDispatch, CloneKeepsCallbacksAndSwallow) {
    auto* proto = touchListener("unit", true, true);
    Node* n1 = child(scene, 0);
    Node* n2 = child(scene, 1);
    EventListenerTouchOneByOne* c1 = proto->clone();
    EventListenerTouchOneByOne* c2 = proto->clone();
    EXPECT_TRUE(c2->isSwallowTouches());
    EXPECT_FALSE(c2->isRegistered());
    dispatcher()->addEventListenerWithSceneGraphPriority(c1, n1);
    dispatcher()->addEventListenerWithSceneGraphPriority(c2, n2);
    DispatchReport r = began();
    EXPECT_EQ(r.claimer, c2);
    EXPECT_EQ(r.reached.size(), 1u);  // the top clone swallowed
    EXPECT_EQ(c1->getAssociatedNode(), n1);
    EXPECT_EQ(dispatcher()->listenersForNode(n2), (std::vector<EventListener*>{c2}));
}

// A refused call leaves the listener as it was, so the same l can still be registered after the
// refusals. The log count is cumulative, rising by one for each refusal: fixed priority 0, null
// node, null listener, second registration.
TEST_F(TouchDispatch, RefusedRegistrationsLogOnce) {
    auto* l = touchListener("a");
    dispatcher()->addEventListenerWithFixedPriority(l, 0);
    EXPECT_EQ(assertLogs(), 1u);
    dispatcher()->addEventListenerWithSceneGraphPriority(l, nullptr);
    EXPECT_EQ(assertLogs(), 2u);
    dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, scene);
    EXPECT_EQ(assertLogs(), 3u);
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher()->addEventListenerWithFixedPriority(l, 5);  // registered already
    EXPECT_EQ(assertLogs(), 4u);
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    EXPECT_EQ(l->getAssociatedNode(), scene);
    // Still 0 and not 5: the refused second registration changed neither the priority nor the
    // node.
    EXPECT_EQ(l->getFixedPriority(), 0);
}

// ---- changes during a dispatch (run under the sanitizers) ----

TEST_F(TouchDispatch, RemovalsInsideCallbacks) {
    // The draw orders put self first, remover second and victim last, so the removal happens
    // before victim's turn in the same offer.
    Node* n1 = child(scene, 3);
    Node* n2 = child(scene, 2);
    Node* n3 = child(scene, 1);
    auto* self = onNode(n1, "self", true);
    auto* victim = onNode(n3, "victim", true);
    auto* remover = touchListener("remover", true);
    remover->onTouchBegan = [&](Touch*, Event*) {
        trace.push_back("remover began");
        dispatcher()->removeEventListener(victim);  // later in this offer: gets nothing
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, n2);
    self->onTouchMoved = [&](Touch*, Event*) {
        dispatcher()->removeEventListener(self);  // the last reference: alive until the callback returns
        trace.push_back("self moved, removed");
        // Touching the listener after its own removal is deliberate: it would be a use after free
        // if the dispatcher did not keep the listener alive during the callback.
        self->setSwallowTouches(false);
    };
    EXPECT_EQ(self->getReferenceCount(), 2);  // the dispatcher's and the pool's
    // The drain gives up the pool's reference and leaves the dispatcher holding the only one.
    // Without it the pool would keep self alive and the removal inside the callback would prove
    // nothing about lifetime.
    AutoreleasePool::instance().drain();

    began();
    moved();
    moved();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"self began", "remover began", "self moved, removed", "remover moved",
                                  "remover moved", "remover ended"}));
    // Only remover is left, as self and victim were both removed during the touch.
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
}

TEST_F(TouchDispatch, RemoveAllInsideATouchEndSkipsTheRestAndNewListenersWork) {
    auto* first = onNode(child(scene, 1), "first", true);
    onNode(child(scene, 0), "second", true);
    // A listener with a positive fixed priority is offered the touch after those attached to
    // nodes, hence "fixed began" comes last.
    fixed(2, "fixed", true);
    dispatcher()->addCustomEventListener("x", [this](EventCustom*) { trace.push_back("custom"); });
    first->onTouchEnded = [this](Touch*, Event*) {
        trace.push_back("first ended");
        // This runs while second and fixed still hold claims on the same touch. They are skipped,
        // and the custom listener for "x" goes too.
        dispatcher()->removeAllEventListeners();
    };
    began();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"first began", "second began", "fixed began", "first ended"}));
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
    dispatcher()->dispatchCustomEvent("x");
    EXPECT_TRUE(began().reached.empty());
    // A touch stays active even when no listener was reached, so it has to be ended before the
    // next began() can be dispatched.
    ended();

    onNode(child(scene), "later", true);
    dispatcher()->addCustomEventListener("x", [this](EventCustom*) { trace.push_back("custom later"); });
    began();
    dispatcher()->dispatchCustomEvent("x");
    // The trace starts with "later began", which also shows that the earlier dispatch of "x"
    // reached nobody.
    EXPECT_EQ(takeTrace(), (Trace{"later began", "custom later"}));
}

TEST_F(TouchDispatch, AListenerAddedDuringADispatchStartsWithTheNextEvent) {
    Node* n = child(scene, 0);
    Node* top = child(scene, 1);
    auto* adder = onNode(n, "adder", true);
    adder->onTouchBegan = [&](Touch*, Event*) {
        trace.push_back("adder began");
        // The count is 1 only on the first touch, so the listener is added once. It never claimed
        // that touch, so it gets neither its move nor its end.
        if (dispatcher()->listenerCount() == 1) onNode(top, "added", true);  // drawn above, offered first next time
        return true;
    };
    began();
    moved();
    ended();
    began();
    EXPECT_EQ(takeTrace(), (Trace{"adder began", "adder moved", "adder ended", "added began", "adder began"}));
}

TEST_F(TouchDispatch, NodeDestroyedInsideItsOwnTouchCallback) {
    Node* victim = child(scene, 1);
    Node* below = child(scene, 0);
    auto* l = EventListenerTouchOneByOne::create();
    // The callback claims the touch, so swallowing has to be off for below to be offered it after
    // the victim is gone.
    l->setSwallowTouches(false);
    l->onTouchBegan = [&](Touch*, Event* e) {
        Node* target = e->getCurrentTarget();
        target->removeFromParent();  // the parent held the last reference
        // Node and listener stay alive until this callback returns.
        trace.push_back(std::string("began on ") + target->getName() + (target->isRunning() ? " running" : " gone"));
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { trace.push_back("victim ended"); };
    victim->setName("victim");
    dispatcher()->addEventListenerWithSceneGraphPriority(l, victim);
    onNode(below, "below", true);
    AutoreleasePool::instance().drain();  // only the tree and the dispatcher hold references now
    EXPECT_EQ(victim->getReferenceCount(), 1);

    began();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"began on victim gone", "below began", "below ended"}));
    // The listener went with its node, so its claim is dropped and "victim ended" is never traced.
    // Only below's listener remains.
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(TouchDispatch, NodeDestroyedByAnEarlierListenerOfTheSameTouch) {
    Node* top = child(scene, 2);
    Node* doomed = child(scene, 1);
    // The child goes down with its parent, so both listeners have to drop out of an offer that is
    // already under way.
    Node* doomedKid = child(doomed, 0);
    auto* killer = onNode(top, "killer");
    killer->onTouchBegan = [&](Touch*, Event*) {
        trace.push_back("killer began");
        doomed->removeFromParent();
        // Not claiming lets the offer go on past the place where doomed and its child would have
        // been, down to last.
        return false;
    };
    onNode(doomed, "doomed");
    onNode(doomedKid, "doomedKid");
    onNode(child(scene, 0), "last");
    // With the pool's references gone, removeFromParent() destroys the nodes right inside the
    // callback and not at some later drain.
    AutoreleasePool::instance().drain();
    began();
    EXPECT_EQ(takeTrace(), (Trace{"killer began", "last began"}));
    EXPECT_EQ(dispatcher()->listenerCount(), 2u);
}

}  // namespace
}  // namespace evtest
