// The snow cone built up part by part: the three masked ice parts shown at once, by a fade and by
// blinking, on real pixels; interrupted fades, the juice shape, the masked ice area shared by every
// cone's drawing order, and the part operations called out of order.
#include <string>

#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "game/tools/SpareToolsFixture.h"
#include "tools/SnowConeNode.h"

namespace eng {
namespace {

const char* const kShapeFolder = "res/snow_cone/10-14/";

class SnowConeNodeTest : public SpareToolsTest {
protected:
    void SetUp() override {
        SpareToolsTest::SetUp();
        if (IsSkipped()) return;
        cone = SnowConeNode::create(1);
        ASSERT_TRUE(cone);
        cone->setPosition(320, 400);
        scene->addChild(cone.get());
        red = solid("red.png", Color4B(255, 0, 0, 255));
        blue = solid("blue.png", Color4B(0, 0, 255, 255));
        green = solid("green.png", Color4B(0, 255, 0, 255));
    }
    std::string solid(const std::string& name, const Color4B& c) {
        return writeFixturePicture(name, 220, 180, [c](int, int) { return c; });
    }
    // The path of the picture a part shows now.
    std::string shownBy(int part) const {
        auto* picture = static_cast<Sprite*>(cone->getPart(part)->getChildByTag(SnowConeNode::kPartPictureTag));
        return picture && picture->getTexture() ? picture->getTexture()->path() : "";
    }
    // On the frame, over the 220 x 180 shape box: pixels of the colour inside the part's stencil
    // (alpha above 0.2) and outside it.
    struct Coverage {
        size_t inside = 0, insideTotal = 0, outside = 0;
    };
    Coverage coverage(int part, const Color4B& colour) {
        Image stencil;
        EXPECT_TRUE(stencil.load(std::string(kShapeFolder) + "cut_shadow" + std::to_string(part) + ".png"));
        const Pixels f = frame();
        Coverage c;
        const int left = 330 - 110, top = 630 + 90;  // the shape is centred at the cone + (10, 230)
        for (int row = 0; row < 180; ++row)
            for (int col = 0; col < 220; ++col) {
                const bool in = stencil.pixelAt(col, row).a > 0.2 * 255 + 1;
                const bool out = stencil.pixelAt(col, row).a < 0.2 * 255 - 1;
                const bool coloured = near(f.atUp(left + col, top - 1 - row), colour, 8);
                if (in) ++c.insideTotal, c.inside += coloured;
                if (out) c.outside += coloured;
            }
        return c;
    }

    RefPtr<SnowConeNode> cone;
    std::string red, blue, green;
};

TEST_F(SnowConeNodeTest, PartsAreShownPartByPartExactlyInsideTheirMasks) {
    EXPECT_EQ(cone->getChildByTag(SnowConeNode::kCupBackTag)->getLocalZOrder(), 1);
    EXPECT_EQ(cone->getChildByTag(SnowConeNode::kCupFrontTag)->getLocalZOrder(), 5);
    EXPECT_EQ(cone->getContentSize(), Size(200, 240));

    cone->setShape(1);
    cone->setShape(2);  // the first shape stays
    ASSERT_NE(cone->getShapeParts(), nullptr);
    EXPECT_EQ(cone->getShapeParts()->getPosition(), Point(10, 230));
    EXPECT_EQ(cone->getShapeParts()->getChildrenCount(), 3u);
    for (int part = 0; part < 3; ++part) {
        ClippingNode* clip = cone->getPart(part);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getOpacity(), 0) << "parts start invisible";
        EXPECT_TRUE(clip->isCascadeOpacityEnabled());
        EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.2f);
        EXPECT_NE(shownBy(part).find("10-14/ice_1.png"), std::string::npos);
    }

    // Part 0 at once: red exactly where its stencil is.
    cone->showPart(0, red, false);
    EXPECT_EQ(cone->getPart(0)->getOpacity(), 255);
    EXPECT_EQ(shownBy(0), red);
    EXPECT_EQ(cone->getShapeParts()->getChildrenCount(), 3u) << "the cover is gone at once";
    Coverage c = coverage(0, Color4B(255, 0, 0, 255));
    ASSERT_GT(c.insideTotal, 1000u);
    EXPECT_GT(c.inside, c.insideTotal * 98 / 100);
    EXPECT_EQ(c.outside, 0u);

    // Part 1 by a 1.5 s fade: half-way the new picture shows half-strong; then it is the part's own.
    cone->showPart(1, blue, true);
    host.advance(0.75);
    EXPECT_EQ(cone->getPart(1)->getOpacity(), 0) << "the part itself waits for the fade";
    c = coverage(1, Color4B(0, 0, 128, 255));
    EXPECT_GT(c.inside, c.insideTotal * 9 / 10) << "half the blue over black";
    host.advance(0.8);
    EXPECT_EQ(shownBy(1), blue);
    EXPECT_EQ(cone->getPart(1)->getOpacity(), 255);
    EXPECT_EQ(cone->getShapeParts()->getChildrenCount(), 3u);
    c = coverage(1, Color4B(0, 0, 255, 255));
    EXPECT_GT(c.inside, c.insideTotal * 98 / 100);
    EXPECT_EQ(c.outside, 0u);

    // Part 2 blinks: invisible for the first 0.3 s, fully opaque after 1.8 s.
    cone->showPartAnimation(2);
    host.advance(0.25);
    EXPECT_EQ(cone->getPart(2)->getOpacity(), 0);
    host.advance(0.35);
    EXPECT_GT(cone->getPart(2)->getOpacity(), 200);
    host.advance(1.25);
    EXPECT_EQ(cone->getPart(2)->getOpacity(), 255);
    EXPECT_EQ(cone->getPart(2)->getNumberOfRunningActions(), 0u);

