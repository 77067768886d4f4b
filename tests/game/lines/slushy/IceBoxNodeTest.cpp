// The freezer box: the switch waiting for the bar, a run's bar, door and frost, the switch-off
// judged by the good zone (a table of times on two clocks), the automatic stop that is always bad,
// the rewind after a bad run and a new run with its OK sign again.
#include <string>
#include <vector>

#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/lines/slushy/SlushyNodeFixture.h"
#include "lines/slushy/IceBoxNode.h"

namespace eng {
namespace {

// Drives a freezer box through taps on its switch and clock steps of a chosen length, then checks
// its callbacks, pictures and sounds. Switch moves and verdicts go into one shared events list in
// the order they arrive, so a test can compare whole sequences. addBox has to come before
// startRun, which shows the bar, waits for it and taps the switch. Tests with several cases clear
// the events and the recorded sounds first, and take the box off the scene at the end of each
// pass.
const double kFrame = TestHost::kFrame;

class IceBoxNodeTest : public SlushyNodeTest {
protected:
    void addBox() {
        box = IceBoxNode::create();
        ASSERT_TRUE(box);
        box->setPosition(320, 460);
        scene->addChild(box.get());
        // Turns the flag into text, so that on and off stay apart in the list that the two
        // verdicts also go into.
        box->switchCall = [this](bool on) { events.push_back(on ? "switch on" : "switch off"); };
        box->goodCall = mark("good");
        box->badCall = mark("bad");
    }
    void tapSwitch() { host.tap(centreOf(box->getSwitchButton())); }
    // Gives exact control over the number and length of ticks: 40 steps of 0.25 make a run of 10
    // s.
    void steps(int n, double dt) {
        for (int i = 0; i < n; ++i) host.step(dt);
    }
    // Bar shown and a run started.
    void startRun() {
        // The bar is at full scale within 0.45 s, so waiting 0.5 s makes sure the switch already
        // takes the tap.
        box->showProgressTimer();
        host.advance(0.5);
        tapSwitch();
    }

