// Child order, draw order, look-ups and removal.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "testing/TestHost.h"

using eng::Node;

namespace {

std::string names(const Node* parent) {
    std::string s;
    for (const Node* c : parent->getChildren()) s += c->getName();
    return s;
}

Node* named(const char* name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

TEST(NodeTree, ChildOrderIsZThenArrivalAndReorderGoesAfterEqualZ) {
    eng::TestHost host;
    Node* parent = Node::create();
    struct Add {
        const char* name;
        int z;
    };
    for (Add a : {Add{"a", 0}, Add{"b", -1}, Add{"c", 0}, Add{"d", 2147483647}, Add{"e", -1}, Add{"f", 0}})
        parent->addChild(named(a.name), a.z);
    EXPECT_EQ(names(parent), "beacfd");

    // Same z again: goes behind its equal-z siblings, as a new arrival.
    parent->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(names(parent), "becfad");
    // Swap of two z values (one up, one down).
    parent->getChildByName("b")->setLocalZOrder(1);
    parent->getChildByName("f")->setLocalZOrder(-1);
    EXPECT_EQ(names(parent), "efcabd");
    parent->reorderChild(parent->getChildByName("d"), -5);
    EXPECT_EQ(names(parent), "defcab");
}

TEST(NodeTree, AddingAParentedNodeLogsAndIsIgnored) {
    eng::TestHost host;
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* child = named("x");
    p1->addChild(child, 3, 7);
    host.clearLog();

    p2->addChild(child, 5, 9);
    EXPECT_EQ(child->getParent(), p1);
    EXPECT_EQ(child->getTag(), 7);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    ASSERT_EQ(host.logLines().size(), 2u);
    EXPECT_EQ(host.logLines()[0].rfind("Assert failed: ", 0), 0u);

    // A node under itself, or under its own descendant, is refused as well.
    child->addChild(p1);
    EXPECT_EQ(p1->getParent(), nullptr);
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

TEST(NodeTree, LookupsSeeDirectChildrenOnlyFirstMatchInChildOrder) {
    eng::TestHost host;
    Node* root = Node::create();
    Node* mid = named("mid");
    root->addChild(mid, 0, 5);
    mid->addChild(named("deep"), 0, 6);
    Node* late = named("twin");
    Node* early = named("twin");
    root->addChild(late, 2);
    root->addChild(early, 1);

    EXPECT_EQ(root->getChildByTag(5), mid);
    EXPECT_EQ(root->getChildByTag(6), nullptr);
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildByName("twin"), early);
    EXPECT_EQ(eng::TestHost::findByName(root, "deep"), mid->getChildByName("deep"));
}

TEST(NodeTree, VisitDrawsNegativeZThenSelfThenTheRestAndSkipsInvisibleSubtrees) {
    probe::Journal j;  // outlives the host, whose destructor drops the scenes
    eng::TestHost host;
    auto* root = probe::Node::make("root", &j);
    root->retain();
    auto* hidden = probe::Node::make("hidden", &j);
    root->addChild(probe::Node::make("p1", &j), 1);
    root->addChild(probe::Node::make("m1", &j), -1);
    root->addChild(hidden, -2);
    hidden->addChild(probe::Node::make("underHidden", &j));
    root->addChild(probe::Node::make("z0", &j), 0);
    hidden->setVisible(false);

    root->visit(nullptr, eng::AffineTransform::identity());
    EXPECT_EQ(j, (probe::Journal{"m1:draw", "root:draw", "z0:draw", "p1:draw"}));
    j.clear();
    root->release();
}

TEST(NodeTree, RemovalWithCleanupStopsTimersWithoutCleanupKeepsThemForReAdding) {
    eng::TestHost host;
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    int fired[2] = {0, 0};
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    kept->retain();
    cleaned->retain();
    scene->addChild(kept);
    scene->addChild(cleaned);
    kept->schedule([&](float) { ++fired[0]; }, 0.f, "t");
    cleaned->schedule([&](float) { ++fired[1]; }, 0.f, "t");
    host.advance(3 / 60.0);  // the first phase counts 0: two calls each
    EXPECT_EQ(fired[0], 2);
    EXPECT_EQ(fired[1], 2);

    kept->removeFromParentAndCleanup(false);
    cleaned->removeFromParentAndCleanup(true);
    EXPECT_FALSE(kept->isRunning());
    EXPECT_TRUE(kept->isScheduled("t"));
    EXPECT_FALSE(cleaned->isScheduled("t"));
    host.advance(5 / 60.0);
    EXPECT_EQ(fired[0], 2);  // held off-stage

    scene->addChild(kept);
    scene->addChild(cleaned);
    host.advance(3 / 60.0);
    EXPECT_EQ(fired[0], 5);  // resumes where it was, no new first phase
    EXPECT_EQ(fired[1], 2);
    kept->release();
    cleaned->release();
}

TEST(NodeTree, RemoveAllChildrenRunsExitOnEachAndReleasesThem) {
    probe::Journal j;  // outlives the host, whose destructor drops the scenes
    eng::TestHost host;
    auto* scene = probe::Scene::make("s", &j);
    eng::Director::getInstance()->runWithScene(scene);
    Node* a = probe::Node::make("a", &j);
    scene->addChild(a);
    a->addChild(probe::Node::make("a1", &j));
    scene->addChild(probe::Node::make("b", &j));
    host.step();  // the pool lets go: the scene's references are the last ones
    j.clear();
    scene->removeAllChildren();
    // Every child leaves first; the releases follow once the walk is over.
    EXPECT_EQ(j, (probe::Journal{"a1:exit", "a:exit", "a1:cleanup", "a:cleanup", "b:exit", "b:cleanup", "a:dtor",
                                 "a1:dtor", "b:dtor"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
