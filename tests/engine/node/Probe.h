// A node that writes its lifecycle hooks and draws into a shared journal, and a test action that
// counts its updates.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"

namespace probe {

using Journal = std::vector<std::string>;

// Works over a plain node or a scene alike. The hooks call the base first and note afterwards, so
// a parent's "enter" follows those of its children, which run inside the base call.
template <class Base>
class Recording : public Base {
public:
    static Recording* make(const std::string& name, Journal* journal) {
        auto* n = new Recording();
        n->init();
        n->setName(name);
        n->_journal = journal;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        Base::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExit() override {
        Base::onExit();
        note("exit");
    }
    void cleanup() override {
        Base::cleanup();
        note("cleanup");
    }
    // Notes the call without drawing anything and without calling the base.
    void draw(eng::Renderer*, const eng::AffineTransform&) override { note("draw"); }
    ~Recording() override { note("dtor"); }

private:
    void note(const char* what) {
        // The base depends on the template argument, so getName is found only through this->. A
        // null journal makes the probe silent.
        if (_journal) _journal->push_back(this->getName() + ":" + what);
    }
    // Borrowed; it must outlive the probe, whose destructor still writes to it.
    Journal* _journal = nullptr;
};

using Node = Recording<eng::Node>;
using Scene = Recording<eng::Scene>;

class CountAction : public eng::ActionInterval {
public:
    static CountAction* create(float duration) {
        auto* a = new CountAction();
        a->initWithDuration(duration);
        a->autorelease();
        return a;
    }
    void update(float t) override {
        ++updates;
        last = t;
    }
    int updates = 0;
    // Starts below zero so that an update with 0 can be told from no update at all.
    float last = -1.f;
};

}  // namespace probe
