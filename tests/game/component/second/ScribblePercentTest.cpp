// Painted coverage on real pixels: strokes painted by finger drags make the measured share grow,
// the counted-pixel rule (alpha above 10, not black) decides what counts, the eraser mode measures
// what is gone, and targets without a counted pixel give a share of 0 with a log line.
#include <cmath>

#include "component/makeComponent/basicComponent/ComponentScribblePattern.h"
#include "component/makeComponent/basicComponent/ComponentScribblePercent.h"
#include "engine/render/Sprite.h"
#include "framework/ScribbleNode.h"
#include "game/component/second/SecondFixture.h"

namespace eng {
namespace {

// Runs the percent component on real pixels. A test builds a painting node, attaches a
// ComponentScribblePercent to it, changes the canvas with drags, brush dabs or whole fills, and
// then lets time pass so that a new check is made. Results come back in two ways, through
// getPercentComplete() and through a callback that appends to the fixture's list of shares.
// Target, mode and callback are set before start(), and a changed target takes effect with the
// next start().
const Point kCentre(320, 480);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 200, 0, 255);

class ScribblePercentTest : public SecondTest {
protected:
    // A plain 40 x 40 painting node at the centre that reveals `revealed` when painted.
    ScribbleNode* paintingNode(const std::string& revealed) {
        ScribbleNode* node = ScribbleNode::create(40, 40);
        node->setPosition(kCentre);
        // This only says what painting will uncover; the canvas itself is still unpainted, so a
        // test that wants a full one calls fillWithTarget() as well.
        node->useTarget(revealed);
        scene->addChild(node);
        return node;
    }

    // The target path is passed on unchecked, because some tests hand in an empty or missing one
    // on purpose. The returned pointer is meant for use while the component stays attached; a test
    // that detaches it needs its own RefPtr.
    ComponentScribblePercent* measure(Node* owner, const std::string& target, bool eraser) {
        auto* percent = ComponentScribblePercent::create();
        owner->addComponent(percent);
        percent->setScribbleTargetPath(target);
        percent->setIsScribbleBrushTypeEraser(eraser);
        percent->percentCall = [this](float share) { shares.push_back(share); };
        percent->start();
        return percent;
    }

    // The share after one more check.
    float checked(ComponentScribblePercent* percent) {
        // The pause test sees four to six reports in one second, so a check falls due about every
        // 0.2 seconds; the step adds one more frame on top.
        host.advance(0.2);
        host.step();
        return percent->getPercentComplete();
    }

