// Lifecycle hooks, scene switching and the fade, and the frame loop.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/actions/ActionManager.h"
#include "engine/node/Director.h"
#include "engine/node/Scheduler.h"
#include "testing/TestHost.h"

using eng::Director;
using probe::Journal;

namespace {

Director* director() { return Director::getInstance(); }

TEST(Lifecycle, EnterParentFirstExitChildrenFirstAndAddingToARunningParent) {
    Journal j;  // outlives the host, whose destructor drops the scenes
    eng::TestHost host;
    auto* scene = probe::Scene::make("s", &j);
    auto* a = probe::Node::make("a", &j);
    a->addChild(probe::Node::make("a1", &j));
    scene->addChild(a);
    scene->addChild(probe::Node::make("b", &j), -1);
    director()->runWithScene(scene);
    EXPECT_EQ(j, (Journal{"b:enter", "a1:enter", "a:enter", "s:enter", "b:finish", "a1:finish", "a:finish",
                          "s:finish"}))
        << "hooks note after the base: enter marks the node then runs the children";
    EXPECT_TRUE(a->isRunning());

    // Added to a running, finished parent: enter and finish at once.
    j.clear();
    a->addChild(probe::Node::make("late", &j));
    EXPECT_EQ(j, (Journal{"late:enter", "late:finish"}));

    // Removal: the subtree exits children first.
    j.clear();
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(j, (Journal{"a1:exit", "late:exit", "a:exit"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(a->hasFinishedTransition());
}

TEST(Lifecycle, ActionsStartedBeforeEnterAreHeldUntilTheNodeRuns) {
    eng::TestHost host;
    eng::RefPtr<eng::Node> node = eng::Node::create();
    eng::RefPtr<probe::CountAction> action = probe::CountAction::create(1.f);
    node->runAction(action.get());
    host.advance(0.5);
    EXPECT_EQ(action->updates, 0);

    director()->runWithScene(eng::Scene::create());
    director()->getRunningScene()->addChild(node.get());
    host.step();
    EXPECT_EQ(action->last, 0.f) << "the first step counts 0";
    host.advance(1.0);
    EXPECT_EQ(action->last, 1.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(Director, ReplaceSwitchesInPhaseFourOldSceneLeavesFirst) {
    Journal j;  // outlives the host, whose destructor drops the scenes
    eng::TestHost host;
    auto* first = probe::Scene::make("first", &j);
    director()->runWithScene(first);
    EXPECT_EQ(j, (Journal{"first:enter", "first:finish"}));
    host.step();  // the pool lets go of the first scene: the director holds the last reference
    eng::RefPtr<probe::Scene> second = probe::Scene::make("second", &j);

    // Requested from a timer (phase 3): the switch happens in phase 4 of the same frame.
    j.clear();
    director()->getScheduler()->scheduleOnce([&](float) { director()->replaceScene(second.get()); }, first, 0.f, "go");
    host.step();  // first phase of the timer
    EXPECT_TRUE(j.empty());
    host.step();
    EXPECT_EQ(j, (Journal{"first:exit", "first:cleanup", "first:dtor", "second:enter", "second:finish"}));
    EXPECT_EQ(director()->getRunningScene(), second.get());
}

TEST(Director, FadeEntersAtOnceRunsBothScenesAndEndsOnFrameSixty) {
    Journal j;  // outlives the host, whose destructor drops the scenes
    eng::TestHost host;
    auto* out = probe::Scene::make("out", &j);
    director()->runWithScene(out);
    eng::RefPtr<probe::Scene> in = probe::Scene::make("in", &j);
    int outTicks = 0, inTicks = 0;
    out->schedule([&](float) { ++outTicks; }, 0.f, "tick");
    in->schedule([&](float) { ++inTicks; }, 0.f, "tick");
    host.step();
    j.clear();

    director()->replaceSceneWithFade(in.get(), 1.0f);
    EXPECT_TRUE(director()->isInTransition());
    host.step();  // phase 4 of this frame: the incoming scene enters
    EXPECT_EQ(j, (Journal{"in:enter"}));
    EXPECT_EQ(director()->getRunningScene(), out);
    EXPECT_EQ(director()->getSceneToDraw(), out);
    EXPECT_FLOAT_EQ(director()->getFadeOverlayAlpha(), 0.f);

    // A second request of either kind while fading is ignored, with one log line each.
    host.clearLog();
    director()->replaceScene(eng::Scene::create());
    director()->replaceSceneWithFade(eng::Scene::create(), 1.f);
    EXPECT_EQ(host.countLog("replace ignored during transition"), 2);

    host.advance(15 / 60.0);
    EXPECT_NEAR(director()->getFadeOverlayAlpha(), 0.5f, 1e-4);
    EXPECT_EQ(director()->getSceneToDraw(), out);
    host.advance(30 / 60.0);
    EXPECT_EQ(director()->getSceneToDraw(), in.get());
    EXPECT_NEAR(director()->getFadeOverlayAlpha(), 0.5f, 1e-4);
    host.advance(14 / 60.0);
    EXPECT_EQ(director()->getRunningScene(), out) << "59 frames after the start: still fading";
    EXPECT_GT(outTicks, 55);
    EXPECT_GT(inTicks, 55);
    j.clear();

    host.step();
    EXPECT_EQ(j, (Journal{"out:exit", "out:cleanup", "out:dtor", "in:finish"}));
    EXPECT_EQ(director()->getRunningScene(), in.get());
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_FLOAT_EQ(director()->getFadeOverlayAlpha(), 0.f);

    // Requests are taken again once the fade is over.
    host.clearLog();
    director()->replaceScene(eng::Scene::create());
    EXPECT_FALSE(host.logContains("replace ignored"));
}

TEST(Director, AChildAddedToAFadingSceneFinishesWithTheScene) {
    Journal j;  // outlives the host, whose destructor drops the scenes
    eng::TestHost host;
    director()->runWithScene(eng::Scene::create());
    auto* in = probe::Scene::make("in", &j);
    director()->replaceSceneWithFade(in, 0.5f);
    host.step();
    in->addChild(probe::Node::make("kid", &j));
    EXPECT_EQ(j, (Journal{"in:enter", "kid:enter"}));
    host.advance(30 / 60.0);
    EXPECT_EQ(j.back(), "in:finish");
    EXPECT_EQ(j[j.size() - 2], "kid:finish");
}

TEST(Director, StoppedLoopMakesStepDoNothingAtAll) {
    eng::TestHost host;
    int ticks = 0;
    director()->runWithScene(eng::Scene::create());
    director()->getRunningScene()->schedule([&](float) { ++ticks; }, 0.f, "t");
    host.advance(3 / 60.0);
    ASSERT_EQ(ticks, 2);
    const uint64_t frame = host.frameIndex();
    const double now = host.now();

    host.enterBackground();  // no application registered: stops the loop
    eng::Node::create();
    const size_t pooled = eng::AutoreleasePool::instance().size();
    host.advance(1.0);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(host.frameIndex(), frame);
    EXPECT_EQ(host.now(), now);
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), pooled) << "no drain either";

    host.enterForeground();
    host.step();
    EXPECT_EQ(ticks, 3);
}

TEST(Director, FramePhasesRunInOrderAndLaunchObjectsGoAtTheEndOfFrameOne) {
    eng::TestHost host;
    std::vector<std::string> order;
    auto* scene = eng::Scene::create();
    director()->runWithScene(scene);
    size_t orphans = eng::Ref::liveCountOf<probe::Node>();
    probe::Node::make("orphan", nullptr);
    EXPECT_EQ(eng::Ref::liveCountOf<probe::Node>(), orphans + 1);

    auto* action = probe::CountAction::create(10.f);
    scene->runAction(action);
    director()->queueInput([&] { order.push_back("input"); });
    director()->getScheduler()->schedule([&](float) { order.push_back("timer"); }, scene, 0.f, false, "t");
    director()->addFrameHook(eng::FramePhase::BeforeDrain, [&] {
        order.push_back("beforeDrain:" + std::to_string(eng::Ref::liveCountOf<probe::Node>() - orphans));
    });
    director()->addFrameHook(eng::FramePhase::AfterRender, [&] { order.push_back("afterRender"); });
    director()->addFrameHook(eng::FramePhase::AfterTimers, [&] {
        order.push_back(action->updates ? "afterTimers(actions ran)" : "afterTimers");
    });
    director()->setRenderHook([&] { order.push_back("render"); });
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "afterTimers(actions ran)", "render", "afterRender",
                                               "beforeDrain:1"}));
    EXPECT_EQ(eng::Ref::liveCountOf<probe::Node>(), orphans);
    order.clear();
    host.step();
    EXPECT_EQ(order[0], "timer");
}

TEST(Director, ResetForTestingDropsScenesTimersAndHooks) {
    Journal j;  // outlives the host, whose destructor drops the scenes
    eng::TestHost host;
    director()->runWithScene(probe::Scene::make("s", &j));
    int hooks = 0;
    director()->addFrameHook(eng::FramePhase::AfterTimers, [&] { ++hooks; });
    Director::resetForTesting();
    EXPECT_NE(director(), nullptr);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getScheduler()->entryCount(), 0u);
    host.step();
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(j, (Journal{"s:enter", "s:finish", "s:exit", "s:cleanup", "s:dtor"}));
}

}  // namespace

namespace {

// Gives up its maker's reference in onEnter and then leaves: the parent held the last one.
class Quitter : public eng::Node {
public:
    Quitter() { init(); }
    void onEnter() override {
        eng::Node::onEnter();
        release();
        removeFromParent();
    }
};

TEST(Lifecycle, AChildThatRemovesItselfInItsOwnOnEnterIsNotTouchedAfterwards) {
    // Run under the sanitizers: addChild must not read a child freed inside onEnter.
    eng::TestHost host;
    director()->runWithScene(eng::Scene::create());
    const size_t before = eng::Ref::liveCountOf<Quitter>();
    director()->getRunningScene()->addChild(new Quitter());
    EXPECT_EQ(eng::Ref::liveCountOf<Quitter>(), before);
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 0u);
}

}  // namespace
