// The knife: auto strokes, the zig-zag drag cut pushed by a real finger, bringing the knife to its
// cut through the inner drag-to-target, and detaching it part-way.
#include "component/makeComponent/combinedComponent/ComponentCutter.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "game/component/ComponentFixture.h"

namespace eng {
namespace {

// The knife and the three counters are shared by the tests below. The counters add up over several
// cuts within one test, so a second finished cut is expected as 2.
class CutterTest : public ComponentTest {
protected:
    // Builds a 40 x 120 knife at (320, 600) and returns its cutter with the counting callbacks
    // set. The cut isn't started here, because some tests set a target first and let the arrival
    // start it.
    ComponentCutter* knifeWith(ComponentCutter::CutMode mode) {
        knife = addSprite(Point(320, 600), 40, 120);
        auto* c = ComponentCutter::create();
        c->setCutMode(mode);
        knife->addComponent(c);
        c->cutStepCall = [this] { ++steps; };
        c->cutIdleCall = [this] { ++idles; };
        c->cutFinishCall = [this] { ++finishes; };
        return c;
    }
    Sprite* knife = nullptr;
    int steps = 0, idles = 0, finishes = 0;
};

// With the default configuration the cut ends between 1.45 s and 1.55 s, 50 points below its start
// at 600.
TEST_F(CutterTest, AutoCutStrokesDownAndUpAndEndsOneStrokeLower) {
    ComponentCutter* c = knifeWith(ComponentCutter::kCutModeAuto);
    c->start();
    host.advance(1.45);
    EXPECT_EQ(finishes, 0);
    host.advance(0.1);
    EXPECT_EQ(finishes, 1);
    EXPECT_NEAR(knife->getPositionY(), 550.f, 1e-3);

    c->setAutoCutConfig(ComponentCutter::_cutModeAutoConfig(30.f, 0.5f, 1));
    // A second start cuts on from where the knife stands. One stroke of 30 points in 0.5 s takes
    // it from 550 to 520.
    c->start();
    host.advance(0.55);
    EXPECT_EQ(finishes, 2);
    EXPECT_NEAR(knife->getPositionY(), 520.f, 1e-3);
}

// Each tick of a started drag cut is reported as idle or as a step. Half a second is about 30
// ticks, and with the finger resting on the knife they are all idle.
TEST_F(CutterTest, DragCutSawsDownOnlyWhileTheFingerPushesBelowTheKnife) {
    ComponentCutter* c = knifeWith(ComponentCutter::kCutModeDrag);
    c->start();
    host.touchBegin(0, Point(320, 600));
    host.advance(0.5);
    EXPECT_GE(idles, 29);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(knife->getPosition(), Point(320, 600)) << "a finger held still does not push";

    host.touchMove(0, Point(320, 450));  // push 150 below
    host.advance(0.7);                    // 42 ticks: one left-right cycle and a bit
    EXPECT_GT(steps, 40);
    EXPECT_LT(knife->getPositionY(), 600.f - 25.f) << "about 29 points down per cycle";
    EXPECT_LT(knife->getPositionY(), 600.f);

    host.advance(3.0);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(c->isFinished());
    // The finished position is kept so that the ticks and finger moves that follow can be shown to
    // leave the knife exactly there.
    const Point done = knife->getPosition();
    EXPECT_LE(done.y, 500.f + 3.f) << "the cut depth below its start";
    host.touchMove(0, Point(320, 300));
    host.advance(0.5);
    host.touchEnd(0, Point(320, 300));
    EXPECT_EQ(knife->getPosition(), done) << "later ticks and touches do nothing";
    EXPECT_EQ(finishes, 1);

    // The next cut listens again and continues the zig-zag.
    c->start();
    EXPECT_TRUE(dispatcher()->hasListenersForNode(knife));
    host.touchBegin(0, done);
    host.touchMove(0, done - Point(0, 150));
    host.advance(0.3);
    EXPECT_NE(knife->getPosition(), done);
    host.touchEnd(0, done - Point(0, 150));
}

// Both ends of the offset range are excluded, so 10 and 80 fail. The third case has a valid offset
// but an extra angle equal to it, which raises the other message.
TEST_F(CutterTest, DragConfigurationAnglesAreCheckedButUsed) {
    struct Case {
        float offset, extra;
        const char* message;
    };
    const Case cases[] = {{10.f, 5.f, "道具偏移角度不在范围(10.0, 80.0)内!"},
                          {80.f, 5.f, "道具偏移角度不在范围(10.0, 80.0)内!"},
                          {20.f, 20.f, "角度设置有误!"}};
    for (const Case& k : cases) {
        // The log is cleared for each case; otherwise the first two cases, which share a message,
        // would add up to a count of 2.
        host.clearLog();
        ComponentCutter::_cutModeDragConfig config(100.f, k.offset, k.extra, 10.f, 0.5f);
        EXPECT_EQ(host.countLog(std::string("Assert failed: ") + k.message), 1) << k.offset << "/" << k.extra;
        // A failed check is only logged: construction goes on and the value is stored as given,
        // without clamping.
        EXPECT_FLOAT_EQ(config.toolOffsetAngle, k.offset);
    }
    host.clearLog();
    ComponentCutter::_cutModeDragConfig fine;
    EXPECT_FALSE(host.logContains("Assert failed"));
}

TEST_F(CutterTest, TheKnifeIsBroughtToItsCutFirstAndATargetSetTwiceReplacesTheFirst) {
    ComponentCutter* c = knifeWith(ComponentCutter::kCutModeAuto);
    int reached = 0;
    Point arrivedAt;
    c->reachTargetCall = [&] {
        ++reached;
        // The position is taken inside the callback, because arrival starts the cut and the knife
        // has moved on by the time of the checks.
        arrivedAt = TestHost::worldAnchor(knife);
    };
    c->setTargetWorldPoint(Point(100, 100), 50.f);
    ComponentTouchMoveToTarget* first = c->getMoveToTargetComponent();
    c->setTargetWorldPoint(Point(320, 300), 100.f);
    // The first pointer is only compared, never followed, since replacing the target removes that
    // mover from the knife.
    EXPECT_NE(c->getMoveToTargetComponent(), first);
    EXPECT_EQ(knife->getComponentKeys().size(), 4u) << "cutter, its mover and the mover's two inner ones";
    // The leading P marks a pointer type in a mangled name. The cutter's mover is therefore stored
    // under a different key from a mover added directly, which uses
    // "26ComponentTouchMoveToTarget".
    EXPECT_NE(knife->getComponent("P26ComponentTouchMoveToTarget"), nullptr);

    // Released 20 points from the second target, inside its trigger distance of 100 but far
    // outside the 50 around the first, so this arrival can only belong to the replacement.
    host.drag(Point(320, 600), Point(320, 320), 10);
    host.advance(0.35);
    EXPECT_EQ(reached, 1);
    EXPECT_NEAR(arrivedAt.distance(Point(320, 300)), 0.f, 1e-3);
    host.advance(1.6);
    EXPECT_EQ(finishes, 1) << "arriving started the cut";
}

// Detaching in the middle of a touch must remove the mover and its inner components too. The rest
// of the touch and a second of ticks then reach no callback.
TEST_F(CutterTest, DetachingTheCutterTakesItsMoverAndListenerAlong) {
    ComponentCutter* c = knifeWith(ComponentCutter::kCutModeDrag);
    c->setTargetWorldPoint(Point(320, 300), 100.f);
    host.touchBegin(0, Point(320, 600));
    host.touchMove(0, Point(320, 500));
    knife->removeComponent(c);
    EXPECT_TRUE(knife->getComponentKeys().empty());
    host.touchMove(0, Point(320, 320));
    host.touchEnd(0, Point(320, 320));
    host.advance(1.0);
    EXPECT_EQ(finishes + steps + idles, 0);
    EXPECT_FALSE(dispatcher()->hasListenersForNode(knife));
}

}  // namespace
}  // namespace eng
