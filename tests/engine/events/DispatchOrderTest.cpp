// Delivery order across fixed negative, scene-graph (draw order, last drawn first) and fixed
// positive priorities, for touches, keys and custom events.
#include "EventsFixture.h"

namespace evtest {
namespace {

// scene
//   bg       z -1
//   layerA   z 0:  aNeg z -1, aPos z 2 (added first), aPos2 z 2 (added second)
//   layerB   z 1:  b1 z 0
// Draw order: bg, scene, aNeg, layerA, aPos, aPos2, layerB, b1.
class DispatchOrder : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        layerB = child(scene, 1, "layerB");
        layerA = child(scene, 0, "layerA");
        bg = child(scene, -1, "bg");
        b1 = child(layerB, 0, "b1");
        aPos = child(layerA, 2, "aPos");
        aPos2 = child(layerA, 2, "aPos2");
        aNeg = child(layerA, -1, "aNeg");
    }
    Node *bg, *layerA, *layerB, *aNeg, *aPos, *aPos2, *b1;
};

TEST_F(DispatchOrder, TouchGoesFixedNegativeThenLastDrawnFirstThenFixedPositive) {
    // Registered in a scrambled order so that only the rules can give the expected order.
    fixed(3, "fixed+3");
    onNode(bg, "bg");
    onNode(layerA, "layerA#1");
    fixed(-1, "fixed-1a");
    onNode(b1, "b1");
    onNode(aNeg, "aNeg");
    fixed(1, "fixed+1");
    onNode(scene, "scene");
    onNode(aPos, "aPos");
    fixed(-5, "fixed-5");
    onNode(layerB, "layerB");
    onNode(aPos2, "aPos2");
    onNode(layerA, "layerA#2");
    fixed(-1, "fixed-1b");

    DispatchReport r = began();
    EXPECT_TRUE(r.dispatched);
    EXPECT_EQ(r.reached.size(), 14u);
    EXPECT_EQ(r.claimer, nullptr);
    EXPECT_EQ(takeTrace(), (Trace{"fixed-5 began", "fixed-1a began", "fixed-1b began", "b1 began", "layerB began",
                                  "aPos2 began", "aPos began", "layerA#1 began", "layerA#2 began", "aNeg began",
                                  "scene began", "bg began", "fixed+1 began", "fixed+3 began"}));
}

TEST_F(DispatchOrder, FollowsZOrderChangesAndReparentingMadeAfterRegistration) {
    onNode(aNeg, "aNeg");
    onNode(aPos, "aPos");
    onNode(b1, "b1");
    began();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"b1 began", "aPos began", "aNeg began"}));

    // aNeg now draws after aPos and aPos2 (equal z goes after its siblings); layerB goes under layerA.
    aNeg->setLocalZOrder(2);
    layerB->setLocalZOrder(-3);
    began();
    ended();
    EXPECT_EQ(takeTrace(), (Trace{"aNeg began", "aPos began", "b1 began"}));

    // layerB back on top, and aNeg moved under bg (drawn first of all): last.
    layerB->setLocalZOrder(1);
    aNeg->retain();
    aNeg->removeFromParentAndCleanup(false);
    bg->addChild(aNeg);
    aNeg->release();
    began();
    EXPECT_EQ(takeTrace(), (Trace{"b1 began", "aPos began", "aNeg began"}));
}

TEST_F(DispatchOrder, KeysAndCustomEventsUseTheSameOrder) {
    Trace seen;
    auto key = [&](const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [&seen, name](KeyCode, Event*) { seen.push_back(name); };
        return l;
    };
    dispatcher()->addEventListenerWithFixedPriority(key("fixed+2"), 2);
    dispatcher()->addEventListenerWithSceneGraphPriority(key("aNeg"), aNeg);
    dispatcher()->addEventListenerWithSceneGraphPriority(key("b1"), b1);
    dispatcher()->addEventListenerWithFixedPriority(key("fixed-2"), -2);
    dispatcher()->dispatchKey(KeyCode::Back, true);
    EXPECT_EQ(seen, (Trace{"fixed-2", "b1", "aNeg", "fixed+2"}));

    seen.clear();
    auto custom = [&](const std::string& name) {
        return EventListenerCustom::create("ping", [&seen, name](EventCustom*) { seen.push_back(name); });
    };
    dispatcher()->addCustomEventListener("ping", [&seen](EventCustom*) { seen.push_back("added+1"); });
    dispatcher()->addEventListenerWithSceneGraphPriority(custom("aPos"), aPos);
    dispatcher()->addEventListenerWithSceneGraphPriority(custom("layerB"), layerB);
    dispatcher()->addEventListenerWithFixedPriority(custom("fixed-4"), -4);
    dispatcher()->addEventListenerWithFixedPriority(custom("fixed+1"), 1);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(seen, (Trace{"fixed-4", "layerB", "aPos", "added+1", "fixed+1"}));
}

}  // namespace
}  // namespace evtest