    // Reported shares in order of arrival. Nothing empties the list between checks, so a test that
    // cares only about later reports clears it first.
    std::vector<float> shares;
};

TEST_F(ScribblePercentTest, FingerStrokesOverTheTargetMakeTheShareGrowUntilItIsAllPainted) {
    // The cupcake's way: a one-region pattern painter measured against the picture it reveals.
    const std::string mask = writeSolid("mask.png", 100, 100, kRed);
    // The picture uncovered is also the one measured against, so a full painting has as many
    // counted pixels as the target, 10000 over 10000, and gives exactly 1.
    const std::string cream = writeSolid("cream.png", 100, 100, kGreen);
    Node* owner = Node::create();
    owner->setPosition(kCentre);
    scene->addChild(owner);
    auto* painter = ComponentScribblePattern::create(mask);
    painter->setBrush(writeSolid("brush.png", 20, 20, Color4B(255, 255, 255, 255)));
    owner->addComponent(painter);
    painter->start();
    painter->setPattern(Sprite::create(cream));
    ComponentScribblePercent* percent = measure(painter->getScribbleNode(), cream, false);

    EXPECT_FLOAT_EQ(percent->getPercentComplete(), 0.f);  // before the first check
    const float untouched = checked(percent);
    EXPECT_FLOAT_EQ(untouched, 0.f);

    // With the picture centred on (320, 480) it spans x 270 to 370 and y 430 to 530, so the stroke
    // stays inside. The band covers 80 x 20 = 1600 of 10000 pixels, or 0.2 of the picture with the
    // brush's overhang at both ends, well between the two limits.
    host.drag(Point(280, 470), Point(360, 470), 8);
    const float oneStroke = checked(percent);
    EXPECT_GT(oneStroke, 0.1f);
    EXPECT_LT(oneStroke, 0.4f);  // a 20-point band across an 80-point stretch of a 100 x 100 picture

    // This stroke runs 30 points above the first. With a 20-point brush the bands cover y 460 to
    // 480 and 490 to 510, so they do not overlap and the second adds its whole area.
    host.drag(Point(280, 500), Point(360, 500), 8);
    const float twoStrokes = checked(percent);
    EXPECT_GT(twoStrokes, oneStroke + 0.1f);

    painter->getScribbleNode()->fillWithTarget();
    EXPECT_NEAR(checked(percent), 1.f, 1e-6);
    ASSERT_FALSE(shares.empty());
    EXPECT_FLOAT_EQ(shares.back(), 1.f);
}

TEST_F(ScribblePercentTest, OnlyPixelsWithAlphaAboveTenThatAreNotBlackCount) {
    struct Case {
        const char* name;
        Color4B revealed;
        float share;
    };
    // Alpha 10 lies on the border and does not count, since the alpha must be above 10. For the
    // colour, a blue of 3 is already enough to be not black.
    const Case cases[] = {
        {"red", kRed, 1.f},
        {"black", Color4B(0, 0, 0, 255), 0.f},
        {"alpha10", Color4B(255, 0, 0, 10), 0.f},
        {"alpha12", Color4B(255, 0, 0, 12), 1.f},
        {"nearlyBlack", Color4B(0, 0, 3, 255), 1.f},
    };
    // The target keeps its 1600 counted pixels in each case, so only the revealed picture decides
    // between 1600 / 1600 and 0 / 1600.
    const std::string target = writeSolid("target.png", 40, 40, kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScribbleNode* node = paintingNode(writeSolid(std::string(c.name) + ".png", 40, 40, c.revealed));
        ComponentScribblePercent* percent = measure(node, target, false);
        node->fillWithTarget();
        EXPECT_NEAR(checked(percent), c.share, 1e-6);
        node->removeFromParent();
    }
}

TEST_F(ScribblePercentTest, EraserModeMeasuresWhatIsGoneFromTheTarget) {
    const std::string target = writeSolid("target.png", 40, 40, kRed);
    ScribbleNode* node = paintingNode(target);
    // A full canvas has lost nothing, so the eraser share must begin at 0 although the painting
    // share of the same canvas would be 1.
    node->fillWithTarget();
    ComponentScribblePercent* percent = measure(node, target, true);
    EXPECT_NEAR(checked(percent), 0.f, 1e-6);

    ASSERT_TRUE(node->useBrush(writeSolid("brush.png", 10, 10, Color4B(255, 255, 255, 255)), ScribbleNode::kBrushEraser));
    node->paint(kCentre);
    // One 10 x 10 dab removes 100 of 1600 pixels, a share of 0.0625. The tolerance of 0.02 allows
    // 32 pixels either way.
    EXPECT_NEAR(checked(percent), 100.f / 1600.f, 0.02);

    node->resetCanvas();
    EXPECT_NEAR(checked(percent), 1.f, 1e-6);
}

TEST_F(ScribblePercentTest, ATargetWithoutACountedPixelGivesZeroAndALogLine) {
    // Three ways to have no counted pixel: colour without alpha, alpha without colour, and no file
    // at all.
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"transparent", writeSolid("clear.png", 40, 40, Color4B(255, 0, 0, 0))},
        {"black", writeSolid("black.png", 40, 40, Color4B(0, 0, 0, 255))},
        {"missing", "no_such_target.png"},
    };
    for (const auto& c : cases) {
        // Both modes are run because "what is gone" must also be 0 here; an eraser share worked
        // out as one minus the painted share would wrongly report 1, a finished erasing.
        for (bool eraser : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (eraser ? " eraser" : " painting"));
            // Without clearing the log and the shares, a line or report from the case before could
            // satisfy the checks below.
            host.clearLog();
            shares.clear();
            ScribbleNode* node = paintingNode(writeSolid("red.png", 40, 40, kRed));
            // The canvas is full, so there are painted pixels to count; dividing 1600 by the
            // target's count of 0 would give infinity instead of the expected 0.
            node->fillWithTarget();
            ComponentScribblePercent* percent = measure(node, c.path, eraser);
            EXPECT_TRUE(host.logContains(
                "Assert failed: * ComponentScribblePercent: the target picture has no counted pixel, the share stays 0 *"));
            const float share = checked(percent);
            EXPECT_FALSE(std::isnan(share));
            EXPECT_EQ(share, 0.f);
            ASSERT_FALSE(shares.empty());  // still reported, never as a completion
            EXPECT_EQ(shares.back(), 0.f);
            node->removeFromParent();
        }
    }
}

