// What the kinds do to a node: stacking moves, the short way round, fades from the current value,
// jumps and curves, instants, reverse() and clone().
#include "ActionsFixture.h"

namespace acttest {

// Each move has to add its share of a step to whatever position the node holds, since writing
// start plus progress would wipe out the other moves and the outside changes. The 31 frames make
// 0.5 s, because the first step counts zero.
TEST_F(ActionsTest, ConcurrentMovesSumAndAnOutsidePositionSurvives) {
    Node* a = node();
    a->runAction(MoveBy::create(0.5f, Point(100.f, 0.f)));
    a->runAction(MoveBy::create(0.25f, Point(0.f, 50.f)));
    // Three short pushes, as a repeated tap would start them.
    Node* b = node(Point(10.f, 0.f));
    // Overlapping pushes add up in full, 10 + 3 * 15 = 55, although each one starts before the
    // others have ended.
    for (int i = 0; i < 3; ++i) b->runAction(MoveBy::create(0.3f, Point(15.f, 0.f)));
    // Moved from outside right after runAction, and again in the middle.
    Node* c = node();
    c->runAction(MoveBy::create(0.5f, Point(100.f, 0.f)));
    c->setPosition(50.f, 0.f);
    // MoveTo takes its delta at the first step and lands on its end plus a concurrent offset.
    Node* d = node(Point(0.f, 0.f));
    // The delta from the origin is (200, 40), and the MoveBy beside it adds 30 to y, hence the 70
    // expected below instead of 40.
    d->runAction(MoveTo::create(0.5f, Point(200.f, 40.f)));
    d->runAction(MoveBy::create(0.5f, Point(0.f, 30.f)));

    frames(16);
    // This comes at 0.25 s, halfway through the move. The 7 must still be there at the end, while
    // x reaches 50 + 100.
    c->setPositionY(c->getPositionY() + 7.f);
    frames(15);
    EXPECT_NEAR(a->getPositionX(), 100.f, 1e-3);
    EXPECT_NEAR(a->getPositionY(), 50.f, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 55.f, 1e-3);
    EXPECT_NEAR(c->getPositionX(), 150.f, 1e-3);
    EXPECT_NEAR(c->getPositionY(), 7.f, 1e-3);
    EXPECT_NEAR(d->getPositionX(), 200.f, 1e-3);
    EXPECT_NEAR(d->getPositionY(), 70.f, 1e-3);
}

// With no other move on the node, the last step has to land on the given point and not on a sum of
// rounded steps. 0.2 s takes 13 frames: the zero step and 12 of 1/60 s.
TEST_F(ActionsTest, MoveToAloneEndsExactlyOnItsPoint) {
    Node* n = node(Point(0.1f, 0.7f));
    n->runAction(MoveTo::create(0.2f, Point(0.3f, 123.456f)));
    frames(13);
    EXPECT_EQ(n->getPosition(), Point(0.3f, 123.456f));
}

// The end is the raw rotation left on the node, not brought into 0 to 360: from 350 towards 10 the
// node goes on to 370.
struct RotateCase {
    float start, angle, end;
};

// GoogleTest finds this overload through the argument's namespace and prints the angles of a
// failing case instead of its raw bytes.
inline void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << c.start << " to " << c.angle << " ends at " << c.end;
}

// WithParamInterface adds just the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one ActionsTest already has.
class RotateToCase : public ActionsTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateToCase, TurnsTheShortWay) {
    const RotateCase& c = GetParam();
    Node* n = node();
    n->setRotation(c.start);
    n->runAction(RotateTo::create(0.5f, c.angle));
    frames(16);  // halfway
    // The halfway value shows the direction taken: 350 to 370 passes 360 here, while the long way
    // back to 10 would pass 180.
    EXPECT_NEAR(n->getRotation(), (c.start + c.end) / 2.f, 1e-3);
    frames(15);
    EXPECT_NEAR(n->getRotation(), c.end, 1e-4);
}

// A difference beyond 180 degrees is replaced by the turn the other way, so 0 to 270 becomes -90.
// A difference of exactly -180 keeps its sign. From 720 to 0 the difference is two whole turns, so
// the node stays at 720.
INSTANTIATE_TEST_SUITE_P(Cases, RotateToCase,
                         ::testing::Values(RotateCase{0.f, 90.f, 90.f}, RotateCase{0.f, 270.f, -90.f},
                                           RotateCase{350.f, 10.f, 370.f}, RotateCase{10.f, 350.f, -10.f},
                                           RotateCase{180.f, 0.f, 0.f},  // the oven knob turns back
                                           RotateCase{0.f, -180.f, -180.f}, RotateCase{720.f, 0.f, 720.f}));

