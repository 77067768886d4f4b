// Clock rules: the first step counts 0, the last applies t = 1 exactly, sequences and repeats carry
// the time left over into the next child in the same step, and easings hit their end points.
#include <cmath>

#include "ActionsFixture.h"

namespace acttest {

// An action of d seconds therefore needs 60 * d + 1 frames: 31 for the 0.5 s here. At frame 30 the
// node stands at 58 and the action still runs.
TEST_F(ActionsTest, RunActionWaitsForTheNextStepAndTheFirstStepCountsZero) {
    Node* n = node();
    n->runAction(MoveBy::create(0.5f, Point(60.f, 0.f)));
    EXPECT_EQ(n->getPositionX(), 0.f) << "runAction must not step synchronously";
    frames(1);
    EXPECT_EQ(n->getPositionX(), 0.f) << "the first step counts elapsed 0";
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 2.f, 1e-4);  // 60 * (1/60) / 0.5
    frames(28);
    EXPECT_LT(n->getPositionX(), 60.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);  // frame 31: elapsed 0.5
    EXPECT_EQ(n->getPositionX(), 60.f) << "the last step applies t = 1 exactly";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A duration of zero has to count as finished at once, without a division of the elapsed time by
// it. The calls are recorded in the order in which their actions were started.
TEST_F(ActionsTest, ZeroDurationActionsCompleteOnTheirFirstStep) {
    Node* n = node();
    n->runAction(Sequence::create(Delay::create(0.f), mark("delay0")));
    n->runAction(MoveBy::create(0.f, Point(5.f, 0.f)));
    n->runAction(mark("lone call"));
    EXPECT_TRUE(marks.empty());
    frames(1);
    EXPECT_EQ(marks, (std::vector<Mark>{{"delay0", 1}, {"lone call", 1}}));
    EXPECT_EQ(n->getPositionX(), 5.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Sequence(Delay(d1), Call, Delay(d2), Call, ...): the frame each call runs in, at 60 fps.
struct SequenceCase {
    // It becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<float> delays;
    // One frame for each delay, in order. The list must not be empty, because the test reads its
    // last element to know how long to run.
    std::vector<int> callFrames;
};

inline void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// Takes its parameter through the interface because ActionsTest already derives from
// ::testing::Test.
class SequenceTiming : public ActionsTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTiming, CallsRunInTheFrameTheirTimeIsReached) {
    const SequenceCase& c = GetParam();
    std::vector<FiniteTimeAction*> steps;
    for (size_t i = 0; i < c.delays.size(); ++i) {
        steps.push_back(Delay::create(c.delays[i]));
        // The label is the index of the delay before the call, so a wrong order shows up as well
        // as a wrong frame.
        steps.push_back(mark(std::to_string(i)));
    }
    Node* n = node();
    n->runAction(Sequence::create(steps));
    // The three extra frames would bring to light a call that ran twice or an action that did not
    // end.
    frames(c.callFrames.back() + 3);
    std::vector<Mark> expected;
    for (size_t i = 0; i < c.callFrames.size(); ++i) expected.push_back({std::to_string(i), c.callFrames[i]});
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A call due after T seconds runs in the first frame whose elapsed time, (frame - 1) / 60, reaches
// T. If each delay started afresh from zero, surplus_carried would give 3, 5, 7, 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceTiming,
    ::testing::Values(
        SequenceCase{"half_seconds", {0.5f, 0.5f}, {31, 61}},
        // 1.5 frames each: the second delay starts with the half frame left over by the first.
        SequenceCase{"surplus_carried", {0.025f, 0.025f, 0.025f, 0.025f}, {3, 4, 6, 7}},
        // Instants and zero delays reached in one step all run in it.
        SequenceCase{"zero_delays", {0.f, 0.f, 0.f}, {1, 1, 1}},
        // 0.6, 1.2 and 1.8 frames: the second and third end in the same step.
        SequenceCase{"two_end_in_one_step", {0.01f, 0.01f, 0.01f}, {2, 3, 3}},
        // Ten tenths land on exact frames, without drift.
        SequenceCase{"no_drift", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
                     {7, 13, 19, 25, 31, 37, 43, 49, 55, 61}}),
    [](const ::testing::TestParamInfo<SequenceCase>& i) { return std::string(i.param.name); });

TEST_F(ActionsTest, SequenceHandsTheSurplusToTheNextMove) {
    // 1.5 frames of waiting, then a 1 s move of 60: the move is half a frame ahead from its start.
    Node* n = node();
    n->runAction(Sequence::create(Delay::create(0.025f), MoveBy::create(1.f, Point(60.f, 0.f))));
    frames(3);
    // Frame 3 has 2/60 s elapsed, 0.00833 s more than the delay, and at 60 units a second that is
    // 0.5.
    EXPECT_NEAR(n->getPositionX(), 0.5f, 1e-3);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 1.5f, 1e-3);
    frames(58);  // frame 62: elapsed 61/60 - 0.025 = 0.99167
    EXPECT_LT(n->getPositionX(), 60.f);
    // The whole lasts 1.025 s or 61.5 frames, so it ends in frame 63, the first one past that
    // time.
    frames(1);
    EXPECT_EQ(n->getPositionX(), 60.f);
}

// A round takes 1.5 frames, and each new one starts with what the last left over. That gives gaps
// of one and two frames in turn; without the carry each gap would be two.
TEST_F(ActionsTest, RepeatAndForeverRestartCarryingTheSurplus) {
    Node* a = node();
    Node* b = node();
    a->runAction(Repeat::create(Sequence::create(Delay::create(0.025f), mark("r")), 4));
    b->runAction(Forever::create(Sequence::create(Delay::create(0.025f), mark("f"))));
    frames(12);
    std::vector<int> r, f;
    for (const Mark& m : marks) (m.label == "r" ? r : f).push_back(m.frame);
    EXPECT_EQ(r, (std::vector<int>{3, 4, 6, 7}));
    EXPECT_EQ(f, (std::vector<int>{3, 4, 6, 7, 9, 10, 12}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}

// An instant uses up no time, so carrying the surplus into the next round would never come to an
// end. Forever has to stop after one round per step in that case.
TEST_F(ActionsTest, RepeatOfMovesEndsExactlyAndForeverOfAnInstantRunsOncePerStep) {
    Node* n = node();
    n->runAction(Repeat::create(MoveBy::create(0.1f, Point(10.f, 0.f)), 3));
    int calls = 0;
    n->runAction(Forever::create(Call::create([&calls] { ++calls; })));
    frames(18);
    EXPECT_LT(n->getPositionX(), 30.f);
    frames(1);  // frame 19: elapsed 0.3
    // Each round moves on from where the last one ended, 3 * 10 in all, and the zero step is paid
    // once for the whole repeat.
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-4);
    EXPECT_EQ(calls, 19);
}

// ---- easings ----

struct EaseCase {
    // Used as the test's name in the table below, so two rows must not share it.
    const char* name;
    EaseKind kind;
    float t;
    float expected;
};

inline void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name << " at " << c.t; }

// The curves are plain functions of kind and time, so neither the host nor a scene is needed.
class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, ExactEndsAndTheTableMidpoint) {
    const EaseCase& c = GetParam();
    // The plain formula does not always give the exact end: 2^(10 * (t - 1)) is about 0.00098 at t
    // = 0, which would make an eased move jump at its start.
    EXPECT_EQ(easeValue(c.kind, 0.f), 0.f);
    EXPECT_EQ(easeValue(c.kind, 1.f), 1.f);
    EXPECT_NEAR(easeValue(c.kind, c.t), c.expected, 1e-5);
    // The mirrored curve (used by reverse()) keeps the exact ends too.
    EXPECT_EQ(easeValueMirrored(c.kind, 0.f), 0.f);
    EXPECT_EQ(easeValueMirrored(c.kind, 1.f), 1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EaseCurve,
    ::testing::Values(EaseCase{"SineIn", EaseKind::SineIn, 0.5f, 0.2928932f},
                      EaseCase{"SineOut", EaseKind::SineOut, 0.5f, 0.7071068f},
                      EaseCase{"EaseIn", EaseKind::EaseIn, 0.5f, 0.4352753f},  // rate 1.2
                      EaseCase{"ExponentialIn", EaseKind::ExponentialIn, 0.5f, 0.03125f},
                      EaseCase{"ExponentialOut", EaseKind::ExponentialOut, 0.5f, 0.96875f},
                      EaseCase{"ExponentialInOut", EaseKind::ExponentialInOut, 0.25f, 0.015625f},
                      EaseCase{"BackIn", EaseKind::BackIn, 0.5f, -0.0876975f},
                      EaseCase{"BackOut", EaseKind::BackOut, 0.5f, 1.0876975f},
                      EaseCase{"BackInOut", EaseKind::BackInOut, 0.25f, -0.0996818f},
                      EaseCase{"BounceOut", EaseKind::BounceOut, 0.5f, 0.765625f},
                      EaseCase{"ElasticOut", EaseKind::ElasticOut, 0.5f, 1.0069538f},  // period 0.7
                      EaseCase{"ElasticIn", EaseKind::ElasticIn, 0.5f, -0.015625f}),   // period 1.5
    [](const ::testing::TestParamInfo<EaseCase>& i) { return std::string(i.param.name); });

// The easing hands the move a progress above 1, which must not be cut off: at t = 0.5 the factor
// 1.0877 puts x near 108.8.
TEST_F(ActionsTest, EasedMoveOvershootsAndEndsExactlyOnTarget) {
    Node* n = node();
    n->runAction(EaseBackOut::create(MoveTo::create(0.5f, Point(100.f, 0.f))));
    float maxX = 0.f;
    // The frames are stepped singly to catch the highest point. They end at 29/60 s, one frame
    // short of the end.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        maxX = std::max(maxX, n->getPositionX());
    }
    EXPECT_GT(maxX, 100.f);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 100.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The easing drives the sequence by an uneven progress, slow, then very fast, then slow. A call
// passed on the way still runs once, and both moves arrive in full.
TEST_F(ActionsTest, EasedSequenceRunsItsCallsOnce) {
    Node* n = node();
    n->runAction(EaseExponentialInOut::create(
        Sequence::create(MoveBy::create(0.25f, Point(10.f, 0.f)), mark("mid"), MoveBy::create(0.25f, Point(0.f, 10.f)))));
    frames(31);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_EQ(n->getPosition(), Point(10.f, 10.f));
}

}  // namespace acttest
