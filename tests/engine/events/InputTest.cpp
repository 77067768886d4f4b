// Keys, the accelerometer, custom events, and input during a fade.
#include <cmath>

#include "EventsFixture.h"

namespace evtest {
namespace {

using Input = EventsTest;

TEST_F(Input, EveryKeyboardListenerGetsEveryPressAndRelease) {
    Trace seen;
    auto add = [&](const std::string& name, Node* node) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [&seen, name](KeyCode c, Event*) { seen.push_back(name + " down " + keyCodeName(c)); };
        l->onKeyReleased = [&seen, name](KeyCode c, Event*) { seen.push_back(name + " up " + keyCodeName(c)); };
        // A null node means fixed priority 1, which puts the listener after those in the scene
        // graph.
        if (node)
            dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        else
            dispatcher()->addEventListenerWithFixedPriority(l, 1);
        return l;
    };
    add("low", child(scene, 0));
    add("top", child(scene, 1));
    add("fixed", nullptr);
    // At z 2 this one would come first if it were enabled, so its absence from the trace is due to
    // setEnabled(false) alone.
    auto* off = add("off", child(scene, 2));
    off->setEnabled(false);

    dispatcher()->dispatchKey(KeyCode::Back, true);
    dispatcher()->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(seen, (Trace{"top down Back", "low down Back", "fixed down Back", "top up Back", "low up Back",
                           "fixed up Back"}));

    // Either condition alone holds keys back: the dispatcher is on again before the loop is
    // stopped, and neither Enter has been delivered by the time both are back.
    seen.clear();
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchKey(KeyCode::Enter, true);
    dispatcher()->setEnabled(true);
    Director::getInstance()->stopLoop();
    dispatcher()->dispatchKey(KeyCode::Enter, true);
    Director::getInstance()->startLoop();
    EXPECT_TRUE(seen.empty());
}

// Readings delivered through the director's frame, per the accelerometer's interval.
class Accel : public EventsTest {
protected:
    // The base comes first because the listener needs its scene and dispatcher. The callback notes
    // the director's frame index with each reading, so the tests can tell on which step one
    // arrived.
    void SetUp() override {
        EventsTest::SetUp();
        listener = EventListenerAcceleration::create([this](const Acceleration& a, Event*) {
            frames.push_back(Director::getInstance()->getFrameIndex());
            last = a;
        });
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, child(scene));
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(1.0 / 60.0);
    }
    EventListenerAcceleration* listener = nullptr;
    std::vector<uint64_t> frames;
    Acceleration last;
};

TEST_F(Accel, DeliversOncePerIntervalWhileOn) {
    Accelerometer::setReading(0.25, -0.5, -0.8);
    steps(3);
    EXPECT_TRUE(frames.empty()) << "off by default";

    Accelerometer::setEnabled(true);
    steps(2);
    EXPECT_EQ(frames, (std::vector<uint64_t>{4, 5})) << "default interval 1/60: every frame";
    EXPECT_EQ(last.x, 0.25);
    EXPECT_EQ(last.y, -0.5);
    EXPECT_EQ(last.z, -0.8);

    frames.clear();
    // 0.1 s is six steps of 1/60 s, so 60 steps give ten readings, the first on frame 5 + 6 = 11
    // and the last on 65.
    Accelerometer::setInterval(0.1);
    steps(60);
    // Frames 5 + 6k: the frame in which each 0.1 s elapses.
    EXPECT_EQ(frames, (std::vector<uint64_t>{11, 17, 23, 29, 35, 41, 47, 53, 59, 65}));
}

