// Distance polling, tilt rotation, stirring progress and turning by circular drag.
#include <cfloat>

#include "component/makeComponent/basicComponent/ComponentAccelerateRotate.h"
#include "component/makeComponent/basicComponent/ComponentDistanceToTarget.h"
#include "component/makeComponent/basicComponent/ComponentMixer.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/basicComponent/ComponentTurning.h"
#include "engine/events/Accelerometer.h"
#include "game/component/ComponentFixture.h"

namespace eng {
namespace {

// Point targets report a distance and rect targets a 0 or 1 flag, both through getCurrentDis and
// the same timed polling.
TEST_F(ComponentTest, DistancePollsEveryTwentiethOfASecondForPointAndRectKinds) {
    Sprite* s = addSprite(Point(100, 100));
    auto* point = ComponentDistanceToTarget::create(Point(400, 500));
    std::vector<float> reports;
    point->distanceCall = [&](float d) { reports.push_back(d); };
    s->addComponent(point);
    point->start();
    EXPECT_EQ(point->getCurrentDis(), FLT_MAX) << "before the first measurement";
    host.advance(0.2);
    // Four polls of 0.05 s fit into 0.2 s; three are accepted because polls can only fall on frame
    // steps.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_LE(reports.size(), 4u) << "about every 0.05 s";
    // The offsets are 400 - 100 = 300 and 500 - 100 = 400, so the distance is 500.
    EXPECT_FLOAT_EQ(point->getCurrentDis(), 500.f);

    s->setPosition(Point(400, 500));
    host.advance(0.1);
    EXPECT_FLOAT_EQ(point->getCurrentDis(), 0.f);

    point->stop();
    const size_t n = reports.size();
    host.advance(0.2);
    EXPECT_EQ(reports.size(), n);

    struct Case {
        Point at;
        float want;
    };
    // The rect spans x 30..50 and y 40..60. Both opposite corners, (50, 60) and (30, 40), count as
    // inside and give 1; one point further left, at x = 29, gives 0.
    for (const Case& c : {Case{Point(50, 60), 1.f}, Case{Point(30, 40), 1.f}, Case{Point(29, 40), 0.f}}) {
        Sprite* r = addSprite(c.at, 10, 10);
        auto* rect = ComponentDistanceToTarget::create(Rect(30, 40, 20, 20));
        r->addComponent(rect);
        rect->start();
        host.advance(0.1);
        EXPECT_EQ(rect->getCurrentDis(), c.want) << c.at.x << "," << c.at.y;
    }

    int loose = 0;
    auto* unattached = ComponentDistanceToTarget::create(Point());
    unattached->distanceCall = [&](float) { ++loose; };
    unattached->start();
    host.advance(0.1);
    EXPECT_EQ(loose, 0) << "no owner, no measurement";
}

class TiltTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        Accelerometer::setEnabled(true);
        bottle = addSprite(Point(300, 300));
    }
    // The end rotation is negative and the start is 0, so the node may turn only between the two.
    // The done callback is set after start, which is early enough because no reading arrives in
    // between.
    ComponentAccelerateRotate* tiltable(float end) {
        auto* c = ComponentAccelerateRotate::create(end);
        bottle->addComponent(c);
        c->setStartRotation(0);
        c->start();
        c->rotateDoneCall = [this] { ++done; };
        return c;
    }
    // Only x varies between readings; y and z stay fixed. The step after the tilt lets the reading
    // reach the listeners before the caller checks the node.
    void reading(double x) {
        host.tilt(x, 0, -0.8);
        host.step();
    }
    Sprite* bottle = nullptr;
    int done = 0;
};

TEST_F(TiltTest, RotationFollowsTheReadingWithinTheRangeAndSnapsAtTheEnd) {
    ComponentAccelerateRotate* c = tiltable(-45.f);
    struct Case {
        double x;
        float rotation;
    };
    // Rotation is x times 90 degrees, kept within -45..0: -0.25 gives -22.5, 0.3 would give 27 and
    // is held at 0, and -0.1 gives -9.
    for (const Case& k : {Case{-0.25, -22.5f}, Case{0.3, 0.f}, Case{-0.1, -9.f}}) {
        reading(k.x);
        EXPECT_NEAR(bottle->getRotation(), k.rotation, 1e-4) << k.x;
    }
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(host.logContains("_acclerateCall : x:-0.10, y:0.00, z:-0.80"));

    // Unclamped, this would be -0.9 * 90 = -81 degrees.
    reading(-0.9);  // beyond the end: clamped onto it, which is within the deviation
    EXPECT_FLOAT_EQ(bottle->getRotation(), -45.f);
    EXPECT_EQ(done, 1);
    reading(-0.2);
    EXPECT_FLOAT_EQ(bottle->getRotation(), -45.f) << "stopped after the snap";
    EXPECT_EQ(done, 1);

    // The snap stops the component until resume; after that the same reading of -0.2 turns the
    // node to -18.
    c->resume();
    reading(-0.2);
    EXPECT_NEAR(bottle->getRotation(), -18.f, 1e-4);
}