    RefPtr<IceBoxNode> box;
};

TEST_F(IceBoxNodeTest, TheSwitchWaitsForTheBarThenARunFillsTheBarAndFrostsTheBox) {
    ASSERT_FALSE(HasFatalFailure());
    addBox();
    EXPECT_EQ(box->getContentSize(), Size(540, 560)) << "the box picture is the freezer's size";
    EXPECT_FALSE(box->getProgressBackground()->isVisible());
    tapSwitch();
    host.advance(0.5);
    EXPECT_TRUE(events.empty()) << "the switch takes no taps before the bar is shown";
    EXPECT_FALSE(box->isRunning());

    box->showProgressTimer();
    EXPECT_TRUE(box->getProgressBackground()->isVisible());
    host.advance(0.45);
    EXPECT_FLOAT_EQ(box->getProgressBackground()->getScale(), 1.f);

    std::vector<float> reported;
    box->progressCall = [&](float t) { reported.push_back(t); };
    tapSwitch();
    EXPECT_EQ(events, std::vector<std::string>{"switch on"});
    EXPECT_TRUE(box->isRunning());
    EXPECT_EQ(box->getSwitchButton()->getNormalPicture(), IceBoxNode::kSwitchOnPicture);
    // After 4 s of 20 the bar stands at 4 / 20 = 20 percent and the door at 255 x 0.2 = 51.
    steps(240, kFrame);  // 4 s
    EXPECT_EQ(reported.size(), 240u) << "one report a tick";
    EXPECT_NEAR(box->getElapsed(), 4.f, 0.001f);
    EXPECT_EQ(host.countLog("froozen time: "), 240) << "a log line a tick";
    EXPECT_NEAR(box->getProgressTimer()->getPercentage(), 20.f, 0.5f) << "the bar fills over 20 s";
    EXPECT_NEAR(box->getDoor()->getOpacity(), 51, 3) << "the door fades in over 20 s";
    EXPECT_EQ(box->getFrost(0)->getOpacity(), 0) << "the frost waits 4 s";
    // The run is now 720 ticks old. The frost is half-way through its fade, 255 x 8 / 16 = 127.5,
    // which the tolerance of 3 covers.
    steps(480, kFrame);  // 12 s: 8 s into the frost's 16 s
    EXPECT_NEAR(box->getFrost(0)->getOpacity(), 127, 3);
    EXPECT_NEAR(box->getFrost(1)->getOpacity(), 127, 3);
    EXPECT_EQ(box->getSecondDoor()->getOpacity(), 0);
}

// Switched off by a tap after so many ticks of the clock: good from 10 s to 16 s; the OK sign and
// its ding come at 10.2 s.
TEST_F(IceBoxNodeTest, ASwitchOffIsJudgedByTheGoodZone) {
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* what;
        int ticks;
        double dt;
        bool good;
        bool okSign;
    };
    // The cases sit close to the two limits: 599 / 60 = 9.98 s is just too early, while 615 / 60 =
    // 10.25 s is just past the OK sign's 10.2 s. Quarter-second ticks have no rounding error in
    // binary, so only they can land on exactly 10 s.
    const Case cases[] = {
        {"5 s", 300, kFrame, false, false},          {"9.98 s", 599, kFrame, false, false},
        {"exactly 10 s", 40, 0.25, true, false},     {"10.1 s", 606, kFrame, true, false},
        {"10.25 s", 615, kFrame, true, true},        {"15.75 s", 63, 0.25, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        AudioRecording::clear();
        addBox();
        startRun();
        steps(c.ticks, c.dt);
        if (c.dt == 0.25) {
            EXPECT_EQ(box->getElapsed(), static_cast<float>(c.ticks * c.dt)) << "an exact sum";
        }
        tapSwitch();
        EXPECT_FALSE(box->isRunning());
        EXPECT_EQ(box->getSwitchButton()->getNormalPicture(), IceBoxNode::kSwitchOffPicture);
        EXPECT_EQ(box->getIsFroozenOk(), c.good);
        // The verdict arrives before the switch reports off, so the order of the three entries
        // matters here.
        EXPECT_EQ(events, (std::vector<std::string>{"switch on", c.good ? "good" : "bad", "switch off"}));
        EXPECT_EQ(box->getOkSign()->getScale() > 0.f, c.okSign);
        EXPECT_EQ(countEffect(IceBoxNode::kOkSound), c.okSign ? 1 : 0);
        EXPECT_EQ(box->getSwitchButton()->isTouchEnabled(), !c.good) << "a good freeze is final";
        // Read before the wait, so that a good run can be compared with its own stopping point,
        // about 50 percent for 10 s. A bad run's rewind takes 0.3 s and is long over after 1 s.
        const float bar = box->getProgressTimer()->getPercentage();
        host.advance(1.0);
        if (c.good) {
            EXPECT_FLOAT_EQ(box->getProgressTimer()->getPercentage(), bar) << "the bar stays where it stopped";
        } else {
            EXPECT_EQ(box->getProgressTimer()->getPercentage(), 0.f) << "the bar rewinds";
        }
        box->removeFromParent();
    }
}

TEST_F(IceBoxNodeTest, ABadRunRewindsIgnoringTapsAndTheNextRunStartsAfresh) {
    ASSERT_FALSE(HasFatalFailure());
    addBox();
    startRun();
    steps(360, kFrame);  // 6 s
    tapSwitch();
    EXPECT_EQ(events, (std::vector<std::string>{"switch on", "bad", "switch off"}));
    EXPECT_TRUE(box->isSwitchBlocked());
    // Half-way through the rewind. The later 0.2 s brings the total to 0.35 s, just past its end.
    host.advance(0.15);
    tapSwitch();  // during the 0.3 s rewind: ignored
    EXPECT_EQ(events.size(), 3u);
    EXPECT_FALSE(box->isRunning());
    host.advance(0.2);
    EXPECT_FALSE(box->isSwitchBlocked());
    EXPECT_EQ(box->getProgressTimer()->getPercentage(), 0.f);
    EXPECT_EQ(box->getDoor()->getOpacity(), 0);
    EXPECT_EQ(box->getFrost(0)->getOpacity(), 0);

    tapSwitch();
    EXPECT_EQ(events.back(), "switch on");
    EXPECT_EQ(box->getElapsed(), 0.f) << "a new run from 0 s";
    // 640 / 60 = 10.67 s lies in the good zone and far enough past 10.2 s for the OK sign to reach
    // full scale.
    steps(640, kFrame);  // 10.67 s
    EXPECT_FLOAT_EQ(box->getOkSign()->getScale(), 1.f);
    tapSwitch();
    EXPECT_EQ(events.back(), "switch off");
    // The last event of a good run is the switch going off, so the verdict itself has to be
    // counted.
    EXPECT_EQ(count("good"), 1);
}

// Left running, the box stops itself at 16 s: bad on either clock, even when the ticks add up to
// exactly 16 s; then a new run can show its OK sign again.
TEST_F(IceBoxNodeTest, TheStopTheBoxMakesByItselfIsAlwaysBad) {
    ASSERT_FALSE(HasFatalFailure());
    for (const double dt : {kFrame, 0.25}) {
        SCOPED_TRACE(dt);
        events.clear();
        AudioRecording::clear();
        addBox();
        startRun();
        // The limit of 2000 ticks keeps a box that never stops from hanging the test; 16 s needs
        // 64 quarter-second ticks or about 960 frames.
        int ticks = 0;
        while (box->isRunning() && ticks < 2000) host.step(dt), ++ticks;
        EXPECT_GE(box->getElapsed(), 16.f);
        if (dt == 0.25) {
            EXPECT_EQ(box->getElapsed(), 16.f);
        }
        // The run passed 10.2 s on its way to 16 s, so the OK sound has played although the
        // verdict will be bad.
        EXPECT_EQ(countEffect(IceBoxNode::kOkSound), 1);
        // Half of the 0.8 s fade, where a steady fade gives about 127. The verdict is held back
        // until the fade is over, so no bad event is there yet.
        host.advance(0.4);
        EXPECT_GT(box->getSecondDoor()->getOpacity(), 80) << "the second door fades in over 0.8 s";
        EXPECT_EQ(count("bad"), 0);
        // Now 0.85 s after the stop: the fade has ended and the verdict is in.
        host.advance(0.45);
        EXPECT_EQ(events, (std::vector<std::string>{"switch on", "bad"})) << "no switch call for the stop";
        EXPECT_FALSE(box->getIsFroozenOk());
        EXPECT_EQ(box->getSecondDoor()->getOpacity(), 0);
        host.advance(0.35);
        EXPECT_EQ(box->getOkSign()->getScale(), 0.f);

        tapSwitch();
        steps(640, kFrame);
        EXPECT_FLOAT_EQ(box->getOkSign()->getScale(), 1.f) << "the OK sign shows again";
        // The recording was cleared once for this pass, so the count holds the first run's sound
        // and the second's.
        EXPECT_EQ(countEffect(IceBoxNode::kOkSound), 2);
        box->removeFromParent();
    }
}

TEST_F(IceBoxNodeTest, ATapDuringTheDoorFadeStartsARunThatThePendingStopEndsAsBad) {
    ASSERT_FALSE(HasFatalFailure());
    addBox();
    startRun();
    // 64 x 0.25 = 16 s, exactly the point where the box stops by itself.
    steps(64, 0.25);
    ASSERT_FALSE(box->isRunning());
    host.advance(0.3);
    tapSwitch();
    EXPECT_TRUE(box->isRunning());
    EXPECT_EQ(events.back(), "switch on");
    // 0.3 + 0.6 = 0.9 s after the automatic stop, past the 0.8 s fade. The new run is only about
    // 0.6 s old, so its end can't come from its own 16 s limit.
    host.advance(0.6);
    EXPECT_FALSE(box->isRunning()) << "the pending stop ends the new run";
    EXPECT_EQ(events.back(), "bad");
    EXPECT_FALSE(box->getIsFroozenOk());
}

TEST_F(IceBoxNodeTest, AContentPictureOrNodeGoesIntoTheBox) {
    ASSERT_FALSE(HasFatalFailure());
    addBox();
    box->setContent("res/dovrin_slushy/ice/mould_3.png", Point(0, -40));
    // The reference keeps the first holder alive after the second setContent replaces it, so its
    // parent can still be asked for.
    RefPtr<Node> holder(box->getContentHolder());
    EXPECT_EQ(holder->getParent(), box.get());
    EXPECT_EQ(holder->getLocalZOrder(), 3);
    EXPECT_EQ(holder->getPosition(), Point(0, -40));
    EXPECT_EQ(holder->getContentSize(), Size(380, 200));

    Node* tray = Node::create();
    box->setContent(tray, Point(5, 5));
    EXPECT_EQ(box->getContentHolder(), tray);
    EXPECT_EQ(tray->getParent(), box.get());
    EXPECT_EQ(tray->getLocalZOrder(), 3);
    EXPECT_EQ(holder->getParent(), nullptr) << "the node takes the holder's place";
}

}  // namespace
}  // namespace eng
