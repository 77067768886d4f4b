// Pattern painting on real pixels: a mask with a red region, a transparent gap and a blue region;
// strokes reveal a green picture only inside the region where the touch picked its colour.
#include "component/makeComponent/basicComponent/ComponentScribblePattern.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "framework/ScribbleNode.h"
#include "game/component/second/SecondFixture.h"

namespace eng {
namespace {

// The 300 x 100 mask is centred at (320, 480): red over world x 170..270, transparent over
// 270..370, blue over 370..470 (y 430..530). Canvas pixel x = world x - 170, y = world y - 430.
const Point kCentre(320, 480);
const Point kRedSpot(220, 480);
const Point kGapSpot(320, 480);
const Point kBlueSpot(420, 480);

class ScribblePatternTest : public SecondTest {
protected:
    void SetUp() override {
        SecondTest::SetUp();
        if (HasFatalFailure()) return;
        maskPath = testing::writePicture(host, "mask.png", 300, 100, [](int x, int) {
            if (x < 100) return Color4B(255, 0, 0, 255);
            if (x < 200) return Color4B(0, 0, 0, 0);
            return Color4B(0, 0, 255, 255);
        });
        patternPath = writeSolid("pattern.png", 300, 100, Color4B(0, 200, 0, 255));
        brushPath = writeSolid("brush.png", 10, 10, Color4B(255, 255, 255, 255));
        owner = Node::create();
        owner->setPosition(kCentre);
        scene->addChild(owner);
    }

    ComponentScribblePattern* painter(bool attach = true) {
        auto* c = ComponentScribblePattern::create(maskPath);
        c->setBrush(brushPath);
        c->scribbleBeganCall = [this](Touch*) { ++began; };
        c->scribbleMovedCall = [this](Touch*) { ++moved; };
        c->scribbleEndedCall = [this](Touch*) { ++ended; };
        if (attach) {
            owner->addComponent(c);
            c->start();
            c->setPattern(Sprite::create(patternPath));
        }
        return c;
    }

    // Green canvas pixels over a world x range (the full height of the canvas).
    size_t greenBetween(ComponentScribblePattern* c, float worldX0, float worldX1) {
        Pixels canvas = testing::readImage(c->getScribbleNode()->getCanvas());
        return canvas.countUp(Rect(worldX0 - 170, 0, worldX1 - worldX0, 100),
                              [](const Color4B& p) { return p.a > 200 && p.g > 150 && p.r < 50 && p.b < 50; });
    }
    size_t paintedPixels(ComponentScribblePattern* c) {
        return testing::readImage(c->getScribbleNode()->getCanvas()).count([](const Color4B& p) { return p.a > 0; });
    }

    std::string maskPath, patternPath, brushPath;
    Node* owner = nullptr;
    int began = 0, moved = 0, ended = 0;
};

TEST_F(ScribblePatternTest, AStrokePaintsOnlyInsideTheRegionWhereItStarted) {
    ComponentScribblePattern* c = painter();
    host.drag(kRedSpot, kBlueSpot, 20);

    EXPECT_GE(greenBetween(c, 175, 265), 450u);  // the red region from x 215 on, 10 rows
    EXPECT_EQ(greenBetween(c, 270, 370), 0u);    // the transparent gap
    EXPECT_EQ(greenBetween(c, 370, 470), 0u);    // the blue region: another colour
    EXPECT_EQ(began, 1);
    EXPECT_GT(moved, 0);
    EXPECT_EQ(ended, 1);

    // A new touch in the blue region picks blue and paints there.
    host.drag(kBlueSpot, Point(450, 480), 5);
    EXPECT_GT(greenBetween(c, 375, 465), 300u);
}

TEST_F(ScribblePatternTest, TouchesOnTransparentMaskOrOnADisabledPainterFallThrough) {
    ComponentScribblePattern* c = painter();
    addFloor();

    host.drag(kGapSpot, kRedSpot, 10);
    EXPECT_EQ(floorTouches, 1);
    EXPECT_EQ(began, 0);
    EXPECT_EQ(paintedPixels(c), 0u);

    c->setEnabled(false);
    host.drag(kRedSpot, Point(250, 480), 5);
    EXPECT_EQ(floorTouches, 2);
    EXPECT_EQ(paintedPixels(c), 0u);
}

TEST_F(ScribblePatternTest, AToolPutDownOnTheGapIsDraggedOntoBlueAndPaintsBlueOnly) {
    ComponentScribblePattern* c = painter();
    // A 20 x 20 tool centred at (300, 470): its painting point, the lower-left corner, is (290, 460).
    c->setScribbleTool(writeSolid("pen.png", 20, 20, Color4B(90, 90, 90, 255)), Point(300, 470), scene);
    Sprite* tool = c->getScribbleTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getParent(), scene);
    EXPECT_EQ(tool->getLocalZOrder(), 20);

