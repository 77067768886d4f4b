// The firing rule, re-entrancy and node lifetimes of the scheduler.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/node/Scheduler.h"
#include "testing/TestHost.h"

using eng::Node;

namespace {

struct Call {
    uint64_t frame;
    float dt;
};

// The host is a member, so it exists before SetUp asks for the director. The scene is a plain
// pointer: the director keeps it alive while it runs.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    eng::Scheduler* scheduler() { return eng::Director::getInstance()->getScheduler(); }

    eng::TestHost host;
    eng::Scene* scene = nullptr;
};

// An entry's first frame counts as time zero, so a timer of 3 frames fires on frame 4. A delay
// works alike: 0.05 s is 3 frames, giving frame 4, and the 0.1 s interval then adds 6 for frames
// 10 and 16. Time beyond the interval is dropped: at dt 1/64 one frame is too short for 1/60 s, so
// it fires after two with dt 1/32, and the excess doesn't bring the next call forward.
TEST_F(SchedulerTest, FiringTable) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        double dt;
        int frames;
        std::vector<uint64_t> firedOn;  // frames counted from the first one after scheduling
        float callDt;                   // dt passed to the later calls
    };
    const double f = 1 / 60.0;
    const unsigned forever = eng::Scheduler::kRepeatForever;
    const Case cases[] = {
        {"0.05 s at 60 fps: every 3 frames", 0.05f, forever, 0.f, f, 10, {4, 7, 10}, 0.05f},
        {"1/60 s: every frame", 1 / 60.f, forever, 0.f, f, 5, {2, 3, 4, 5}, 1 / 60.f},
        {"0.2 s: every 12 frames", 0.2f, forever, 0.f, f, 25, {13, 25}, 0.2f},
        {"1/60 s at dt 1/64: every other frame with dt 1/32", 1 / 60.f, forever, 0.f, 1 / 64.0, 8, {3, 5, 7},
         1 / 32.f},
        {"repeat 2: three calls", 0.f, 2, 0.f, f, 8, {2, 3, 4}, 1 / 60.f},
        {"one-shot after a delay of 0.1 s", 0.f, 0, 0.1f, f, 20, {7}, 0.1f},
        {"delay 0.05 then every 0.1 s", 0.1f, forever, 0.05f, f, 17, {4, 10, 16}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Call> calls;
        const uint64_t start = host.frameIndex();
        scene->schedule([&](float dt) { calls.push_back({host.frameIndex() - start, dt}); }, c.interval, c.repeat,
                        c.delay, "t");
        for (int i = 0; i < c.frames; ++i) host.step(c.dt);
        std::vector<uint64_t> frames;
        for (const Call& call : calls) frames.push_back(call.frame);
        EXPECT_EQ(frames, c.firedOn);
        if (calls.size() > 1) {
            EXPECT_NEAR(calls.back().dt, c.callDt, 1e-5);
        }
        // Frees the key for the next row. Scheduling under a live key would keep the old callback,
        // which refers to this row's calls vector.
        scene->unschedule("t");
    }
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainOnlyUpdatesTheInterval) {
    std::vector<uint64_t> fired;
    int other = 0;
    scene->schedule([&](float) { fired.push_back(host.frameIndex()); }, 0.1f, "k");
    host.advance(3 / 60.0);
    scene->schedule([&](float) { ++other; }, 1 / 60.f, "k");  // the first callback stays
    EXPECT_EQ(scheduler()->entryCount(), 1u);
    host.advance(2 / 60.0);
    EXPECT_EQ(other, 0);
    // After three frames the entry has counted 2/60 s, short of 0.1 s. That time is kept when the
    // interval shrinks to 1/60 s, so frame 4 fires at once and frame 5 follows.
    EXPECT_EQ(fired, (std::vector<uint64_t>{4, 5}));
}

TEST_F(SchedulerTest, EveryFrameCallbacksRunFirstAndEntriesAddedInAnUpdateStartNextFrame) {
    std::vector<std::string> order;
    scene->schedule([&](float) {
        order.push_back("timer");
        // The timer fires again in later frames; the guard keeps it from scheduling "late" a
        // second time.
        if (!scene->isScheduled("late"))
            scene->schedule([&](float) { order.push_back("late"); }, 0.f, "late");
    }, 0.f, "a");
    // Registered after the timer, yet it runs before it, and it has no zero phase: it is called in
    // the very first frame.
    scheduler()->scheduleUpdate([&](float) { order.push_back("update"); }, scene, false);
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"update"}));
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "update", "timer"}));
    order.clear();
    host.step();  // "late" has its zero phase this frame
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "timer", "update", "timer", "late"}));
}

// Both timers fall due on frame 2. The first removes itself while running and then its neighbour,
// so b staying 0 shows that an entry removed during a pass is skipped in that same pass.
TEST_F(SchedulerTest, UnschedulingInsideCallbacksIsSafe) {
    int a = 0, b = 0;
    scene->schedule([&](float) {
        ++a;
        scene->unschedule("a");
        scene->unschedule("b");  // a later entry of the same frame
    }, 0.f, "a");
    scene->schedule([&](float) { ++b; }, 0.f, "b");
    host.advance(5 / 60.0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(scheduler()->entryCount(), 0u);
}

TEST_F(SchedulerTest, NodeRemovedAndDestroyedInsideItsOwnCallbackFinishesTheCallback) {
    // Run under the sanitizers: the node's last reference goes inside its own timer.
    int after = 0, siblingCalls = 0;
    Node* node = Node::create();
    scene->addChild(node);
    host.step();  // only the scene holds the node now
    size_t live = eng::Ref::liveCountOf<Node>();
    // The pointer is captured by value and used after the removal. The tag, set to 42 below,
    // proves that the node could still be read at that point.
    node->schedule([&, node](float) {
        node->removeFromParent();
        after = node->getTag();  // still alive until the callback returns
    }, 0.f, "self");
    node->schedule([&](float) { ++siblingCalls; }, 0.f, "sibling");
    node->setTag(42);
    host.advance(3 / 60.0);
    EXPECT_EQ(after, 42);
    EXPECT_EQ(siblingCalls, 0) << "cleanup stopped the rest of the node's timers";
    // The baseline was taken with the node alive, so one fewer means it really was destroyed.
    EXPECT_EQ(eng::Ref::liveCountOf<Node>(), live - 1);
    EXPECT_EQ(scheduler()->entryCount(), 0u);
}

TEST_F(SchedulerTest, NodeTimersRunOnlyWhileTheNodeRunsAndIsNotPaused) {
    int calls = 0;
    eng::RefPtr<Node> node = Node::create();
    node->schedule([&](float) { ++calls; }, 0.f, "t");
    host.advance(3 / 60.0);
    EXPECT_EQ(calls, 0);
    scene->addChild(node.get());
    host.advance(3 / 60.0);
    // Frames spent outside the scene don't count: the zero phase falls in the first frame after
    // the node is added, leaving two calls out of three.
    EXPECT_EQ(calls, 2);
    node->pause();
    host.advance(3 / 60.0);
    EXPECT_EQ(calls, 2);
    node->resume();
    host.advance(3 / 60.0);
    // Resuming doesn't bring a new zero phase, so all three frames fire and 2 becomes 5.
    EXPECT_EQ(calls, 5);
}

}  // namespace
