// The automatic ice crusher: the door swung by taps, cubes dropped in, and one run of the armed
// switch making three layers of shaved ice with the motor sound, on a stepped clock.
#include "core/TipsUIController.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/tools/SpareToolsFixture.h"
#include "tools/IceAutoMachineNode.h"

namespace eng {
namespace {

// Drives one IceAutoMachineNode through taps sent to the host and direct calls on the machine,
// then reads back its child nodes, the recorded sounds and counters raised by callbacks. SetUp
// puts a new machine on the fixture's scene for each test. A part has to be armed before a tap on
// it counts: makeIce arms the switch, openDoor or closeDoor the door, and the click hint hangs on
// the armed part until the tap is taken. Waits are host.advance calls, so checks can sit just
// before and just after an expected moment.
const char* const kMotorSound = "sound/sound1/add water.mp3";

class IceAutoMachineNodeTest : public SpareToolsTest {
protected:
    void SetUp() override {
        SpareToolsTest::SetUp();
        // A skip raised in the base SetUp does not leave this function, so it has to be tested
        // here before a machine is built and added to the scene.
        if (IsSkipped()) return;
        machine = IceAutoMachineNode::create();
        ASSERT_TRUE(machine);
        machine->setPosition(320, 360);
        scene->addChild(machine.get());
    }
    Node* tip() const { return TipsUIController::getInstance()->getTipNode(TipsUIController::kTipClick); }
    // Looks the layers up by their three consecutive tags and ignores opacity, so a layer counts
    // from the moment it is added, while it is still fading in.
    int layerCount() const {
        int n = 0;
        for (int tag = IceAutoMachineNode::kFirstIceTag; tag < IceAutoMachineNode::kFirstIceTag + 3; ++tag)
            n += machine->getChildByTag(tag) != nullptr;
        return n;
    }

    RefPtr<IceAutoMachineNode> machine;
};

TEST_F(IceAutoMachineNodeTest, TheArmedSwitchMakesThreeLayersOnceWithTheMotorRunning) {
    ui::Button* button = machine->getSwitchButton();
    host.tap(centreOf(button));  // not armed yet
    host.advance(1.0);
    EXPECT_EQ(countEffect(kMotorSound), 0);
    EXPECT_EQ(layerCount(), 0);

    int made = 0;
    machine->makeIce([&] { ++made; });
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->getParent(), button);

    host.touchBegin(0, centreOf(button));
    // The release lands 200 points above the press. The hint must survive it, which shows that the
    // switch is still armed for the real tap below.
    host.touchEnd(0, centreOf(button) + Point(0, 200));  // ends off the switch: nothing
    host.advance(0.5);
    EXPECT_EQ(countEffect(kMotorSound), 0);
    EXPECT_NE(tip(), nullptr);

    host.tap(centreOf(button));
    EXPECT_EQ(tip(), nullptr);
    EXPECT_TRUE(AudioRecording::isLooping(kMotorSound));
    EXPECT_EQ(button->getNormalPicture(), "res/snow_cone/3-6/ice_crusher2_off.png");

    // From the press: layers start at 0.3, 1.4 and 2.5 s, each fading in over 1.0 s; the motor
    // stops and the callback runs at 4.0 s.
    struct Check {
        // Seconds since the arming tap, not since the previous row.
        double t;
        int layers;
        // Layers whose opacity has reached 255. At 1.45 s two layers exist but one is full, as the
        // second began at 1.4 s and fades in until 2.4 s.
        int fullLayers;
        bool motor;
        int made;
    };
    // The rows straddle the events: 0.25 and 0.4 around the first layer, 1.35 and 1.45 around the
    // second, 3.55 just after the last fade ends at 3.5, 3.95 and 4.05 around the stop.
    const Check timeline[] = {{0.25, 0, 0, true, 0}, {0.4, 1, 0, true, 0},  {1.35, 1, 1, true, 0},
                              {1.45, 2, 1, true, 0}, {2.55, 3, 2, true, 0}, {3.55, 3, 3, true, 0},
                              {3.95, 3, 3, true, 0}, {4.05, 3, 3, false, 1}, {6.0, 3, 3, false, 1}};
    double now = 0.0;
    for (const Check& c : timeline) {
        // advance takes a span, so the row's time is turned into the distance from the last one,
        // for example 0.4 - 0.25 = 0.15 s.
        host.advance(c.t - now);
        now = c.t;
        // Of all the rows, the one at 1.35 s alone has a single layer that is also full, so this
        // extra tap happens once. The later rows would drift if it restarted the run.
        if (c.layers == 1 && c.fullLayers == 1) host.tap(centreOf(button));  // pressed again while running
        EXPECT_EQ(layerCount(), c.layers) << "at " << c.t;
        int full = 0;
        for (int i = 0; i < 3; ++i)
            if (Node* layer = machine->getChildByTag(IceAutoMachineNode::kFirstIceTag + i))
                full += layer->getOpacity() == 255;
        EXPECT_EQ(full, c.fullLayers) << "at " << c.t;
        EXPECT_EQ(AudioRecording::isLooping(kMotorSound), c.motor) << "at " << c.t;
        EXPECT_EQ(made, c.made) << "at " << c.t;
    }
    host.tap(centreOf(button));  // a press during the run changed nothing either
    // One motor start for the whole test so far, although the switch took taps before arming, at
    // the start, at 1.35 s and after 6.0 s.
    EXPECT_EQ(countEffect(kMotorSound), 1);
    // The count stands one past the last layer made, so three layers leave it at 4.
    EXPECT_EQ(machine->getIceCount(), 4);
    EXPECT_EQ(machine->getChildByTag(IceAutoMachineNode::kFirstIceTag + 2)->getLocalZOrder(), 5);