TEST_F(ScribblePercentTest, WithoutTargetPathOrPaintingOwnerNothingIsMeasured) {
    ScribbleNode* node = paintingNode(writeSolid("red.png", 40, 40, kRed));
    measure(node, "", false);
    EXPECT_EQ(host.countLog("start : waring: must set scirrble target path"), 1);

    Node* plain = Node::create();
    scene->addChild(plain);
    measure(plain, writeSolid("target.png", 40, 40, kRed), false);
    // One second is time for about five checks. The first node is still in the scene with its
    // component, so the empty list speaks for both set-ups.
    host.advance(1.0);
    EXPECT_TRUE(shares.empty());
}

TEST_F(ScribblePercentTest, PauseResumeStopAndARestartWithANewTargetRetakeTheBaseline) {
    ScribbleNode* node = paintingNode(writeSolid("red.png", 40, 40, kRed));
    node->fillWithTarget();
    ComponentScribblePercent* percent = measure(node, writeSolid("target.png", 40, 40, kRed), false);
    host.advance(1.0);
    EXPECT_GE(shares.size(), 4u);
    EXPECT_LE(shares.size(), 6u);

    percent->pause();
    shares.clear();
    host.advance(1.0);
    EXPECT_TRUE(shares.empty());
    percent->resume();
    host.advance(0.5);
    EXPECT_FALSE(shares.empty());

    percent->stop();
    shares.clear();
    host.advance(1.0);
    EXPECT_TRUE(shares.empty());

    // Half as many target pixels as painted ones: the share is reported as 2, not clamped.
    percent->setScribbleTargetPath(writeSolid("half.png", 20, 40, kRed));
    // The canvas still holds 40 x 40 = 1600 counted pixels and the new target has 20 x 40 = 800,
    // so the share is 1600 / 800 = 2. A target count kept from the first start() would give 1.
    percent->start();
    EXPECT_NEAR(checked(percent), 2.f, 1e-6);
}

TEST_F(ScribblePercentTest, RemovingTheComponentEndsTheMeasuring) {
    ScribbleNode* node = paintingNode(writeSolid("red.png", 40, 40, kRed));
    ComponentScribblePercent* percent = measure(node, writeSolid("target.png", 40, 40, kRed), false);
    host.advance(0.5);
    ASSERT_FALSE(shares.empty());
    // Keeps the component alive after its owner lets go of it, so a check that was still scheduled
    // would really run and be noticed, not disappear together with the object.
    RefPtr<ComponentScribblePercent> keep(percent);
    node->removeComponent(percent);
    node->removeFromParent();  // the painting node is gone; a check would read freed memory
    shares.clear();
    host.advance(1.0);
    EXPECT_TRUE(shares.empty());
}

}  // namespace
}  // namespace eng