TEST_F(TiltTest, PauseFreezesTheNodeAndEndRotationZeroOnlyPassesReadingsOn) {
    ComponentAccelerateRotate* c = tiltable(-45.f);
    reading(-0.2);
    c->pause();
    // If it were not paused, this reading would turn the node to -36. It does so only once it is
    // sent again after resume, so a paused reading is not kept for later.
    reading(-0.4);
    EXPECT_NEAR(bottle->getRotation(), -18.f, 1e-4);
    c->resume();
    reading(-0.4);
    EXPECT_NEAR(bottle->getRotation(), -36.f, 1e-4);

    Sprite* sifter = addSprite(Point(100, 100));
    // With an end rotation of 0 the node stays put, although -0.7 * 90 would be -63 degrees; only
    // the callback sees the readings.
    auto* shake = ComponentAccelerateRotate::create(0);
    shake->setName("cShake");
    sifter->addComponent(shake);
    int readings = 0;
    shake->accelerateCall = [&](const Acceleration& a, Event*) {
        ++readings;
        EXPECT_DOUBLE_EQ(a.x, -0.7);
    };
    shake->start();
    reading(-0.7);
    reading(-0.7);
    EXPECT_EQ(readings, 2);
    EXPECT_FLOAT_EQ(sifter->getRotation(), 0.f);
}

TEST_F(TiltTest, DetachingUnregistersTheListener) {
    ComponentAccelerateRotate* c = tiltable(-45.f);
    // The bottle may hold the last reference to the component, so the test checks the dispatcher
    // and the bottle from here on, not the component.
    bottle->removeComponent(c);
    EXPECT_FALSE(dispatcher()->hasListenersForNode(bottle));
    reading(-0.3);
    EXPECT_FLOAT_EQ(bottle->getRotation(), 0.f);
}

class MixerTest : public ComponentTest {
protected:
    // A spoon that the player drags (its own drag component), stirred inside the bowl's rect.
    ComponentMixer* spoon(int type, float doneLength) {
        // The spoon starts at the centre of the effective area, which spans x 220..420 and y
        // 380..580. The drag component makes it follow the finger, while the mixer only measures.
        spoonNode = addSprite(Point(320, 480), 60, 60);
        spoonNode->addComponent(ComponentTouchMove::create());
        auto* mixer = ComponentMixer::create();
        spoonNode->addComponent(mixer);
        mixer->setMixerType(type);
        mixer->setMixDoneLength(doneLength);
        mixer->setEffectiveArea(Rect(220, 380, 200, 200));
        mixer->start();
        mixer->mixPercentCall = [this](float p) { percents.push_back(p); };
        mixer->mixDoneCall = [this] { ++releases; };
        return mixer;
    }
    // Stirs around wherever the spoon is now.
    void stirSpoon(int moves) {
        // Earlier stirring has moved the spoon, so its position is read again on each call; a
        // fixed rect could start beside it and the touch would not be claimed.
        const Point at = TestHost::worldAnchor(spoonNode);
        host.stir(Rect(at.x - 60, at.y - 60, 120, 120), moves);
    }
    Sprite* spoonNode = nullptr;
    std::vector<float> percents;
    int releases = 0;
};

TEST_F(MixerTest, DistanceStirringReportsGrowingPercentagesAndStopsAtCompletion) {
    ComponentMixer* mixer = spoon(ComponentMixer::kMixerTypeDistance, 2000.f);
    stirSpoon(6);
    EXPECT_EQ(releases, 1) << "every release of a claimed touch";
    ASSERT_FALSE(percents.empty());
    // Equal neighbours are allowed: a report may repeat the last percentage but must not fall
    // below it.
    for (size_t i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]);
    EXPECT_LT(percents.back(), 99.9f);

    // The limit of 20 rounds makes a mixer that never completes fail the checks below instead of
    // looping for ever. Each round is a touch of its own and adds a release.
    for (int i = 0; i < 20 && !(percents.back() > 99.9f); ++i) stirSpoon(30);
    EXPECT_GE(releases, 2);
    EXPECT_GT(percents.back(), 99.9f);
    EXPECT_LE(percents.back(), 100.f);
    const size_t n = percents.size();
    stirSpoon(10);
    EXPECT_EQ(percents.size(), n) << "stopped: no more reports";
    EXPECT_FLOAT_EQ(mixer->getMixPercent(), percents.back());
}

