// The cutting board: an orange in four slices cut along three points, by taps on the knife (auto
// cut) and by a finger pushing the knife down (drag cut), with the cutting sound, the guide line,
// the dimmed board with its close button, and a node with nothing to cut.
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/tools/SpareToolsFixture.h"
#include "tools/CutSomethingNode.h"
#include "tools/CutterGuideLine.h"

namespace eng {
namespace {

// Plays a cutting board on a stepped clock, from the layering of the slices to the last cut, and
// checks knife position, sound, guide line and slice positions along the way. The fixture builds a
// node with its knife, and its callbacks record the parts left at each knife-ready report and
// count the final all-done. A cut needs the knife set first, then a begin call, then a wait while
// the knife travels to its point, and then a tap or a push. The remaining tests cover a node
// without cut points, closing in the middle of a stroke, and the guide line by itself.
const char* const kOrange = "res/1cut_fruit/fruit/orange%d.png";
const char* const kKnife = "res/1cut_fruit/knife.png";
const char* const kCutSound = "sound/sound1/Cut food.mp3";
const Point kNodeAt(320, 480);

class CutSomethingNodeTest : public SpareToolsTest {
protected:
    // An orange in slices 1 to 4 on the stage with the knife set and every callback counted.
    CutSomethingNode* orange(const std::vector<Point>& points) {
        node = CutSomethingNode::create(points, kOrange, 1, 4, false);
        node->setPosition(kNodeAt);
        node->setKnife(kKnife);
        // Runs as soon as a begin call makes the knife ready and again before each further cut,
        // with the number of cuts still to do. A test that needs more than the record replaces it
        // before beginning.
        node->knifeReadyCall = [this](int left, Sprite* knife) {
            ready.push_back(left);
            EXPECT_EQ(knife, node->getKnife());
        };
        node->cutAllDoneCall = [this] { ++allDone; };
        scene->addChild(node.get());
        return node.get();
    }
    // Worked out anew at each call because the knife moves between touches; a stored point would
    // miss it after the first stroke.
    Point knifeWorld() const { return TestHost::worldAnchor(node->getKnife()); }
    float pieceX(int tag) const { return node->getContent(tag)->getPositionX(); }

