/*
 * Runs the action helpers against a live scene and checks where nodes end up, when callbacks fire
 * and which sounds were played. The fixture nests a node in a holder moved to (100, 200) and
 * scaled by 0.5, inside a visible rect that starts at (30, 40), so mixing up holder space and
 * world space gives a wrong number. Tests start an action, move the clock forward with the host,
 * then read position, scale or rotation at chosen moments. The last test needs no scene, as it
 * only formats strings.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

constexpr float kTol = 0.02f;

// Both arguments are copied into locals first, so an expression with side effects runs once. The
// do/while wrapper makes the macro a single statement.
#define EXPECT_POINT_NEAR(got, want)                                   \
    do {                                                               \
        const Point g_ = (got), w_ = (want);                           \
        EXPECT_NEAR(g_.x, w_.x, kTol) << "x of " #got;                 \
        EXPECT_NEAR(g_.y, w_.y, kTol) << "y of " #got;                 \
    } while (0)

// A running scene with a moved, scaled holder node: helpers must work in the holder's space.
class ActionHelperTest : public ::testing::Test {
protected:
    // The window comes first because the helpers measure borders from its visible rect. A holder
    // point p lands in the world at (100 + 0.5 p.x, 200 + 0.5 p.y), as the scene itself is not
    // moved.
    void SetUp() override {
        // Visible rect away from the origin: origin (30, 40), 660 x 1000.
        host.setWindow(Size(700, 1100), Size(700, 1100), Point(30, 40), Size(660, 1000));
        AudioRecording::install();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        holder = Node::create();
        holder->setPosition(100, 200);
        holder->setScale(0.5f);
        scene->addChild(holder);
        node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(Point(0.5f, 0.5f));
        node->setScale(2.f);  // on screen 100 x 50 (x 2 x 0.5)
        holder->addChild(node);
    }
    // Needs a parent. After a removal the tests convert through `holder` instead.
    Point world(const Node* n) const { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    TestHost host;
    // Plain pointers: the scene graph keeps these nodes alive, so a test that removes `node` and
    // reads it afterwards must hold its own RefPtr.
    Scene* scene = nullptr;
    Node* holder = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionHelperTest, PutNodeToSceneOutBorderForEachDirection) {
    const Point p(50, 60);  // holder space; world (125, 230)
    // Only the coordinate across the chosen border changes; the other keeps the world value of p.
    // Going up, x stays 125 and y is the top edge 1040 plus half the on-screen height, 25, which
    // gives 1065.
    struct Case {
        int dir;
        Point wantWorld;
    } cases[] = {
        {kActionDirectionUp, Point(125, 40 + 1000 + 50 * 0.5f)},
        {kActionDirectionDown, Point(125, 40 - 50 * 0.5f)},
        {kActionDirectionLeft, Point(30 - 100 * 0.5f, 230)},
        {kActionDirectionRight, Point(30 + 660 + 100 * 0.5f, 230)},
    };
    for (const Case& c : cases) {
        ActionHelper::putNodeToSceneOutBorder(node, p, c.dir);
        SCOPED_TRACE(c.dir);
        EXPECT_POINT_NEAR(world(node), c.wantWorld);
    }
    // A value that matches none of the four directions puts the node at (0, 0) of its parent, not
    // outside the screen.
    ActionHelper::putNodeToSceneOutBorder(node, p, 7);
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    // The node's box ends exactly at the edge: a layer (anchor ignored) uses its corner.
    Layer* layer = Layer::create();
    layer->setContentSize(Size(200, 100));
    scene->addChild(layer);
    // The layer hangs directly on the unscaled scene, so its position is already a world point.
    // With its lower left corner as reference, the full width of 200 is subtracted: 30 - 200 =
    // -170.
    ActionHelper::putNodeToSceneOutBorder(layer, Point(0, 300), kActionDirectionLeft);
    EXPECT_POINT_NEAR(layer->getPosition(), Point(30 - 200, 300));
    ActionHelper::putNodeToSceneOutBorder(layer, Point(0, 300), kActionDirectionRight);
    EXPECT_POINT_NEAR(layer->getPosition(), Point(30 + 660, 300));
}

TEST_F(ActionHelperTest, BezierControlPointsFollowTheSideOfTheEnd) {
    // The bend offset (200, 250) is added to `start`, with x taking the sign of the end's side:
    // 100 + 200 = 300 to the right, 100 - 200 = -100 to the left, and no x offset when both x are
    // equal. The y offset is added in all four cases: 100 + 250 = 350.
    struct Case {
        const char* what;
        Point nodeAt, start, end;
        Point control;
    } cases[] = {
        {"end to the right", Point(100, 100), Point(100, 100), Point(300, 100), Point(300, 350)},
        {"end to the left", Point(100, 100), Point(100, 100), Point(-100, 120), Point(-100, 350)},
        {"same x rises straight", Point(100, 100), Point(100, 100), Point(100, 400), Point(100, 350)},
        // The curve starts where the node is; `start` only places the bend.
        {"node away from start", Point(0, 0), Point(100, 100), Point(300, 100), Point(300, 350)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        scene->addChild(n);
        n->setPosition(c.nodeAt);
        n->runAction(ActionHelper::moveToPostionByBezier(c.start, c.end, 1.0f, Point(200, 250)));
        // For the first case the midpoint is ((100 + 300) / 8 + 0.75 * 300, (100 + 100) / 8 + 0.75
        // * 350) = (275, 287.5).
        for (int i = 0; i < 31; ++i) host.step();  // the first step counts 0: 30 / 60 s = t 0.5
        // B(0.5) = (P0 + end) / 8 + 3/4 c when both controls are c.
        EXPECT_POINT_NEAR(n->getPosition(), (c.nodeAt + c.end) * 0.125f + c.control * 0.75f);
        // Half a second of the move is left, so 0.6 s runs past its end and the node must rest
        // exactly on `end`.
        host.advance(0.6);
        EXPECT_POINT_NEAR(n->getPosition(), c.end);
    }
}

TEST_F(ActionHelperTest, ShakeReturnsToItsStart) {
    node->setPosition(40, 50);
    auto* shake = ActionHelper::createShakeAction(5);
    EXPECT_NEAR(shake->getDuration(), 0.3, 1e-6);
    node->runAction(shake);
    // This step starts the action at time 0, so the advances below are measured from the start of
    // the shake.
    host.step();
    host.advance(0.05);
    EXPECT_POINT_NEAR(node->getPosition(), Point(35, 45));  // the first leg
    // At 0.15 s in total the node is at the opposite extreme, +5 on both axes.
    host.advance(0.1);
    EXPECT_POINT_NEAR(node->getPosition(), Point(45, 55));
    // 0.45 s in total is past the 0.3 s duration, so the action must be gone as well as the
    // offset.
    host.advance(0.3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_POINT_NEAR(node->getPosition(), Point(40, 50));
}

TEST_F(ActionHelperTest, MoveOutRemovesTheNodeThenCallsBackOnce) {
    node->setPosition(50, 60);
    // Removal drops the parent's reference; without this one the node could be freed before the
    // checks below read it.
    RefPtr<Node> keep(node);
    int calls = 0;
    // Starts as true, so a false result can only come from the callback having run after the
    // removal.
    bool parentedAtCall = true;
    ActionHelper::moveOutofSceneAndRemoveSelf(node, kActionDirectionRight, [&] {
        ++calls;
        parentedAtCall = node->getParent() != nullptr;
    });
    // Halfway through, the node must still be attached and the callback silent; the move has to
    // finish between 0.5 s and 1 s.
    host.advance(0.5);
    EXPECT_EQ(node->getParent(), holder);
    EXPECT_EQ(calls, 0);
    host.advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(parentedAtCall);
    EXPECT_EQ(node->getParent(), nullptr);
    // It left just beyond the right edge (in its old holder's space), at its old height.
    EXPECT_POINT_NEAR(holder->convertToWorldSpace(node->getPosition()), Point(30 + 660 + 50, 230));
    // A further second shows that the callback does not repeat.
    host.advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionHelperTest, MoveOutToTheLeftWithoutACallback) {
    node->setPosition(50, 60);
    RefPtr<Node> keep(node);
    // The callback argument is left out here, and removal must still happen. The node ends at
    // world x 30 - 50 = -20, half its on-screen width beyond the left edge.
    ActionHelper::moveOutofSceneAndRemoveSelf(node, kActionDirectionLeft);
    host.advance(1.0);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_POINT_NEAR(holder->convertToWorldSpace(node->getPosition()), Point(30 - 50, 230));
}

TEST_F(ActionHelperTest, FlyInStartsBeyondTheCornerPlaysTheSoundAndCallsBackAtTheTarget) {
    // Fly-ins start a whole on-screen box away from the corner, not half: for the left, (30 - 100,
    // 40 - 50) = (-70, -10).
    struct Case {
        int dir;
        Point startWorld;
    } cases[] = {
        {kActionDirectionLeft, Point(30 - 100, 40 - 50)},
        {kActionDirectionRight, Point(30 + 660 + 100, 40 - 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // Clearing per case keeps the count of one sound valid for the second direction too.
        AudioRecording::clear();
        int calls = 0;
        const Point target(200, 300);  // holder space
        ActionHelper::moveInToSceneBounce(node, target, c.dir, [&] { ++calls; }, 0.8f);
        // Checked before any time passes, because the helper places the node and plays the sound
        // at once.
        EXPECT_POINT_NEAR(world(node), c.startWorld);
        ASSERT_EQ(AudioRecording::effectPaths().size(), 1u);
        EXPECT_EQ(AudioRecording::effectPaths()[0], "sound/framework/fly_in.mp3");
        // 0.75 s is just short of the 0.8 s duration and the next 0.1 s crosses it. The action
        // must end within this pass, since its callback refers to the local `calls`.
        host.advance(0.75);
        EXPECT_EQ(calls, 0);
        host.advance(0.1);
        EXPECT_EQ(calls, 1);
        EXPECT_POINT_NEAR(node->getPosition(), target);
    }

    // The exponential form: the same start, 0.8 s.
    int calls = 0;
    ActionHelper::moveInToSceneExponentialOut(node, Point(10, 20), kActionDirectionRight, [&] { ++calls; });
    EXPECT_POINT_NEAR(world(node), Point(30 + 660 + 100, 40 - 50));
    host.advance(0.85);
    EXPECT_EQ(calls, 1);
    EXPECT_POINT_NEAR(node->getPosition(), Point(10, 20));
}

TEST_F(ActionHelperTest, FlyInWithEffectsOffIsSilentButStillArrives) {
    CMAudioUtil::getInstance()->setEffectOn(false);
    AudioRecording::clear();
    // Also passes a null callback, which the helper must accept.
    ActionHelper::moveInToSceneBounce(node, Point(10, 10), kActionDirectionLeft, nullptr, 0.5f);
    host.advance(0.6);
    EXPECT_TRUE(AudioRecording::effectPaths().empty());
    EXPECT_POINT_NEAR(node->getPosition(), Point(10, 10));
}

TEST_F(ActionHelperTest, ReadyMadeActionsHaveTheirShapes) {
    // Jelly: 0.6 s, ends at scale 1.
    node->setScale(1.f);
    node->runAction(ActionHelper::createRollJelly());
    // Starts the jelly at time 0, so the squash is read at 0.2 s; the later advance reaches 0.65
    // s, past its end.
    host.step();
    host.advance(0.2);
    EXPECT_NEAR(node->getScaleX(), 1.08f, 1e-3);
    EXPECT_NEAR(node->getScaleY(), 0.9f, 1e-3);
    host.advance(0.45);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.f);

    // Float: up 10, down 15, up 5: 0 net.
    node->setPosition(0, 0);
    node->runAction(ActionHelper::createFloatAction(0.2f));
    host.step();
    // The top of the rise comes at 0.2 s, the value passed in; 0.7 s in total covers all three
    // legs.
    host.advance(0.2);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
    host.advance(0.5);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);

    // Rotate prompt: a 2.3 s cycle that comes back to 0 and rests.
    node->setRotation(0);
    node->runAction(ActionHelper::createRotatePromptRight());
    host.step();
    host.advance(0.1);
    EXPECT_NEAR(node->getRotation(), 10, 1e-3);
    // 1.3 s in total falls in the rest that closes the cycle.
    host.advance(0.7 + 0.5);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
    host.advance(1.0);  // 2.3 s: the next cycle begins
    // 2.4 s is 0.1 s into the second cycle, so the angle must match the first reading of 10.
    host.advance(0.1);
    EXPECT_NEAR(node->getRotation(), 10, 1e-2);
}

// Integer fields such as %d and %02d take the number and %% becomes a single percent sign. A
// pattern without a field comes back unchanged, and %s is copied as text, so no string argument is
// ever looked for.
TEST(ActionHelperPatterns, FrameNamesFromAPattern) {
    struct Case {
        const char* pattern;
        int n;
        const char* want;
    } cases[] = {
        {"res/milk%d.png", 2, "res/milk2.png"},
        {"a/%02d.png", 7, "a/07.png"},
        {"100%%/b%d.png", 3, "100%/b3.png"},
        {"no_field.png", 4, "no_field.png"},
        {"x%s%d.png", 1, "x%s1.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionHelper::formatPattern(c.pattern, c.n), c.want);
}

}  // namespace
