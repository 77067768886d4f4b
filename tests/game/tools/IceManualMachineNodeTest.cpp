// The hand-cranked ice crusher: pulls of the crank by a real finger make the three layers of shaved
// ice one by one; short, sideways and early pulls do nothing; cubes and the door as on the twin.
#include <vector>

#include "core/TipsUIController.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "game/tools/SpareToolsFixture.h"
#include "tools/IceManualMachineNode.h"

namespace eng {
namespace {

class IceManualMachineNodeTest : public SpareToolsTest {
protected:
    void SetUp() override {
        SpareToolsTest::SetUp();
        if (IsSkipped()) return;
        machine = IceManualMachineNode::create();
        ASSERT_TRUE(machine);
        machine->setPosition(320, 300);
        scene->addChild(machine.get());
        machine->crankTurnCall = [this] { ++turns; };
    }
    // A finger on the crank moved by `by` and lifted.
    void pull(const Point& by) {
        const Point from = centreOf(machine->getCrank());
        host.drag(from, from + by, 5);
    }
    Node* layer(int n) const { return machine->getChildByTag(IceManualMachineNode::kFirstIceTag + n - 1); }
    static Node* moveTip() { return TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove); }

    RefPtr<IceManualMachineNode> machine;
    int turns = 0;
};

TEST_F(IceManualMachineNodeTest, EachPullTurnsTheCrankAndAddsOneLayerUntilThree) {
    int made = 0;
    machine->makeIce([&] { ++made; });
    ASSERT_NE(moveTip(), nullptr);
    EXPECT_EQ(moveTip()->getParent(), machine->getCrank());

    // Pulls that are not pulls.
    const Point refused[] = {Point(0, 20), Point(0, -29), Point(100, 0), Point(200, 25)};
    for (const Point& by : refused) {
        pull(by);
        host.advance(0.1);
        EXPECT_EQ(turns, 0) << by.x << "," << by.y;
    }
    EXPECT_EQ(machine->getIceCount(), 1);
    EXPECT_EQ(layer(1), nullptr);

    for (int n = 1; n <= 3; ++n) {
        pull(Point(0, n == 2 ? -40 : 50));  // up or down, 30 points or more
        EXPECT_EQ(turns, n);
        EXPECT_EQ(moveTip(), nullptr) << "a touch on the idle crank takes the hints away";
        EXPECT_TRUE(machine->isBusy());

        // While it turns: a hint a screen shows stays put, and another pull is refused.
        TipsUIController::getInstance()->showMoveTip(scene, Point(100, 100), Point(100, 200));
        host.advance(0.2);
        pull(Point(0, 60));
        EXPECT_EQ(turns, n) << "no pull while the crank turns";
        EXPECT_NE(moveTip(), nullptr);
        TipsUIController::getInstance()->removeAllTips();

        host.advance(0.3);
        EXPECT_LT(machine->getCrank()->getScaleY(), 0.f) << "flipped over in the middle of the turn";
        host.advance(0.55);
        EXPECT_FLOAT_EQ(machine->getCrank()->getScaleY(), 1.f);
        ASSERT_NE(layer(n), nullptr);
        EXPECT_LT(layer(n)->getOpacity(), 255);
        pull(Point(0, 60));
        EXPECT_EQ(turns, n) << "no pull while the layer fades in";
        host.advance(1.0);
        EXPECT_EQ(layer(n)->getOpacity(), 255);
        EXPECT_EQ(layer(n)->getLocalZOrder(), 5);
        EXPECT_FALSE(machine->isBusy());
        EXPECT_EQ(machine->getIceCount(), n + 1);
        EXPECT_EQ(made, n == 3 ? 1 : 0);
    }

    // Done: the crank takes no more pulls and no fourth layer ever appears.
    pull(Point(0, 80));
    host.advance(3.0);
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(machine->getIceCount(), 4);
    EXPECT_EQ(machine->getChildByTag(IceManualMachineNode::kFirstIceTag + 3), nullptr);
}

TEST_F(IceManualMachineNodeTest, CubesOutliveTheBottomAndTheDoorSwingsShut) {
    Random::script(Random::Stream::UniformReal, {0.0, 215.0, 90.0});
    int landed = 0;
    machine->pourOneIce([&] { ++landed; });
    Sprite* cube = nullptr;
    for (Node* child : machine->getChildren())
        if (child->getPosition() == Point(0, 215)) cube = dynamic_cast<Sprite*>(child);
    ASSERT_NE(cube, nullptr);
    EXPECT_FLOAT_EQ(cube->getRotation(), 90.f);
    host.advance(0.35);
    EXPECT_EQ(landed, 1);

    machine->makeIce(nullptr);
    pull(Point(0, 50));
    host.advance(2.1);
    ASSERT_NE(layer(1), nullptr);
    machine->removeBottom();
    for (int tag : {123, 124, 126, 127, 128}) EXPECT_EQ(machine->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(cube->getParent(), machine.get());
    EXPECT_FALSE(host.logContains("child not found"));

    int shut = 0;
    machine->closeDoor([&] { ++shut; });
    host.tap(centreOf(machine->getDoor()));
    host.advance(1.05);
    EXPECT_FLOAT_EQ(machine->getDoor()->getRotation(), 90.f);
    EXPECT_EQ(shut, 1);
}

}  // namespace
}  // namespace eng
