// Shared fixture: a fresh director running one scene, the dispatcher, captured log and a trace of
// what the listeners saw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/Accelerometer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"

namespace evtest {

using namespace eng;

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTesting();
        Accelerometer::reset();
        // Set after the two resets, so logs holds only what happens from the scene's creation on.
        setLogSink([this](const std::string& e) { logs.push_back(e); });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::resetForTesting();
        AutoreleasePool::instance().drain();
        ResetRegistry::resetAll();
        // The sink captures this, so it has to go before the fixture is destroyed; coming last, it
        // still takes any lines logged during the resets above.
        resetLogSink();
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // The parent is what keeps the node: once the pool is drained, the pointer returned is good
    // only while the node stays in the tree.
    Node* child(Node* parent, int z = 0, const std::string& name = "") {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }

    // A touch listener that records "<name> <phase>" and claims when told to.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim = false, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // A listener that does not claim records its began and nothing later in that touch, since
        // the other phases go to claimers. name and claim are copied because the callbacks run
        // after this call has returned.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            trace.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { trace.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { trace.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { trace.push_back(name + " cancelled"); };
        return l;
    }
    EventListenerTouchOneByOne* onNode(Node* node, const std::string& name, bool claim = false,
                                       bool swallow = false) {
        auto* l = touchListener(name, claim, swallow);
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    EventListenerTouchOneByOne* fixed(int priority, const std::string& name, bool claim = false,
                                      bool swallow = false) {
        auto* l = touchListener(name, claim, swallow);
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    // The three share touch id 0 by default, which ties a moved or ended to its began; pass
    // another id for a second finger.
    DispatchReport began(int id = 0, Point p = {10, 10}) { return dispatcher()->dispatchTouch(TouchPhase::Began, id, p); }
    DispatchReport moved(int id = 0, Point p = {12, 12}) { return dispatcher()->dispatchTouch(TouchPhase::Moved, id, p); }
    DispatchReport ended(int id = 0, Point p = {12, 12}) { return dispatcher()->dispatchTouch(TouchPhase::Ended, id, p); }

    // Hands over the trace and leaves it empty, so that the next check sees only what came after
    // this one.
    std::vector<std::string> takeTrace() {
        std::vector<std::string> t;
        t.swap(trace);
        return t;
    }
    // rfind with position 0 can match only at the start, so a line that merely mentions the text
    // further on is not counted.
    size_t assertLogs() const {
        size_t n = 0;
        for (auto& e : logs)
            if (e.rfind("Assert failed: ", 0) == 0) ++n;
        return n;
    }

    Scene* scene = nullptr;
    std::vector<std::string> trace;
    std::vector<std::string> logs;
};

using Trace = std::vector<std::string>;

}  // namespace evtest
