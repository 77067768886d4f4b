// The juice machine: each flavour's pictures, the selected machine's button starting the flow with
// its loop (taps ignored during the first pass) and stopping it, the flow hanging below the machine
// on real pixels, and switching off at any time.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/CMAudioUtil.h"
#include "game/lines/slushy/SlushyNodeFixture.h"
#include "lines/slushy/JuiceMachine.h"

namespace eng {
namespace {

// Puts one JuiceMachine at a time on the running scene and plays it with real taps and a stepped
// clock. addMachine hooks machineOnCall to the fixture's events, so each switching-on leaves an
// "on" there. A test has to select the machine before tapping, since selection is what lets the
// button take touches. Results are then read from the machine's getters, the recorded audio and,
// for the hanging flow, two frames compared.
const Point kMachine(320, 560);

// Cuts off everything before the game's own folder, so expected names hold wherever the content
// directory lies. A null sprite or one without a texture gives an empty string, and a path outside
// that folder comes back whole.
std::string pictureOf(const Sprite* s) {
    const std::string p = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    const size_t at = p.find("res/dovrin_slushy/");
    return at == std::string::npos ? p : p.substr(at);
}

class JuiceMachineTest : public SlushyNodeTest {
protected:
    void addMachine(int flavour) {
        machine = JuiceMachine::create(flavour);
        ASSERT_TRUE(machine);
        machine->setPosition(kMachine);
        machine->machineOnCall = mark("on");
        scene->addChild(machine.get());
    }
    // Goes through the touch path instead of calling onOffAction, so selection and the busy state
    // can refuse the tap as they do in play.
    void tapButton() { host.tap(centreOf(machine->getButton())); }

    // Replaced by each addMachine call, so a loop over flavours must first take the old machine
    // off the scene.
    RefPtr<JuiceMachine> machine;
};

TEST_F(JuiceMachineTest, EachFlavourShowsItsMachineAndItsFlowNumberedFromOne) {
    ASSERT_FALSE(HasFatalFailure());
    for (const int flavour : {0, 7, 14}) {
        SCOPED_TRACE(flavour);
        const std::string n = std::to_string(flavour);
        addMachine(flavour);
        EXPECT_EQ(machine->getContentSize(), Size(240, 360)) << "the body is the machine's size";
        EXPECT_EQ(pictureOf(machine->getWindow()), "res/dovrin_slushy/machine/water" + n + "_1.png");
        host.advance(0.12);
        EXPECT_EQ(pictureOf(machine->getWindow()), "res/dovrin_slushy/machine/water" + n + "_2.png")
            << "the window sloshes between its two pictures";
        machine->setMachineSelect(true);
        tapButton();
        ASSERT_NE(machine->getFlow(), nullptr);
        // Window pictures use the flavour number as it is, flow pictures one more: flavour 7 shows
        // water7_1.png but flow8_0.png.
        EXPECT_EQ(pictureOf(machine->getFlow()),
                  "res/dovrin_slushy/machine/flow/flow" + std::to_string(flavour + 1) + "_0.png");
        // Ends the flow and its loop, so the next flavour starts from silence.
        machine->onOffAction(false);
        machine->removeFromParent();
    }
    EXPECT_FALSE(host.logContains("missing picture"));
}

TEST_F(JuiceMachineTest, TheSelectedMachinesButtonStartsAndStopsTheFlowWithItsLoop) {
    ASSERT_FALSE(HasFatalFailure());
    addMachine(3);
    tapButton();
    EXPECT_FALSE(machine->isRunning()) << "an unselected machine's button takes no taps";
    EXPECT_FALSE(machine->getButton()->isTouchEnabled());

    machine->setMachineSelect(true);
    tapButton();
    EXPECT_TRUE(machine->isRunning());
    EXPECT_EQ(events, std::vector<std::string>{"on"});
    EXPECT_TRUE(AudioRecording::isLooping(JuiceMachine::kFlowSound));
    EXPECT_EQ(machine->getButton()->getNormalPicture(), JuiceMachine::kButtonOnPicture);
    Sprite* flow = machine->getFlow();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->getPosition(), Point(5, -175));
    // Anchored at its top middle, the flow's position is its upper edge and the picture extends
    // downwards from there.
    EXPECT_EQ(flow->getAnchorPoint(), Point(0.5f, 1.f));
    EXPECT_TRUE(machine->isBusy());