    DispatchReport r = host.drag(Point(300, 470), Point(420, 470), 12);
    ASSERT_FALSE(r.claimers.empty());  // claimed although nothing was under the tip
    EXPECT_FLOAT_EQ(tool->getPositionX(), 420.f);
    EXPECT_EQ(began, 0);
    EXPECT_GT(moved, 0);                          // painting began on the way, over blue
    EXPECT_GT(greenBetween(c, 370, 420), 100u);   // under the tip's path in the blue region
    EXPECT_EQ(greenBetween(c, 170, 370), 0u);

    // A touch beside the tool is not the painter's.
    addFloor();
    host.tap(kRedSpot);
    EXPECT_EQ(floorTouches, 1);
}

TEST_F(ScribblePatternTest, TheToolStaysPutWhileTheFingerIsNearTheScreenEdge) {
    ComponentScribblePattern* c = painter();
    c->setScribbleTool(writeSolid("pen.png", 20, 20, Color4B(90, 90, 90, 255)), Point(100, 470), scene);
    Sprite* tool = c->getScribbleTool();

    host.touchBegin(1, Point(100, 470));
    host.touchMove(1, Point(40, 470));  // within 60 of the left edge
    EXPECT_FLOAT_EQ(tool->getPositionX(), 100.f);
    host.touchMove(1, Point(100, 470));  // back inside: the last movement applies
    EXPECT_FLOAT_EQ(tool->getPositionX(), 160.f);
    host.touchMove(1, Point(100, 920));  // within 60 of the top
    EXPECT_FLOAT_EQ(tool->getPositionY(), 470.f);
    host.touchEnd(1, Point(100, 920));

    // A second call swaps only the picture.
    c->setScribbleTool(writeSolid("pen2.png", 30, 30, Color4B(90, 90, 90, 255)), Point(500, 500), owner);
    EXPECT_EQ(c->getScribbleTool(), tool);
    EXPECT_EQ(tool->getParent(), scene);
    EXPECT_FLOAT_EQ(tool->getPositionX(), 160.f);
    EXPECT_FLOAT_EQ(tool->getContentSize().width, 30.f);
}

TEST_F(ScribblePatternTest, AMissingMaskOrPatternIsLoggedAndNothingIsClaimed) {
    auto* c = ComponentScribblePattern::create("no_such_mask.png");
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentScribblePattern: mask创建失败! *"));
    owner->addComponent(c);
    c->start();
    c->setPattern(nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentScribblePattern: pattern不能为空 *"));
    addFloor();
    host.drag(kRedSpot, kBlueSpot, 5);
    EXPECT_EQ(floorTouches, 1);

    // A later mask that loads makes it claim touches on its colours again.
    c->setMask(maskPath);
    c->scribbleBeganCall = [this](Touch*) { ++began; };
    host.drag(kRedSpot, Point(250, 480), 5);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(floorTouches, 2);  // not swallowed
}

TEST_F(ScribblePatternTest, NothingIsPaintedOrCalledBackAfterStopOrRemoval) {
    ComponentScribblePattern* c = painter();
    EXPECT_EQ(c->getScribbleNode()->getParent(), owner);
    EXPECT_EQ(c->getMaskSprite()->getParent(), owner);
    EXPECT_FALSE(c->getMaskSprite()->isVisible());

    c->stop();
    host.drag(kRedSpot, Point(250, 480), 5);
    EXPECT_EQ(began, 0);
    c->start();
    host.drag(kRedSpot, Point(250, 480), 5);
    EXPECT_EQ(began, 1);

    const size_t listeners = dispatcher()->listenerCount();
    owner->removeComponent(c);
    host.step();  // the component is freed here
    EXPECT_EQ(dispatcher()->listenerCount(), listeners - 1);
    host.drag(kRedSpot, Point(250, 480), 5);
    EXPECT_EQ(began, 1);
}

}  // namespace
}  // namespace eng