// Both turns and the outside change of 5 have to survive: 10 + 90 - 30 + 5 = 75.
TEST_F(ActionsTest, RotateByStacks) {
    Node* n = node();
    n->setRotation(10.f);
    n->runAction(RotateBy::create(0.5f, 90.f));
    n->runAction(RotateBy::create(0.5f, -30.f));
    frames(10);
    n->setRotation(n->getRotation() + 5.f);
    frames(21);
    EXPECT_NEAR(n->getRotation(), 75.f, 1e-3);
}

// The full duration holds however short the way is: a covers 100 levels in the same second in
// which c covers 200.
TEST_F(ActionsTest, FadesRunFromTheCurrentOpacityOverTheFullDuration) {
    Node* a = node();
    a->setOpacity(100);
    a->runAction(FadeTo::create(1.f, 200));
    // Opacity set after runAction: the start value is read at the first step.
    Node* b = node();
    b->runAction(FadeIn::create(1.f));
    b->setOpacity(30);
    Node* c = node();
    c->setOpacity(200);
    c->runAction(FadeOut::create(1.f));
    frames(31);  // halfway
    EXPECT_EQ(a->getOpacity(), 150);
    // Halfway from 30 to 255 is 142.5, so the tolerance of 1 leaves the rounding open.
    EXPECT_NEAR(b->getOpacity(), 143, 1);
    EXPECT_EQ(c->getOpacity(), 100);
    // Frame 60 has 59/60 s elapsed, which puts b near 251: almost there, but not yet at its end.
    frames(29);
    EXPECT_GT(b->getOpacity(), 240);
    EXPECT_LT(b->getOpacity(), 255);
    frames(1);
    EXPECT_EQ(a->getOpacity(), 200);
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_EQ(c->getOpacity(), 0);
}

// Scale, tint and the sequence change different properties, so they run side by side. Halfway the
// scale is (1.5, 0.5), and the negative end shows that y passes through zero into a flip.
TEST_F(ActionsTest, ScaleTintAndInstants) {
    Node* n = node();
    n->setScale(2.f);
    n->setColor(Color3B(0, 100, 200));
    n->runAction(ScaleTo::create(0.5f, 1.f, -1.f));
    n->runAction(TintTo::create(0.5f, Color3B(100, 100, 0)));
    // Hide runs in frame 1. The delay ends in frame 7, where Place and Show both run, being
    // instants.
    n->runAction(Sequence::create(Hide::create(), Delay::create(0.1f), Place::create(Point(7.f, 8.f)), Show::create()));
    frames(1);
    EXPECT_FALSE(n->isVisible());
    frames(15);
    EXPECT_NEAR(n->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(n->getScaleY(), 0.5f, 1e-4);
    EXPECT_EQ(n->getColor(), Color3B(50, 100, 100));
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Point(7.f, 8.f));
    frames(15);
    EXPECT_EQ(n->getScaleX(), 1.f);
    EXPECT_EQ(n->getScaleY(), -1.f);
    EXPECT_EQ(n->getColor(), Color3B(100, 100, 0));
}

// The jump's height follows 4 * h * t * (1 - t), which is 45 at a quarter of the time for h = 60.
// The curve's points are absolute: at t = 0.5, y is (10 + 3 * 110 + 3 * 110 + 10) / 8 = 85.
TEST_F(ActionsTest, JumpAndBezierFollowTheirCurvesFromTheCurrentPosition) {
    Node* j = node(Point(100.f, 100.f));
    j->runAction(JumpBy::create(1.f, Point(0.f, 0.f), 60.f, 1));
    Node* b = node(Point(10.f, 10.f));
    b->runAction(BezierTo::create(1.f, Point(10.f, 110.f), Point(110.f, 110.f), Point(110.f, 10.f)));
    frames(16);  // t = 0.25
    EXPECT_NEAR(j->getPositionY(), 100.f + 4.f * 60.f * 0.25f * 0.75f, 1e-3);
    frames(15);  // t = 0.5: the top of the jump and of the curve
    EXPECT_NEAR(j->getPositionY(), 160.f, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 60.f, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 85.f, 1e-3);
    frames(30);
    EXPECT_EQ(j->getPosition(), Point(100.f, 100.f));
    EXPECT_EQ(b->getPosition(), Point(110.f, 10.f));
}

