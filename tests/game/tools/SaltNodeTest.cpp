// The salt shaker: dragged over the bowl it tips over, shakes six times, rights itself and goes
// home by itself, calling the screen when the shaking starts and when it is back.
#include <cmath>

#include "game/tools/DragToolFixture.h"
#include "tools/SaltNode.h"

namespace eng {
namespace {

// Drives the shaker with simulated drags and a stepped clock, so each check falls at a chosen
// moment of the sequence. Release near the pour point starts everything; after that the tests only
// advance time and compare position, rotation and the callback names collected in events. One test
// follows the motion in detail, the other its total length.
const Point kHome(328, 144);
const Point kPourPoint(450, 880);  // about 746 from home

class SaltNodeTest : public DragToolTest {
protected:
    SaltNode* addShaker(float rotation = 0.f) {
        SaltNode* salt = SaltNode::create(picture("salt.png", 90, 150));
        salt->setPosition(kHome);
        salt->setRotation(rotation);
        scene->addChild(salt);
        return salt;
    }
};

TEST_F(SaltNodeTest, SixShakesOverTheBowlThenHome) {
    // Starting at 10 degrees tells a relative turn from an absolute one: tipping by 120 gives
    // -110, not -120.
    SaltNode* salt = addShaker(10.f);
    Point atStart;
    float rotationAtStart = 0.f;
    salt->setPourWorldPoint(
        kPourPoint,
        [&] {
            // Position and rotation are captured inside the callback, because shaking may already
            // have moved the shaker when advance returns.
            events.push_back("start");
            atStart = salt->getPosition();
            rotationAtStart = salt->getRotation();
        },
        mark("done"));
    dragTool(salt, kPourPoint + Point(-60, -200));
    host.advance(0.32);
    ASSERT_NEAR(distance(salt, kPourPoint), 0.f, 1e-3) << "arrived";
    EXPECT_TRUE(events.empty());

    // From the arrival: the tip-over and dip, then the start callback at 0.5 s.
    host.advance(0.45);
    EXPECT_TRUE(events.empty());
    host.advance(0.1);
    ASSERT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_NEAR(rotationAtStart, 10.f - 120.f, 1e-3) << "tipped over";
    const float dipY = kPourPoint.y - 50.f;
    EXPECT_NEAR(atStart.distance(Point(kPourPoint.x, dipY)), 0.f, 1e-3) << "dipped towards the bowl";

    // Six rises of 30 and falls back, 0.6 s each, counted from the path the shaker takes.
    int peaks = 0;
    float highest = dipY, lowest = dipY, lastY = salt->getPosition().y;
    bool rising = false;
    while (events.size() == 1 && host.now() < 60) {
        host.step();
        const float y = salt->getPosition().y;
        // The peak test must come before rising is updated, or the first falling frame would clear
        // the flag uncounted. The way home leads down from y 830 to 144, so that descent adds no
        // peak.
        if (rising && y < lastY - 1e-3f) ++peaks;
        if (y > lastY + 1e-3f) rising = true;
        if (y < lastY - 1e-3f) rising = false;
        // Only tipped frames count, otherwise the trip home would drag lowest far below the dip.
        if (salt->getRotation() < -100.f) highest = std::max(highest, y), lowest = std::min(lowest, y);
        lastY = y;
    }
    EXPECT_EQ(peaks, 6);
    EXPECT_NEAR(highest, dipY + 30.f, 0.5f);
    EXPECT_NEAR(lowest, dipY, 0.5f);

    EXPECT_EQ(events, (std::vector<std::string>{"start", "done"}));
    EXPECT_EQ(salt->getPosition(), kHome) << "home when done";
    EXPECT_NEAR(salt->getRotation(), 10.f, 1e-3) << "righted relative to where it stood";

    // Six seconds outlast a whole sequence, so a second run would have added its events by then.
    dragTool(salt, kPourPoint);
    host.advance(6.0);
    EXPECT_EQ(events.size(), 2u) << "a shaker that has been used is not dragged again";
    EXPECT_EQ(salt->getPosition(), kHome);
}

TEST_F(SaltNodeTest, TheWholeSequenceTakesFivePointTwoSecondsWithOrWithoutCallbacks) {
    for (bool withCallbacks : {true, false}) {
        SCOPED_TRACE(withCallbacks);
        // A used shaker ignores drags, so each pass needs a new one and an empty event list.
        scene->removeAllChildren();
        events.clear();
        SaltNode* salt = addShaker();
        if (withCallbacks)
            salt->setPourWorldPoint(kPourPoint, mark("start"), mark("done"));
        else
            salt->setPourWorldPoint(kPourPoint, nullptr, nullptr);
        dragTool(salt, kPourPoint + Point(0, -150));
        host.advance(0.32);
        ASSERT_NEAR(distance(salt, kPourPoint), 0.f, 1e-3);
        // 5.42 s after release it is still travelling; at 5.57 s it must be home. Of the 5.2 s,
        // 0.5 go to tipping and 3.6 to shaking, leaving 1.1 for the return.
        host.advance(5.1);
        EXPECT_NE(salt->getPosition(), kHome) << "still on its way";
        EXPECT_EQ(count("done"), 0);
        host.advance(0.15);
        EXPECT_EQ(salt->getPosition(), kHome);
        EXPECT_NEAR(salt->getRotation(), 0.f, 1e-3);
        EXPECT_EQ(count("start"), withCallbacks ? 1 : 0);
        EXPECT_EQ(count("done"), withCallbacks ? 1 : 0);
    }
}

}  // namespace
}  // namespace eng