TEST_F(MixerTest, TouchesOffTheSpoonAndMovesOutsideTheAreaAddNothing) {
    ComponentMixer* mixer = spoon(ComponentMixer::kMixerTypeDistance, 2000.f);
    // This path stays well away from the spoon, which covers x 290..350 and y 450..510.
    host.drag(Point(100, 100), Point(150, 150), 5);
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(releases, 0) << "an unclaimed touch reports no release";

    // Stirred outside the bowl's rect: nothing counts.
    mixer->setEffectiveArea(Rect(0, 0, 100, 100));
    // The touch still lands on the spoon and is claimed, so its release is reported although no
    // stirring counts.
    stirSpoon(10);
    EXPECT_TRUE(percents.empty());
    EXPECT_EQ(releases, 1);

    // Back inside, it counts from where the spoon is.
    mixer->setEffectiveArea(Rect(0, 0, 640, 960));
    stirSpoon(4);
    EXPECT_FALSE(percents.empty());
}

TEST_F(MixerTest, TimeStirringCountsHeldTimeInsideTheArea) {
    // For the time type the done length is in seconds, so holding for 0.55 s of 1.0 s should give
    // roughly half. The finger need not move.
    spoon(ComponentMixer::kMixerTypeTime, 1.0f);
    host.touchBegin(0, Point(320, 480));
    host.advance(0.55);
    ASSERT_FALSE(percents.empty());
    EXPECT_NEAR(percents.back(), 50.f, 10.f);
    host.touchEnd(0, Point(320, 480));
    const size_t n = percents.size();
    host.advance(0.5);
    EXPECT_EQ(percents.size(), n) << "the timer stops with the finger";
    EXPECT_EQ(releases, 1);
}

TEST_F(ComponentTest, TurningFollowsAClockwiseCircleOnlyAndReportsTheAngle) {
    Sprite* crank = addSprite(Point(320, 480), 200, 200);
    auto* turning = ComponentTurning::create();
    // Set before the component is attached: the circle below must end at 180, not at 30 + 180 =
    // 210.
    crank->setRotation(30.f);
    crank->addComponent(turning);
    std::vector<float> angles;
    int small = 0;
    turning->turnAngleCall = [&](float a) { angles.push_back(a); };
    turning->turnCall = [&] { ++small; };

    host.circle(Point(320, 480), 60, 180, 20);
    EXPECT_NEAR(crank->getRotation(), 180.f, 0.5f) << "from 0, whatever it was before";
    // 180 degrees in steps of 20 make nine moves, and each reports an angle.
    ASSERT_EQ(angles.size(), 9u);
    EXPECT_NEAR(angles.back(), 180.f, 0.5f);
    EXPECT_EQ(small, 1) << "the touch end";

    // A drag the opposite way round leaves the crank where the first circle put it.
    host.circle(Point(320, 480), 60, -90, 20);
    EXPECT_NEAR(crank->getRotation(), 180.f, 0.5f) << "the other sense does not count";

    angles.clear();
    small = 0;
    host.circle(Point(320, 480), 60, 10, 0.5f);  // steps of half a degree
    EXPECT_TRUE(angles.empty());
    // 10 degrees in steps of 0.5 make 20 moves, each too small to report an angle, and the touch
    // end adds one more call.
    EXPECT_EQ(small, 21) << "each move and the end";
    EXPECT_TRUE(host.logContains(" theAngle"));
    EXPECT_TRUE(host.logContains(" _orignalRotate"));
}

TEST_F(ComponentTest, TurningListenerLeavesWithTheComponentAndStopSilencesTheWholeNode) {
    Sprite* crank = addSprite(Point(320, 480), 200, 200);
    auto* turning = ComponentTurning::create();
    crank->addComponent(turning);
    crank->removeComponent(turning);
    EXPECT_FALSE(dispatcher()->hasListenersForNode(crank));
    host.circle(Point(320, 480), 60, 90, 20);
    EXPECT_FLOAT_EQ(crank->getRotation(), 0.f);

    auto* again = ComponentTurning::create();
    crank->addComponent(again);
    auto* drag = ComponentTouchMove::create();
    crank->addComponent(drag);
    // One listener belongs to the turning and one to the drag component.
    EXPECT_EQ(dispatcher()->listenersForNode(crank).size(), 2u);
    // Stopping the turning removes every listener on the node, including the drag component's.
    // Code that stops one component here also ends dragging on that node.
    again->stop();
    EXPECT_FALSE(dispatcher()->hasListenersForNode(crank));
}

}  // namespace
}  // namespace eng