TEST_F(Accel, NothingIsDeliveredOrQueuedWhileOff) {
    Accelerometer::setInterval(0.1);
    Accelerometer::setEnabled(true);
    steps(5);  // 5/6 of an interval pending
    Accelerometer::setEnabled(false);
    steps(30);
    EXPECT_TRUE(frames.empty());
    Accelerometer::setEnabled(true);
    // 35 frames have passed. Had the five pending ones been kept, the reading would come on frame
    // 36; it comes after six new ones, on 41.
    steps(5);
    EXPECT_TRUE(frames.empty()) << "the part-interval before the switch-off was dropped";
    steps(1);
    EXPECT_EQ(frames, (std::vector<uint64_t>{41}));

    // The dispatcher off, a disabled listener or a stopped loop: the reading reaches nobody, and is not kept.
    frames.clear();
    dispatcher()->setEnabled(false);
    // Two intervals pass with the dispatcher off, one with the listener off, and a full second in
    // the direct call while the loop is stopped. The readings due are lost, so the six steps at
    // the end give one and not a backlog.
    steps(12);
    dispatcher()->setEnabled(true);
    listener->setEnabled(false);
    steps(6);
    listener->setEnabled(true);
    Director::getInstance()->stopLoop();
    dispatcher()->processFrameInput(1.0f);
    Director::getInstance()->startLoop();
    EXPECT_TRUE(frames.empty());
    steps(6);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(Accel, IntervalMustBePositive) {
    Accelerometer::setInterval(0.1);
    Accelerometer::setInterval(0);
    Accelerometer::setInterval(-1);
    // NaN compares false with 0 in either direction, so a plain check for values of 0 or less
    // would let it through. It has to be refused as well and leave 0.1 in place.
    Accelerometer::setInterval(NAN);
    EXPECT_EQ(Accelerometer::getInterval(), 0.1);
    size_t refusals = 0;
    for (auto& e : logs)
        if (e.find("Accelerometer: interval") == 0) ++refusals;
    EXPECT_EQ(refusals, 3u);
}

TEST_F(Input, CustomEventsRunSynchronouslyInOrderAndRemoveByName) {
    Trace seen;
    void* data = &seen;
    dispatcher()->addCustomEventListener("go", [&](EventCustom* e) {
        EXPECT_EQ(e->getEventName(), "go");
        EXPECT_EQ(e->getUserData(), data);
        seen.push_back("plain");
    });
    auto* graph = EventListenerCustom::create("go", [&](EventCustom*) { seen.push_back("graph"); });
    dispatcher()->addEventListenerWithSceneGraphPriority(graph, child(scene));
    auto* early = EventListenerCustom::create("go", [&](EventCustom*) { seen.push_back("fixed-3"); });
    dispatcher()->addEventListenerWithFixedPriority(early, -3);
    dispatcher()->addCustomEventListener("other", [&](EventCustom*) { seen.push_back("other"); });

    // Custom events still dispatch with the dispatcher off.
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchCustomEvent("go", data);
    dispatcher()->setEnabled(true);
    // plain was registered first but runs last, since addCustomEventListener() puts it behind the
    // scene graph.
    EXPECT_EQ(seen, (Trace{"fixed-3", "graph", "plain"}));

    seen.clear();
    // Removal goes by event name and not by how a listener was added: the fixed, scene-graph and
    // plain ones for "go" all leave, and "other" is the one left.
    dispatcher()->removeCustomEventListeners("go");
    dispatcher()->dispatchCustomEvent("go", data);
    dispatcher()->dispatchCustomEvent("other");
    EXPECT_EQ(seen, (Trace{"other"}));
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    EXPECT_FALSE(graph->isRegistered());
}

TEST_F(Input, CustomListenerRemovingItselfAndPostingAnotherEvent) {
    Trace seen;
    EventListenerCustom* once = nullptr;
    // once is captured by reference because it gets its value only after the lambda has been made.
    // The callback goes on using its captures after removing its listener, so the dispatcher has
    // to keep that alive until the call returns.
    once = dispatcher()->addCustomEventListener("a", [&](EventCustom*) {
        dispatcher()->removeEventListener(once);
        seen.push_back("once");
        dispatcher()->dispatchCustomEvent("b");  // nested dispatch
    });
    dispatcher()->addCustomEventListener("b", [&](EventCustom*) { seen.push_back("b"); });
    dispatcher()->addCustomEventListener("a", [&](EventCustom*) { seen.push_back("a2"); });
    AutoreleasePool::instance().drain();
    dispatcher()->dispatchCustomEvent("a");
    dispatcher()->dispatchCustomEvent("a");
    // The nested "b" is finished before a2 gets its turn. In the second round once is gone, which
    // leaves a2 alone.
    EXPECT_EQ(seen, (Trace{"once", "b", "a2", "a2"}));
}

TEST_F(Input, DestroyedNodeTakesItsListenersWithIt) {
    Node* holder = child(scene);
    Node* kid = child(holder);
    onNode(holder, "holder");
    onNode(kid, "kid");
    dispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("c", [](EventCustom*) {}), kid);
    EXPECT_EQ(dispatcher()->listenerCount(), 3u);
    // The pool's references have to go first, or the nodes would outlive their removal. kid is not
    // removed itself; it goes down with holder and takes its two listeners along.
    AutoreleasePool::instance().drain();
    holder->removeFromParent();
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
    EXPECT_TRUE(began().reached.empty());
}

TEST_F(Input, DuringAFadeOnlyTheOutgoingSceneGetsInput) {
    Trace seen;
    Scene* incoming = Scene::create();
    auto keys = [&](const std::string& name, Node* node) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [&seen, name](KeyCode, Event*) { seen.push_back(name + " key"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    // Both claim their touches, so that ended is recorded too.
    onNode(child(scene), "old", true);
    onNode(child(incoming), "new", true);
    keys("old", scene);
    keys("new", incoming);
    dispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("note", [&seen](EventCustom*) { seen.push_back("new custom"); }), incoming);

    Director* d = Director::getInstance();
    d->replaceSceneWithFade(incoming, 1.0f);
    d->step(1.0 / 60.0);  // the fade starts: the incoming scene has entered
    ASSERT_TRUE(incoming->isRunning());
    // The step above and these 58 make 59/60 s, just short of the 1 s fade, so the transition is
    // still on. Frames 10 and 40 lie either side of frame 30, the halfway point.
    for (int frame = 1; frame < 59; ++frame) {
        if (frame == 10 || frame == 40) {  // before and after the halfway switch of what is drawn
            began();
            ended();
            dispatcher()->dispatchKey(KeyCode::Back, false);
        }
        d->step(1.0 / 60.0);
    }
    ASSERT_TRUE(d->isInTransition());
    dispatcher()->dispatchCustomEvent("note");  // custom events are not held back
    EXPECT_EQ(takeTrace(), (Trace{"old began", "old ended", "old began", "old ended"}));
    EXPECT_EQ(seen, (Trace{"old key", "old key", "new custom"}));

    seen.clear();
    // The limit of five keeps a fade that does not end from hanging the test; the assert below
    // then reports it.
    for (int i = 0; i < 5 && d->isInTransition(); ++i) d->step(1.0 / 60.0);
    ASSERT_FALSE(d->isInTransition());
    ASSERT_EQ(d->getRunningScene(), incoming);
    began();
    ended();
    dispatcher()->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(takeTrace(), (Trace{"new began", "new ended"}));
    EXPECT_EQ(seen, (Trace{"new key"}));
}

}  // namespace
}  // namespace evtest