    cone->setShapeOpacity(0);
    for (int part = 0; part < 3; ++part) EXPECT_EQ(cone->getPart(part)->getOpacity(), 0);
    EXPECT_EQ(shownBy(0), red) << "hidden, the pictures stay";
    EXPECT_EQ(coverage(0, Color4B(255, 0, 0, 255)).inside, 0u);
}

TEST_F(SnowConeNodeTest, AnInterruptedFadeStaysWhereItStoppedAndTheJuiceShapeGoes) {
    cone->setShape(1);
    cone->showJuiceShape(green);
    Sprite* juice = cone->getJuiceShape();
    ASSERT_NE(juice, nullptr);
    EXPECT_EQ(juice->getPosition(), Point(10, 230));
    EXPECT_EQ(juice->getLocalZOrder(), 1);
    EXPECT_EQ(juice->getTexture()->path(), green);

    cone->showPart(0, red, true);
    EXPECT_EQ(cone->getJuiceShape(), nullptr) << "a new part picture takes the juice shape away";
    EXPECT_EQ(juice->getParent(), nullptr);
    host.advance(0.6);
    cone->showPartAnimation(1);  // stops every part's actions, the fade of part 0 included
    host.advance(2.5);
    EXPECT_NE(shownBy(0), red) << "part 0 keeps its old picture";
    ASSERT_EQ(cone->getShapeParts()->getChildrenCount(), 4u);
    Node* cover = cone->getShapeParts()->getChildren().back();
    EXPECT_EQ(cover->getLocalZOrder(), 10);
    EXPECT_NEAR(cover->getOpacity(), 0.6 / 1.5 * 255, 10) << "the new picture stays partly faded in";

    cone->showPart(2, red, false);
    cone->showPart(2, blue, false);
    EXPECT_EQ(shownBy(2), blue);
    EXPECT_EQ(cone->getPart(2)->getChildrenCount(), 1u) << "only the second picture is in the part";

    cone->showJuiceShape(green);
    EXPECT_NE(cone->getJuiceShape(), nullptr);
    EXPECT_NE(cone->getJuiceShape(), juice);
}

TEST_F(SnowConeNodeTest, TheIceAreaMasksItsPicturesAndStacksThemAcrossCones) {
    // A stencil opaque on its left half only.
    const std::string halfMask =
        writeFixturePicture("half.png", 100, 100, [](int x, int) { return Color4B(255, 255, 255, x < 50 ? 255 : 0); });
    const std::string square = writeFixturePicture("square.png", 100, 100, [](int, int) { return Color4B(255, 0, 0, 255); });
    cone->setIceClipping(halfMask, Point(0, -200));
    cone->setIceClipping(red, Point(50, 50));  // only the first call counts
    ASSERT_NE(cone->getIceClip(), nullptr);
    EXPECT_EQ(cone->getIceClip()->getPosition(), Point(0, -200));
    EXPECT_EQ(cone->getIceClip()->getLocalZOrder(), 3);

    const int first = SnowConeNode::nextIceZOrder();
    cone->setIce(square, Point(0, 0));
    RefPtr<SnowConeNode> other = SnowConeNode::create(1);
    other->setIceClipping(halfMask, Point(0, 0));
    other->setIce(square, Point(0, 0));
    cone->setIce(blue, Point(0, 0));
    const auto& ices = cone->getIceClip()->getChildren();
    ASSERT_EQ(ices.size(), 2u);
    EXPECT_EQ(ices[0]->getLocalZOrder(), first);
    EXPECT_EQ(other->getIceClip()->getChildren()[0]->getLocalZOrder(), first + 1);
    EXPECT_EQ(ices[1]->getLocalZOrder(), first + 2) << "later pictures over earlier ones, whatever the cone";

    // The square at (320, 200): red on the mask's left half, nothing on its right.
    cone->getIceClip()->removeChild(ices[1]);
    const Pixels f = frame();
    EXPECT_TRUE(near(f.probe(Point(290, 200)), Color4B(255, 0, 0, 255)));
    EXPECT_FALSE(near(f.probe(Point(350, 200)), Color4B(255, 0, 0, 255), 40));

    cone->showIce(Point(1, 2), true);
    EXPECT_EQ(cone->getIceClip()->getChildrenCount(), 1u);
}

TEST_F(SnowConeNodeTest, OperationsOutOfOrderOnlyLog) {
    cone->showPart(0, red, false);
    cone->showPartAnimation(1);
    cone->setShapeOpacity(100);
    EXPECT_EQ(host.countLog("Assert failed: SnowConeNode: setShape must come before the part operations"), 3);
    cone->setIce(red, Point(0, 0));
    EXPECT_EQ(host.countLog("Assert failed: SnowConeNode: setIceClipping must come before setIce"), 1);

    cone->setShape(1);
    for (int part : {-1, 3, 99}) {
        cone->showPart(part, red, true);
        cone->showPartAnimation(part);
    }
    EXPECT_EQ(host.countLog("Assert failed: SnowConeNode: the part number must be 0, 1 or 2"), 6);
    EXPECT_EQ(cone->getShapeParts()->getChildrenCount(), 3u);
    host.advance(2.0);
    for (int part = 0; part < 3; ++part) EXPECT_EQ(cone->getPart(part)->getOpacity(), 0);
}

}  // namespace
}  // namespace eng