    // Holds its own reference, so the node can still be asked for its parent and counts after
    // closing has taken it off the scene.
    RefPtr<CutSomethingNode> node;
    std::vector<int> ready;
    int allDone = 0;
};

TEST_F(CutSomethingNodeTest, OnePieceMoreThanCutPointsLayeredByNumber) {
    struct Case {
        int lastIndex;
        bool reverse;
        std::vector<int> z;  // of pieces 1 to 4
    };
    // The expected orders follow 26 + 2 * last index + 2 * piece number: with last index 4, piece
    // 1 gets 26 + 8 + 2 = 36 and piece 4 gets 42. Reversed, piece 1 keeps 36 and the others step
    // down by 2.
    const Case cases[] = {
        {4, false, {36, 38, 40, 42}},
        {4, true, {36, 34, 32, 30}},
        {10, false, {48, 50, 52, 54}},  // the last index only moves the base order
        {2, false, {32, 34, 36, 38}},
    };
    for (const Case& c : cases) {
        RefPtr<CutSomethingNode> n =
            CutSomethingNode::create({Point(-60, 100), Point(0, 100), Point(60, 100)}, kOrange, 1, c.lastIndex, c.reverse);
        ASSERT_TRUE(n);
        // Three cut points make four pieces even when the last index is 10 or 2; the index range
        // does not set the count.
        EXPECT_EQ(n->getChildrenCount(), 4u) << c.lastIndex;
        for (int tag = 1; tag <= 4; ++tag) {
            Sprite* piece = n->getContent(tag);
            ASSERT_NE(piece, nullptr) << tag;
            EXPECT_EQ(piece->getLocalZOrder(), c.z[tag - 1]) << "piece " << tag << " last " << c.lastIndex;
            EXPECT_EQ(piece->getPosition(), Point(0, 0));
        }
        EXPECT_EQ(n->getContent(5), nullptr);
        EXPECT_EQ(n->getContentNode(), n->getContent(4));
        EXPECT_EQ(n->getContentSize(), Size(240, 180));
        // Stays 0 until a begin call, so it cannot be used to tell a finished board from one not
        // yet begun.
        EXPECT_EQ(n->getPartsLeft(), 0);
    }
}

TEST_F(CutSomethingNodeTest, AutoCutStrikesAtEachPointAndSlidesThePiecesApart) {
    const std::vector<Point> points{Point(-60, 100), Point(0, 100), Point(60, 100)};
    orange(points);
    // Replaces the fixture's callback to draw a guide line at the coming cut. The index counts up
    // as the parts left count down: 3 left gives points[0], 1 left gives points[2].
    node->knifeReadyCall = [this, points](int left, Sprite*) {
        ready.push_back(left);
        node->showGuideLine(points[points.size() - left]);
    };
    EXPECT_FALSE(node->getKnife()->isVisible());
    EXPECT_FLOAT_EQ(node->getKnife()->getScale(), 0.7f);

    node->beginAutoCut();
    // Checked before the clock moves: the first report comes from within beginAutoCut, not at the
    // end of the knife's travel.
    EXPECT_EQ(ready, std::vector<int>{3});
    EXPECT_TRUE(node->getKnife()->isVisible());
    EXPECT_EQ(node->getKnife()->getLocalZOrder(), 999);
    host.advance(0.3);

    for (int cut = 1; cut <= 3; ++cut) {
        // The knife waits 40 points below the cut point, so the first rest is (-60, 60). The
        // stroke of 180 - 20 = 160 then takes it to y = -100.
        const Point rest = points[cut - 1] - Point(0, 40);
        ASSERT_EQ(node->getKnife()->getPosition(), rest) << "cut " << cut;
        ASSERT_NE(node->getChildByTag(CutSomethingNode::kGuideLineTag), nullptr);

        host.tap(knifeWorld());
        host.advance(0.1);
        EXPECT_TRUE(AudioRecording::isLooping(kCutSound)) << "the cutting loop runs while the knife strikes";
        host.tap(knifeWorld());  // during the strike: nothing
        host.advance(0.25);
        EXPECT_EQ(node->getKnife()->getPosition(), rest - Point(0, 160)) << "one stroke of the piece height - 20";
        EXPECT_FALSE(AudioRecording::isLooping(kCutSound));
        EXPECT_EQ(node->getChildByTag(CutSomethingNode::kGuideLineTag), nullptr) << "the cut takes the line away";
        EXPECT_EQ(node->getPartsLeft(), 3 - cut);
        // Time for the knife to travel to the next point, where the next round expects it at rest,
        // and after the last cut for the all-done report.
        host.advance(0.7);
    }
    EXPECT_EQ(ready, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(countEffect(kCutSound), 3);
    EXPECT_EQ(allDone, 1);
    // A piece ends 15 points to the right for each cut made before it: piece 1 has none and stays,
    // piece 4 has three and ends at 45.
    EXPECT_FLOAT_EQ(pieceX(1), 0.f);
    EXPECT_FLOAT_EQ(pieceX(2), 15.f);
    EXPECT_FLOAT_EQ(pieceX(3), 30.f);
    EXPECT_FLOAT_EQ(pieceX(4), 45.f);

    // All cut: the knife stays where its last stroke left it and takes no more touches.
    EXPECT_TRUE(node->getKnife()->getComponentKeys().empty());
    const Point done = node->getKnife()->getPosition();
    host.tap(knifeWorld());
    host.advance(1.5);
    EXPECT_EQ(node->getKnife()->getPosition(), done);
    EXPECT_EQ(allDone, 1);
    EXPECT_EQ(countEffect(kCutSound), 3);
}

TEST_F(CutSomethingNodeTest, DragCutFollowsTheFingerAndTheLoopComesBackAfterAnIdleStop) {
    orange({Point(-60, 40), Point(0, 40), Point(60, 40)});
    node->beginDragCut();
    host.advance(0.3);
    // The cut point's y of 40 less the 40-point offset puts the start at 0, so later y values read
    // directly as depth.
    EXPECT_EQ(node->getKnife()->getPosition(), Point(-60, 0));
    EXPECT_FALSE(AudioRecording::isLooping(kCutSound)) << "a knife nobody pushes is silent";

    // Push a little: the knife saws down to the finger and stops there, and the idle ticks silence it.
    Point finger = knifeWorld();
    host.touchBegin(0, finger);
    finger = finger - Point(0, 100);
    host.touchMove(0, finger);
    host.advance(0.3);
    EXPECT_TRUE(AudioRecording::isLooping(kCutSound));
    EXPECT_LT(node->getKnife()->getPositionY(), 0.f);
    // The finger stays down but still. It was pushed 100 points, short of the 180-point depth, so
    // the knife stops with the cut unfinished and all 3 parts left.
    host.advance(2.0);
    EXPECT_FALSE(AudioRecording::isLooping(kCutSound));
    EXPECT_GT(countCalls(AudioCall::StopAll), 0);
    EXPECT_EQ(node->getPartsLeft(), 3);

    // Pushing on starts the loop again, and the cut ends the cut depth (the slice height) below the
    // knife's start.
    finger = finger - Point(0, 400);
    // The finger is now 500 points below its start, far beyond the cut depth, so it no longer
    // holds the knife back.
    host.touchMove(0, finger);
    host.advance(0.1);
    EXPECT_TRUE(AudioRecording::isLooping(kCutSound)) << "a stop-all does not leave the loop silent for good";
    ASSERT_TRUE(host.runUntil([this] { return node->getPartsLeft() == 2; }, 5.0));
    // The knife moves in steps and may pass the 180-point depth by part of one, hence a range and
    // not an exact position.
    EXPECT_LE(node->getKnife()->getPositionY(), -180.f);
    EXPECT_GT(node->getKnife()->getPositionY(), -190.f);
    EXPECT_FALSE(AudioRecording::isLooping(kCutSound));
    host.touchEnd(0, finger);

    // The next two cuts, each with a fresh touch once the knife has reached its point.
    for (int left = 2; left >= 1; --left) {
        host.advance(1.5);
        finger = knifeWorld();
        host.touchBegin(0, finger);
        // Eight moves of 60 points bring the finger 480 points down, one step at a time, again
        // well past the depth of 180.
        for (int i = 1; i <= 8; ++i) {
            host.touchMove(0, finger - Point(0, 60.f * i));
            host.step();
        }
        ASSERT_TRUE(host.runUntil([this, left] { return node->getPartsLeft() == left - 1; }, 6.0)) << left;
        host.touchEnd(0, finger - Point(0, 480));
    }
    EXPECT_EQ(ready, (std::vector<int>{3, 2, 1}));
    // The last part is counted off when the cut ends, but all-done follows a little later, so the
    // two must not be taken as one event.
    EXPECT_EQ(allDone, 0);
    host.advance(0.35);
    EXPECT_EQ(allDone, 1);
    EXPECT_FLOAT_EQ(pieceX(2), 15.f);
    EXPECT_FLOAT_EQ(pieceX(3), 30.f);
    EXPECT_FLOAT_EQ(pieceX(4), 45.f);
    EXPECT_TRUE(node->getKnife()->getComponentKeys().empty());

    const Point done = node->getKnife()->getPosition();
    host.drag(knifeWorld(), knifeWorld() - Point(0, 300));
    host.advance(1.0);
    EXPECT_EQ(node->getKnife()->getPosition(), done);
}

TEST_F(CutSomethingNodeTest, WithoutCutPointsOrKnifeBeginningDoesNothing) {
    node = CutSomethingNode::create({}, kOrange, 1, 1, false);
    ASSERT_TRUE(node);
    scene->addChild(node.get());
    EXPECT_EQ(node->getChildrenCount(), 1u) << "one piece, nothing to cut it at";

    // Without a knife both begin calls return silently; the log line about missing cut points is
    // expected once a knife is set, one for each begin call.
    node->beginAutoCut();  // no knife yet
    node->beginDragCut();
    node->setKnifeZorder(5);
    node->setupCutter();
    EXPECT_FALSE(host.logContains("CutSomethingNode"));

    node->setKnife(kKnife);
    node->beginAutoCut();
    node->beginDragCut();
    EXPECT_EQ(host.countLog("CutSomethingNode: no cut points, nothing to cut"), 2);
    EXPECT_FALSE(node->getKnife()->isVisible());
    EXPECT_TRUE(node->getKnife()->getComponentKeys().empty());
    host.advance(0.5);
    EXPECT_EQ(node->getKnife()->getPosition(), Point(0, 0));
}

TEST_F(CutSomethingNodeTest, TheBoardDimsTheScreenAndItsCloseButtonEndsTheNodeMidCut) {
    addWhiteBackdrop();
    orange({Point(-60, 100), Point(0, 100)});
    int closed = 0;
    node->closeCall = [this, &closed] {
        ++closed;
        EXPECT_EQ(node->getParent(), scene) << "closeCall comes before the removal";
    };
    EXPECT_TRUE(near(frame().probe(Point(10, 10)), Color4B(255, 255, 255, 255)));

    node->initBackground();
    // The corner is away from the fruit and knife, so it shows the backdrop through the dimming
    // layer.
    const Color4B dimmed = frame().probe(Point(10, 10));
    EXPECT_TRUE(near(dimmed, Color4B(67, 67, 67, 255), 3)) << int(dimmed.r);

    node->beginAutoCut();
    host.advance(0.3);
    host.tap(knifeWorld());
    host.advance(0.1);  // mid-strike
    ASSERT_NE(node->getCloseButton(), nullptr);
    host.tap(centreOf(node->getCloseButton()));
    // A quarter of a second into closing, the node has shrunk to about half but is still on the
    // scene, so its button can be pressed again. That press must not start a second closing.
    host.advance(0.25);
    EXPECT_NEAR(node->getScale(), 0.5f, 0.05f);
    host.tap(centreOf(node->getCloseButton()));  // a second press does nothing
    host.advance(0.35);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(node->getParent(), nullptr);
    host.advance(1.0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(allDone, 0);
    // The dimming belongs to the node and leaves the screen with it.
    EXPECT_TRUE(near(frame().probe(Point(10, 10)), Color4B(255, 255, 255, 255)));
}

TEST_F(CutSomethingNodeTest, TheGuideLineSweepsDownOnceASecond) {
    orange({Point(0, 100)});
    node->showGuideLine(Point(0, 100));
    auto* line = static_cast<CutterGuideLine*>(node->getChildByTag(CutSomethingNode::kGuideLineTag));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPosition(), Point(0, 40));
    EXPECT_EQ(line->getLocalZOrder(), 100);
    // Half of the 200-point line is 100, and the marker rests 20 above that, at 120. Halfway
    // through a sweep it should be near 20.
    const float rest = 100.f + 20.f;  // on the upper end of the 200-point line
    EXPECT_FLOAT_EQ(line->getMarker()->getPositionY(), rest);
    EXPECT_FLOAT_EQ(line->getLineTimer()->getPercentage(), 100.f);

    host.advance(0.5 + TestHost::kFrame);
    EXPECT_NEAR(line->getLineTimer()->getPercentage(), 50.f, 2.f);
    EXPECT_NEAR(line->getMarker()->getPositionY(), rest - 100.f, 4.f);
    // About 1.1 s in all, a tenth of the way into the second sweep: some 90 percent of the line
    // and a marker near 100, above the limits of 85 and 90.
    host.advance(0.6);
    EXPECT_GT(line->getLineTimer()->getPercentage(), 85.f) << "back to whole, sweeping again";
    EXPECT_GT(line->getMarker()->getPositionY(), rest - 30.f);

    line->stop();
    const float stopped = line->getMarker()->getPositionY();
    host.advance(0.3);
    EXPECT_FLOAT_EQ(line->getMarker()->getPositionY(), stopped);
    node->removeGuideLine();
    // The second call finds no line, and removing must bear that.
    node->removeGuideLine();
    EXPECT_EQ(node->getChildByTag(CutSomethingNode::kGuideLineTag), nullptr);
}

}  // namespace
}  // namespace eng