// Forward, the shorter move is followed by 0.4 s of waiting. Played backwards, that wait has to
// come first, or the move would end 0.4 s too early against the turn.
TEST_F(ActionsTest, ReverseOfTogetherMovesThePaddingToTheFront) {
    Node* n = node(Point(40.f, 0.f));
    n->setRotation(80.f);
    auto* forward = Together::create(MoveBy::create(0.4f, Point(40.f, 0.f)), RotateBy::create(0.8f, 80.f));
    Together* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 0.8f);
    n->runAction(back);
    frames(25);  // 0.4 s: the move has not begun, the turn is halfway back
    EXPECT_NEAR(n->getPositionX(), 40.f, 1e-4);
    EXPECT_NEAR(n->getRotation(), 40.f, 1e-3);
    frames(12);  // 0.6 s
    EXPECT_NEAR(n->getPositionX(), 20.f, 1e-3);
    frames(12);
    EXPECT_NEAR(n->getPositionX(), 0.f, 1e-4);
    EXPECT_NEAR(n->getRotation(), 0.f, 1e-4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The reversed order is b, jump back, a, move back. Call b runs in the first step, and a runs in
// frame 7, when the 0.1 s jump ends and the move begins.
TEST_F(ActionsTest, ReverseOfSequenceReversesChildrenAndOrder) {
    Node* n = node(Point(10.f, 10.f));
    auto* seq = Sequence::create(MoveBy::create(0.1f, Point(10.f, 0.f)), mark("a"),
                                 JumpBy::create(0.1f, Point(0.f, 10.f), 5.f, 1), mark("b"));
    n->runAction(seq->reverse());
    frames(7);
    EXPECT_NEAR(n->getPositionY(), 0.f, 1e-4);  // the jump back ran first
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-4);
    frames(6);
    EXPECT_NEAR(n->getPositionX(), 0.f, 1e-4);
    EXPECT_EQ(marks, (std::vector<Mark>{{"b", 1}, {"a", 7}}));
    // Kinds without a reverse say so and give null; a sequence skips (and logs) them.
    host.clearLog();
    EXPECT_EQ(MoveTo::create(1.f, Point())->reverse(), nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: MoveTo has no reverse"));
    // The MoveTo yields null and is left out, so what remains is the delay alone, with its 0.5 s.
    auto* partial = Sequence::create(MoveTo::create(1.f, Point()), Delay::create(0.5f))->reverse();
    EXPECT_FLOAT_EQ(partial->getDuration(), 0.5f);
    EXPECT_TRUE(host.logContains("Assert failed: Sequence: null action skipped"));
}

// The clone needs its own progress and target, since both copies run at the same time on different
// nodes.
TEST_F(ActionsTest, CloneIsIndependentAndKeepsTheTag) {
    auto* original = Sequence::create(MoveBy::create(0.1f, Point(10.f, 0.f)), mark("m"));
    original->setTag(7);
    Sequence* copy = original->clone();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getTag(), 7);
    Node* a = node();
    Node* b = node(Point(0.f, 50.f));
    a->runAction(original);
    b->runAction(copy);  // not the same instance, so not refused
    frames(7);
    EXPECT_EQ(a->getPositionX(), 10.f);
    EXPECT_EQ(b->getPositionX(), 10.f);
    // The clone took the call along too, and both copies write to the same list.
    EXPECT_EQ(marks.size(), 2u);
}

// The sequence sits on self but waits for the targeted move: the call comes in frame 7, after its
// 0.1 s, and self does not move.
TEST_F(ActionsTest, TargetedRunsItsActionOnTheOtherNode) {
    Node* self = node();
    Node* other = node();
    self->runAction(Sequence::create(Targeted::create(other, MoveBy::create(0.1f, Point(10.f, 0.f))), mark("done")));
    frames(7);
    EXPECT_EQ(other->getPositionX(), 10.f);
    EXPECT_EQ(self->getPositionX(), 0.f);
    EXPECT_EQ(marks, (std::vector<Mark>{{"done", 7}}));
}

// The scene's reference keeps the probe alive once it has been added, so n must not be used after
// frame 4, when the 0.05 s are over and RemoveSelf runs.
TEST_F(ActionsTest, RemoveSelfTakesTheNodeOffItsParent) {
    bool destroyed = false;
    auto* n = ProbeNode::create(&destroyed);
    scene->addChild(n);
    n->runAction(Sequence::create(Delay::create(0.05f), RemoveSelf::create()));
    frames(3);
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace acttest
