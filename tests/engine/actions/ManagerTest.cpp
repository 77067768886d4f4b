// The action manager: stepping order, re-entrant callbacks, instances, pause and held actions.
#include "ActionsFixture.h"

namespace acttest {

// Targets step in the order in which they got their first action, not in the order in which they
// were added to the scene.
TEST_F(ActionsTest, TargetsStepInFirstActionOrderAndTheLastStartedActionWins) {
    Node* first = node();
    Node* second = node();
    second->runAction(mark("second"));  // second gets its first action before first does
    first->runAction(mark("first"));
    frames(1);
    EXPECT_EQ(marks, (std::vector<Mark>{{"second", 1}, {"first", 1}}));

    // A pulse started first and a grow started second: the grow governs the scale while it runs.
    Node* button = node();
    button->setScale(0.f);
    button->runAction(Forever::create(Sequence::create(ScaleTo::create(0.25f, 1.2f), ScaleTo::create(0.25f, 1.f))));
    button->runAction(ScaleTo::create(0.5f, 1.f));
    // At 0.25 s the pulse has just written 1.2, then the grow writes 0.5 over it in the same step,
    // because it was started later.
    frames(16);
    EXPECT_NEAR(button->getScale(), 0.5f, 1e-4);
    frames(15);
    EXPECT_EQ(button->getScale(), 1.f);
    // The pulse kept running underneath: 8 frames into its second rise it stands near 1 + 0.2 *
    // 0.53, about 1.11.
    frames(8);  // the grow is over: the pulse shows
    EXPECT_GT(button->getScale(), 1.f);
}

// The wait holds both for a target already being stepped and for a new one. Without it, a callback
// that starts itself again could keep a single step going for ever.
TEST_F(ActionsTest, ActionsStartedInsideAStepWaitForTheNextStep) {
    Node* n = node();
    n->runAction(Call::create([this, n] {
        n->runAction(mark("started in a callback"));
        node()->runAction(mark("new target"));
    }));
    frames(1);
    EXPECT_TRUE(marks.empty());
    frames(1);
    EXPECT_EQ(marks, (std::vector<Mark>{{"started in a callback", 2}, {"new target", 2}}));
}

// The callback takes away the node whose action is being stepped, so the manager has to keep that
// node alive until the step is over.
TEST_F(ActionsTest, CallbackRemovingItsOwnTargetWithCleanupStopsTheRest) {
    bool destroyed = false;
    auto* n = ProbeNode::create(&destroyed);
    scene->addChild(n);
    Node* later = node();
    // Removal with cleanup cancels the call after it and the endless move below, which leaves one
    // running action, the one on the other node.
    n->runAction(Sequence::create(Delay::create(0.05f), Call::create([n] { n->removeFromParent(); }), mark("after")));
    n->runAction(Forever::create(MoveBy::create(0.1f, Point(1.f, 0.f))));
    later->runAction(MoveBy::create(1.f, Point(60.f, 0.f)));
    // The delay of 0.05 s ends in frame 4. The other node has then moved for 3/60 s at 60 a
    // second, hence 3.
    frames(4);
    EXPECT_TRUE(destroyed) << "the node goes once the manager lets it go after the step";
    EXPECT_TRUE(marks.empty()) << "the rest of the sequence never runs";
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(later->getPositionX(), 3.f, 1e-4) << "other targets still step in that frame";
    frames(2);
    EXPECT_TRUE(marks.empty());
}

// Actions due later in the same step are stopped by an earlier one, on the same node, on another
// node and on a node that is destroyed.
TEST_F(ActionsTest, CallbackStoppingOtherActionsAndDestroyingAnotherNode) {
    Node* a = node();
    Node* b = node();
    bool victimDestroyed = false;
    auto* victim = ProbeNode::create(&victimDestroyed);
    scene->addChild(victim);
    Action* laterOnA = nullptr;
    // The capture is by reference because laterOnA gets its value after this action has been
    // started, and the callback reads it during the step.
    a->runAction(Call::create([&] {
        b->stopAllActions();
        a->stopAction(laterOnA);
        victim->removeFromParent();
    }));
    laterOnA = a->runAction(MoveBy::create(0.f, Point(5.f, 0.f)));
    // A move of zero duration would finish in its first step, so a position still at 0 proves that
    // it was skipped and not merely late.
    b->runAction(MoveBy::create(0.f, Point(5.f, 0.f)));
    victim->runAction(Sequence::create(mark("victim"), MoveBy::create(1.f, Point(9.f, 0.f))));
    frames(1);
    EXPECT_EQ(a->getPositionX(), 0.f) << "a removed action is skipped in the step";
    EXPECT_EQ(b->getPositionX(), 0.f);
    EXPECT_TRUE(victimDestroyed);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
}

// Removal cancels the sequence that is running this very callback, and adding the node to a new
// parent does not bring it back. The new move has to be started after the removal, or the cleanup
// would drop it as well.
TEST_F(ActionsTest, CallbackReparentingItsTargetAndGivingItNewActions) {
    Node* tray = node();
    Node* box = node(Point(100.f, 0.f));
    tray->runAction(Sequence::create(Call::create([tray, box] {
                                         // The parent's reference goes with the removal, so this
                                         // one carries the node over to its new parent. The
                                         // release below balances it.
                                         tray->retain();
                                         tray->removeFromParent();
                                         box->addChild(tray);
                                         tray->release();
                                         tray->runAction(MoveBy::create(0.1f, Point(0.f, 10.f)));
                                     }),
                                     mark("cancelled by the cleanup")));
    // The move starts in frame 1, has its zero step in frame 2 and needs 6 more frames for 0.1 s.
    frames(8);
    EXPECT_EQ(tray->getParent(), box);
    EXPECT_EQ(tray->getPositionY(), 10.f);
    EXPECT_TRUE(marks.empty());
}

// One instance holds one target and one elapsed time, so a second start is refused both on another
// node and on its own.
TEST_F(ActionsTest, RunningAnInstanceThatIsRunningIsRefused) {
    Node* a = node();
    Node* b = node();
    // The RefPtr keeps the action alive between its runs, once the manager has let it go.
    RefPtr<MoveBy> move = MoveBy::create(0.1f, Point(10.f, 0.f));
    a->runAction(move.get());
    host.clearLog();
    b->runAction(move.get());
    a->runAction(move.get());
    EXPECT_EQ(host.countLog("Assert failed: action is already running"), 2);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    frames(7);
    EXPECT_EQ(a->getPositionX(), 10.f);
    EXPECT_EQ(b->getPositionX(), 0.f);

    // Finished, it can run again and restarts from its beginning.
    b->runAction(move.get());
    frames(7);
    EXPECT_EQ(b->getPositionX(), 10.f);
    // Removed halfway, likewise.
    a->runAction(move.get());
    // Four frames count 3/60 s, half of the move, so a stops at 10 + 5 = 15 and stays there.
    frames(4);
    a->stopAction(move.get());
    EXPECT_EQ(move->getTarget(), nullptr);
    b->runAction(move.get());
    frames(7);
    EXPECT_EQ(b->getPositionX(), 20.f);
    EXPECT_NEAR(a->getPositionX(), 15.f, 1e-4);
}

// Ten frames count 9/60 s, which gives 9 of the 60 units. The 20 paused frames add nothing, and
// the first frame after resuming goes straight on to 10.
TEST_F(ActionsTest, PauseAndResumeKeepElapsedExactly) {
    Node* n = node();
    n->runAction(MoveBy::create(1.f, Point(60.f, 0.f)));
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 9.f, 1e-4);
    manager()->pauseTarget(n);
    // Added while paused: stays paused.
    n->runAction(MoveBy::create(0.f, Point(0.f, 5.f)));
    frames(20);
    EXPECT_NEAR(n->getPositionX(), 9.f, 1e-4);
    EXPECT_EQ(n->getPositionY(), 0.f);
    EXPECT_TRUE(manager()->isTargetPaused(n));
    manager()->resumeTarget(n);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-4);
    EXPECT_EQ(n->getPositionY(), 5.f);
    // 10 + 1 + 50 unpaused frames make the zero step and 60 counted ones, exactly the second the
    // move lasts.
    frames(50);
    EXPECT_EQ(n->getPositionX(), 60.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The pause belongs to the target, not to its actions. Were it to outlive stopAllActions, the next
// action on the node would never step.
TEST_F(ActionsTest, StoppingAllActionsClearsThePause) {
    Node* n = node();
    n->runAction(Delay::create(5.f));
    manager()->pauseTarget(n);
    n->stopAllActions();
    EXPECT_FALSE(manager()->isTargetPaused(n));
    n->runAction(MoveBy::create(0.f, Point(5.f, 0.f)));
    frames(1);
    EXPECT_EQ(n->getPositionX(), 5.f);
    // A pause with no actions yet still holds the ones added later.
    manager()->pauseTarget(n);
    // This move would make x 10 if it ran, so the unchanged 5 shows that it is held.
    n->runAction(MoveBy::create(0.f, Point(5.f, 0.f)));
    frames(2);
    EXPECT_EQ(n->getPositionX(), 5.f);
}

// The node has no parent at first and then again later, so the RefPtr is what keeps it alive.
TEST_F(ActionsTest, ActionsOfANodeNotRunningAreHeldUntilItEnters) {
    RefPtr<Node> n = Node::create();
    n->runAction(Sequence::create(mark("entered"), MoveBy::create(0.1f, Point(10.f, 0.f))));
    n->runAction(FadeTo::create(0.1f, 0));
    frames(5);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->setOpacity(100);  // the fade starts from the value at its first step
    scene->addChild(n.get());
    // The held frames count for nothing: the sequence has its zero step here, in frame 6, so the
    // call runs and the move is still at 0.
    frames(1);
    EXPECT_EQ(marks, (std::vector<Mark>{{"entered", 6}}));
    EXPECT_EQ(n->getPositionX(), 0.f);
    frames(3);
    EXPECT_EQ(n->getOpacity(), 50);
    // Taken off stage without cleanup: held with the elapsed time kept, then resumed.
    n->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 5.f, 1e-4);
    scene->addChild(n.get());
    // Three frames cover the remaining 0.05 s. Coming back on stage costs no second zero step,
    // which would need a fourth.
    frames(3);
    EXPECT_EQ(n->getPositionX(), 10.f);
    EXPECT_EQ(n->getOpacity(), 0);
}

// An action without a tag still holds a tag value, and a search for -1 finds it.
TEST_F(ActionsTest, QueriesByTag) {
    Node* n = node();
    auto* untagged = Delay::create(1.f);
    auto* tagged = Delay::create(1.f);
    tagged->setTag(3);
    n->runAction(untagged);
    n->runAction(tagged);
    EXPECT_EQ(untagged->getTag(), Action::INVALID_TAG);
    EXPECT_EQ(n->getActionByTag(3), tagged);
    EXPECT_EQ(n->getActionByTag(-1), untagged);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    n->stopActionByTag(3);
    EXPECT_EQ(n->getActionByTag(3), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // No other node has actions here, so the manager's total has to agree with the node's own
    // count.
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);
}

}  // namespace acttest
