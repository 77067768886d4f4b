// Shared fixture: the real director through the test host, one running scene, and helpers that
// count the frames a test has stepped.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "testing/TestHost.h"

namespace acttest {

using namespace eng;

// A node that reports its destruction.
class ProbeNode : public Node {
public:
    static ProbeNode* create(bool* destroyed) {
        auto* n = new ProbeNode();
        n->_destroyed = destroyed;
        n->init();
        n->autorelease();
        return n;
    }
    ~ProbeNode() override {
        if (_destroyed) *_destroyed = true;
    }

private:
    bool* _destroyed = nullptr;
};

// A labelled frame number.
struct Mark {
    std::string label;
    int frame;
    bool operator==(const Mark& o) const { return label == o.label && frame == o.frame; }
};

inline std::ostream& operator<<(std::ostream& os, const Mark& m) { return os << m.label << "@" << m.frame; }

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }

    ActionManager* manager() { return Director::getInstance()->getActionManager(); }

    // A plain node on the running scene.
    Node* node(const Point& p = Point()) {
        Node* n = Node::create();
        n->setPosition(p);
        scene->addChild(n);
        return n;
    }

    // Steps n frames of 1/60 s; `frame` counts every frame stepped by the test (1 = the first).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            host.step();
        }
    }

    // A Call that records the frame it runs in under a label.
    Call* mark(const std::string& label) {
        return Call::create([this, label] { marks.push_back({label, frame}); });
    }

    TestHost host;
    Scene* scene = nullptr;
    int frame = 0;
    std::vector<Mark> marks;
};

}  // namespace acttest
