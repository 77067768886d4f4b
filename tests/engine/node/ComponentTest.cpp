// Components keyed by name: refusal, keys, removal order, deferred release, destruction.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Ref.h"
#include "engine/node/Component.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/node/Scheduler.h"
#include "testing/TestHost.h"

using eng::Component;
using eng::Node;

namespace {

// Journals its hooks along with whether an owner was set at that moment, which is how the tests
// pin the order of detaching and clearing the owner. The journal is borrowed and must outlive the
// spy; null turns the notes off.
class Spy : public Component {
public:
    static Spy* make(const std::string& name, std::vector<std::string>* journal) {
        auto* c = new Spy();
        c->setName(name);
        c->_journal = journal;
        // The pool takes over the creation reference, so a spy that no node accepts is destroyed
        // when the frame ends.
        c->autorelease();
        return c;
    }
    void onAdd() override { note(std::string("add owner=") + (getOwner() ? "set" : "null")); }
    void onRemove() override {
        note(std::string("remove owner=") + (getOwner() ? "set" : "null"));
        if (onRemoveHook) onRemoveHook();
    }
    ~Spy() override { note("dtor"); }
    std::function<void()> onRemoveHook;

private:
    void note(const std::string& what) {
        if (_journal) _journal->push_back(getName() + ":" + what);
    }
    std::vector<std::string>* _journal = nullptr;
};

using Journal = std::vector<std::string>;

TEST(Components, RefusedWhenOwnedOrNameTakenAndTheRefusedOneDiesAtFrameEnd) {
    // Declared before the host so that it is destroyed after it: spies released while the host
    // shuts down still write here.
    Journal j;
    eng::TestHost host;
    eng::RefPtr<Node> a = Node::create();
    eng::RefPtr<Node> b = Node::create();
    Spy* first = Spy::make("cTouch", &j);
    Spy* twin = Spy::make("cTouch", &j);
    EXPECT_TRUE(a->addComponent(first));
    EXPECT_FALSE(a->addComponent(twin)) << "name taken";
    EXPECT_FALSE(b->addComponent(first)) << "already owned";
    EXPECT_EQ(first->getOwner(), a.get());
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(j, (Journal{"cTouch:add owner=set"})) << "no hook runs for a refused one";

    // The frame's drain drops the pool's references. The twin had no other holder and dies; the
    // first is kept by its node.
    host.step();
    EXPECT_EQ(j, (Journal{"cTouch:add owner=set", "cTouch:dtor"}));
    EXPECT_EQ(a->getComponent("cTouch"), first);
}

TEST(Components, TheKeyIsTheNameAtAttachTime) {
    Journal j;
    eng::TestHost host;
    eng::RefPtr<Node> n = Node::create();
    Spy* c = Spy::make("cFade", &j);
    n->addComponent(c);
    c->setName("cCycle");
    EXPECT_EQ(n->getComponent("cFade"), c);
    EXPECT_EQ(n->getComponent("cCycle"), nullptr);
    EXPECT_EQ(n->getComponentKeys(), (std::vector<std::string>{"cFade"}));
    // The map still files c under "cFade", so a second component may take "cCycle" although c now
    // answers to that name.
    EXPECT_TRUE(n->addComponent(Spy::make("cCycle", &j))) << "the new name is not a key";
    EXPECT_FALSE(n->removeComponent("cCycle2"));
}

TEST(Components, RemovalRunsOnRemoveThenClearsTheOwnerAndReleasesAtFrameEnd) {
    Journal j;
    eng::TestHost host;
    eng::RefPtr<Node> n = Node::create();
    Spy* c = Spy::make("eatComp", &j);
    n->addComponent(c);
    host.step();  // only the node holds it now
    j.clear();

    EXPECT_TRUE(n->removeComponent(c));
    // The owner is still set inside the hook and is null once removeComponent has returned.
    EXPECT_EQ(j, (Journal{"eatComp:remove owner=set"}));
    EXPECT_EQ(c->getOwner(), nullptr) << "still valid after the removal";
    EXPECT_EQ(n->getComponent("eatComp"), nullptr);
    host.step();
    EXPECT_EQ(j.back(), "eatComp:dtor");
}

TEST(Components, DestructionDetachesOverASnapshotWhereOnRemoveDetachesASibling) {
    Journal j;
    eng::TestHost host;
    Node* n = Node::create();
    // A manual reference lets the test choose the moment of destruction, inside the release below.
    n->retain();
    Spy* first = Spy::make("first", &j);
    Spy* second = Spy::make("second", &j);
    Spy* third = Spy::make("third", &j);
    n->addComponent(first);
    n->addComponent(second);
    n->addComponent(third);
    // Changes the component set while the node's destructor is walking it. The second spy must be
    // detached once, not again when the walk reaches it.
    first->onRemoveHook = [n] { n->removeComponent("second"); };
    host.step();
    j.clear();

    n->release();  // destroyed now
    // No "dtor" yet: the three spies wait for the drain, which brings the journal from 3 lines to
    // 6.
    EXPECT_EQ(j, (Journal{"first:remove owner=set", "second:remove owner=set", "third:remove owner=set"}));
    host.step();
    EXPECT_EQ(j.size(), 6u);
}

TEST(Components, AComponentTimerRunsUntilUnscheduledAndDiesWithTheComponent) {
    eng::TestHost host;
    int calls = 0;
    eng::Scheduler* s = eng::Director::getInstance()->getScheduler();
    {
        eng::RefPtr<Spy> c = Spy::make("timer", nullptr);
        s->schedule([&](float) { ++calls; }, c.get(), 0.f, false, "t");
        // The first of the three frames only starts the timer at zero, which leaves two calls.
        host.advance(3 / 60.0);  // no owner, no scene: it still runs
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(s->entryCount(), 1u);
    }
    // Leaving the scope drops the last reference, and the timer goes with it at once, without a
    // frame in between.
    EXPECT_EQ(s->entryCount(), 0u);
    host.advance(3 / 60.0);
    EXPECT_EQ(calls, 2);
}

}  // namespace