    host.advance(0.3);
    tapButton();  // the first pass is still running: ignored
    EXPECT_TRUE(machine->isRunning());
    host.advance(0.15);
    EXPECT_FALSE(machine->isBusy());
    const std::string before = pictureOf(flow);
    host.advance(0.1);
    EXPECT_NE(pictureOf(flow), before) << "the flow keeps running";
    // Far longer than the first pass, which was over within about 0.45 s, so the flow must be
    // repeating.
    host.advance(2.0);
    EXPECT_TRUE(machine->isRunning());

    tapButton();
    EXPECT_FALSE(machine->isRunning());
    EXPECT_EQ(machine->getFlow(), nullptr);
    EXPECT_EQ(machine->getButton()->getNormalPicture(), JuiceMachine::kButtonOffPicture);
    EXPECT_FALSE(AudioRecording::isLooping(JuiceMachine::kFlowSound));
    tapButton();
    EXPECT_TRUE(machine->isRunning()) << "and on again";
    // Four taps since selection, on, ignored, off and on, give two calls: neither the ignored tap
    // nor switching off reports.
    EXPECT_EQ(count("on"), 2);
}

TEST_F(JuiceMachineTest, TheFlowHangsDownFromUnderTheMachine) {
    ASSERT_FALSE(HasFatalFailure());
    addMachine(0);
    machine->setMachineSelect(true);
    // Below the body, where only the flow can be drawn: 200 and 300 below the machine's centre.
    const Point high = kMachine + Point(5, -200), low = kMachine + Point(5, -330);
    host.step();
    // Taken before the tap, as the reference for what the flow changes.
    const Pixels off = testing::readFrame();
    tapButton();
    host.step();
    const Pixels on = testing::readFrame();
    EXPECT_FALSE(testing::near(off.probe(low), on.probe(low), 10)) << "the flow reaches down from its top edge";
    EXPECT_FALSE(testing::near(off.probe(high), on.probe(high), 10));
    EXPECT_TRUE(testing::near(off.probe(kMachine + Point(5, 100)), on.probe(kMachine + Point(5, 100)), 2))
        << "nothing changes above the button";
}

TEST_F(JuiceMachineTest, SwitchingOffAtAnyTimeStopsEverySoundAndLeavesTheButtonWorking) {
    ASSERT_FALSE(HasFatalFailure());
    addMachine(5);
    machine->setMachineSelect(true);
    CMAudioUtil::getInstance()->playEffect("sound/sound1/all star.mp3", true);
    tapButton();
    host.advance(0.2);
    // A direct call is not held back by the first pass, unlike a tap, and must clear the busy
    // state too or the button would stay dead.
    machine->onOffAction(false);  // during the first pass
    EXPECT_EQ(machine->getFlow(), nullptr);
    EXPECT_TRUE(AudioRecording::liveLoops().empty()) << "every effect stops, not only the flow";
    EXPECT_FALSE(machine->isBusy());
    host.advance(0.5);
    tapButton();
    EXPECT_TRUE(machine->isRunning()) << "the button still answers";

    // Unselected while running: it keeps flowing until its owner switches it off.
    host.advance(0.5);
    machine->setMachineSelect(false);
    EXPECT_TRUE(machine->isRunning());
    EXPECT_NE(machine->getFlow(), nullptr);
    // The first pass has ended by now, so the missing selection alone makes the button ignore this
    // tap.
    tapButton();
    EXPECT_TRUE(machine->isRunning());
    machine->onOffAction(false);
    EXPECT_FALSE(machine->isRunning());
}

}  // namespace
}  // namespace eng