    // The machine makes ice once: armed again, the switch only takes its hint away.
    machine->makeIce([&] { ++made; });
    EXPECT_NE(tip(), nullptr);
    host.tap(centreOf(button));
    EXPECT_EQ(tip(), nullptr);
    // Longer than a full 4.0 s run, so a second run would have raised made and the sound count by
    // now.
    host.advance(5.0);
    EXPECT_EQ(countEffect(kMotorSound), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(IceAutoMachineNodeTest, CubesLandWhereDrawnAndOutliveTheBottom) {
    // The first cube takes both scripted values, x first and then its angle. Nothing is left for
    // the second cube, which is why its x is checked against a range.
    Random::script(Random::Stream::UniformReal, {-20.0, 200.0});
    int landed = 0;
    machine->pourOneIce([&] { ++landed; });
    machine->pourOneIce([&] { ++landed; });
    // The cubes are picked out by their texture path, since the machine has other sprites among
    // its children.
    std::vector<Sprite*> cubes;
    for (Node* child : machine->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child); s && s->getTexture() &&
                                                      s->getTexture()->path().find("3-6/ice.png") != std::string::npos)
            cubes.push_back(s);
    ASSERT_EQ(cubes.size(), 2u);
    EXPECT_EQ(cubes[0]->getPosition(), Point(-20, 78));
    EXPECT_FLOAT_EQ(cubes[0]->getRotation(), 200.f);
    EXPECT_GE(cubes[1]->getPositionX(), -46.f);
    EXPECT_LT(cubes[1]->getPositionX(), 27.f);
    EXPECT_EQ(cubes[1]->getLocalZOrder(), 2);
    EXPECT_EQ(cubes[0]->getOpacity(), 0);
    // Neither cube has landed at 0.25 s and both have at 0.35 s, so they fall side by side and not
    // one after the other.
    host.advance(0.25);
    EXPECT_EQ(landed, 0);
    host.advance(0.1);
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(cubes[0]->getOpacity(), 255);

    machine->removeBottom();
    machine->removeBottom();  // nothing left to remove: no complaint
    EXPECT_EQ(machine->getChildByTag(IceAutoMachineNode::kBoxTopTag), nullptr);
    // The cubes hang on the machine itself, so taking the bottom away must not take them along.
    EXPECT_EQ(cubes[0]->getParent(), machine.get());
    EXPECT_EQ(cubes[1]->getParent(), machine.get());
    EXPECT_FALSE(host.logContains("child not found"));
}

TEST_F(IceAutoMachineNodeTest, TheDoorSwingsOnceForEachWaitAndTakesNoTapMeanwhile) {
    Sprite* door = machine->getDoor();
    int opened = 0, shut = 0;
    machine->openDoor([&] { ++opened; });
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->getParent(), door);

    host.tap(centreOf(door));
    EXPECT_EQ(tip(), nullptr);
    host.advance(0.5);
    host.tap(centreOf(door));  // mid-swing
    // 1.05 s after the first tap. Had the tap in mid-swing started the turn again, the door would
    // have had just 0.55 s and would not be at -90.
    host.advance(0.55);
    EXPECT_FLOAT_EQ(door->getRotation(), -90.f) << "anticlockwise about the hinge";
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(door->getComponent("ComponentTouchMove"), nullptr);
    host.tap(centreOf(door));
    // Enough time for another whole swing, so an ignored tap can be told from a slow one.
    host.advance(1.2);
    EXPECT_FLOAT_EQ(door->getRotation(), -90.f);

    machine->closeDoor([&] { ++shut; });
    host.tap(centreOf(door));
    host.advance(1.05);
    EXPECT_FLOAT_EQ(door->getRotation(), 0.f);
    EXPECT_EQ(shut, 1);
    // Closing runs its own callback and must not run the one left from openDoor.
    EXPECT_EQ(opened, 1);
}

TEST_F(IceAutoMachineNodeTest, ALayerNumberOutsideOneToThreeShowsNothing) {
    machine->showIceContent();  // never armed
    EXPECT_EQ(host.countLog("IceAutoMachineNode: no ice layer 0 to show"), 1);
    // The tag that layer 0 would get if the number were used without a range check.
    EXPECT_EQ(machine->getChildByTag(IceAutoMachineNode::kFirstIceTag - 1), nullptr);
    EXPECT_EQ(layerCount(), 0);
}

}  // namespace
}  // namespace eng
