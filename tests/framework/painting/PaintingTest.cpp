#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "framework/ScribbleNode.h"
#include "framework/ScribbleUtil.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

using PixelFn = std::function<Color4B(int x, int yUp)>;

// A w x h picture; fn gets x from the left and y from the bottom.
Image makeImage(int w, int h, const PixelFn& fn, bool hasAlpha = true) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const Color4B c = fn(x, h - 1 - row);
            uint8_t* p = &px[(static_cast<size_t>(row) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Image img;
    img.setPixels(w, h, std::move(px), hasAlpha);
    return img;
}

Color4B upAt(const Image& img, int x, int yUp) {
    if (x < 0 || yUp < 0 || x >= img.getWidth() || yUp >= img.getHeight()) return {0, 0, 0, 0};
    return img.pixelAt(x, img.getHeight() - 1 - yUp);
}

const Color4B kRegion{200, 40, 90, 255};
const Color4B kNone{0, 0, 0, 0};

class PaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.useTempResourceRoot();
        // An opaque target whose every pixel differs.
        target = makeImage(30, 20, [](int x, int y) {
            return Color4B(static_cast<uint8_t>(10 + x * 8), static_cast<uint8_t>(20 + y * 11),
                           static_cast<uint8_t>((x * y) % 256), 255);
        });
        write("target.png", target);
        eng::testing::writeSolidPicture(host, "brush_big.png", 80, 80, Color4B(255, 255, 255, 255));
        eng::testing::writeSolidPicture(host, "brush_small.png", 4, 4, Color4B(255, 255, 255, 255));
        eng::testing::writeSolidPicture(host, "brush_half.png", 8, 8, Color4B(255, 255, 255, 128));
    }
    // Writes the picture as a PNG resource, pixel for pixel.
    void write(const std::string& name, const Image& img) {
        eng::testing::writePicture(host, name, img.getWidth(), img.getHeight(),
                                   [&img](int x, int y) { return img.pixelAt(x, y); });
    }
    Image readCanvas(ScribbleNode* node) {
        RefPtr<Image> img(node->getCanvas()->readImage());
        return *img;
    }

    TestHost host;
    Scene* scene = nullptr;
    Image target;
};

TEST_F(PaintingTest, APaintedPatternCanvasReadsBackAsTheRegionAndNothingOutsideIt) {
    // Pattern 40 x 30: the region colour on the left half, with a band of the colour +1 in red
    // (still inside the tolerance) and a band of +2 (outside); another colour on the right, and a
    // transparent column.
    const Image pattern = makeImage(40, 30, [](int x, int y) {
        if (x == 39) return Color4B(kRegion.r, kRegion.g, kRegion.b, 0);
        if (x >= 20) return Color4B(20, 200, 40, 255);
        if (y >= 15 && y < 20) return Color4B(kRegion.r + 1, kRegion.g, kRegion.b, 255);
        if (y >= 10 && y < 15) return Color4B(kRegion.r + 2, kRegion.g, kRegion.b, 255);
        return kRegion;
    });
    write("pattern.png", pattern);

    // Canvas 50 x 40: the pattern sits at (5, 5), the target at (10, 10).
    ScribblePatternNode* node = ScribblePatternNode::create(Size(50, 40));
    node->setPosition(200, 300);
    scene->addChild(node);
    ASSERT_TRUE(node->setPattern("pattern.png"));
    node->setPatternColor(kRegion.r / 255.f, kRegion.g / 255.f, kRegion.b / 255.f, 1.f);
    node->useTarget("target.png");
    ASSERT_TRUE(node->useBrush("brush_big.png", ScribbleNode::kBrushTarget, 1.0f));
    node->paint(Point(200, 300));  // the canvas centre: the brush covers all of it

    const Image got = readCanvas(node);
    ASSERT_EQ(got.getWidth(), 50);
    ASSERT_EQ(got.getHeight(), 40);
    int painted = 0, mismatches = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            const Color4B p = upAt(pattern, x - 5, y - 5);
            const bool inRegion = p.a > 0 && std::abs(p.r - kRegion.r) <= 1 && p.g == kRegion.g && p.b == kRegion.b;
            const Color4B want = inRegion ? upAt(target, x - 10, y - 10) : kNone;
            const Color4B have = upAt(got, x, y);
            if (have != want && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(have.r) << "," << int(have.g) << ","
                              << int(have.b) << "," << int(have.a) << " want " << int(want.r) << "," << int(want.g)
                              << "," << int(want.b) << "," << int(want.a);
            if (want.a) ++painted;
        }
    EXPECT_EQ(mismatches, 0);
    // Where region and target meet: canvas columns 10..24, rows 10..29 less the +2 band (15..19).
    EXPECT_EQ(painted, 15 * 15);

    // Another stamp with the right-hand colour adds exactly that region.
    node->setPatternColor(Color4B(20, 200, 40, 255));
    node->paint(Point(200, 300));
    const Image second = readCanvas(node);
    EXPECT_EQ(upAt(second, 25, 15), upAt(target, 15, 5));
    EXPECT_EQ(upAt(second, 12, 12), upAt(target, 2, 2));  // the first region is kept
    EXPECT_EQ(upAt(second, 44, 15), kNone);                // the transparent column
}

TEST_F(PaintingTest, StampsRevealTheTargetOnlyUnderTheBrush) {
    ScribbleNode* node = ScribbleNode::create(30, 20);  // the target's own size: texel for texel
    Node* holder = Node::create();
    holder->setPosition(100, 100);
    holder->setScale(2.f);
    scene->addChild(holder);
    holder->addChild(node);
    node->setPosition(10, 10);  // world (120, 120); one canvas pixel is two world points
    node->useTarget("target.png");
    ASSERT_TRUE(node->useBrush("brush_small.png"));

    // Canvas pixel (7, 12) -> world (120 + 2 (7 - 15), 120 + 2 (12 - 10)).
    node->paint(Point(120 - 16, 124));
    Image got = readCanvas(node);
    int painted = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const Color4B have = upAt(got, x, y);
            const bool under = x >= 5 && x < 9 && y >= 10 && y < 14;
            EXPECT_EQ(have, under ? upAt(target, x, y) : kNone) << x << "," << y;
            if (have.a) ++painted;
        }
    EXPECT_EQ(painted, 16);
    EXPECT_EQ(node->stampCount(), 1u);

    // A stroke stamps every 2 points along the segment: a gap-free band from end to end.
    node->resetCanvas();
    node->paint(Point(120 - 24, 120), Point(120 + 24, 120));  // canvas x 3..27 at y 10
    got = readCanvas(node);
    for (int x = 1; x <= 28; ++x) EXPECT_EQ(upAt(got, x, 10), upAt(target, x, 10)) << x;
    EXPECT_EQ(upAt(got, 0, 10), kNone);
    EXPECT_EQ(upAt(got, 29, 10), kNone);
    EXPECT_EQ(upAt(got, 15, 14), kNone);
    EXPECT_GE(node->stampCount(), 1u + 13u);
}

TEST_F(PaintingTest, BrushAlphaBlendsTargetOverCanvas) {
    ScribbleNode* node = ScribbleNode::create(30, 20);
    scene->addChild(node);
    node->useTarget("target.png");
    ASSERT_TRUE(node->useBrush("brush_half.png"));
    const Point centre = node->convertToWorldSpace(Point(0, 0));

    node->paint(centre);
    Color4B px = upAt(readCanvas(node), 15, 10);
    const Color4B t = upAt(target, 15, 10);
    EXPECT_NEAR(px.a, 128, 1);
    EXPECT_NEAR(px.r, t.r, 2);
    EXPECT_NEAR(px.g, t.g, 2);
    EXPECT_NEAR(px.b, t.b, 2);

    // canvas <- target a + canvas (1 - a): alpha 128 + 128 (1 - 128/255).
    node->paint(centre);
    px = upAt(readCanvas(node), 15, 10);
    EXPECT_NEAR(px.a, 128 + 128 * (1 - 128 / 255.0), 2);
    EXPECT_NEAR(px.r, t.r, 2);

    // Brush opacity multiplies the brush alpha; the eraser takes paint away.
    node->fillWithTarget();
    EXPECT_EQ(readCanvas(node).pixels(), target.pixels());
    node->setBrushType(ScribbleNode::kBrushEraser);
    node->setBrushOpacity(255);
    node->useBrush("brush_big.png", ScribbleNode::kBrushEraser, 1.0f);
    node->setBrushOpacity(64);
    node->paint(centre);
    px = upAt(readCanvas(node), 3, 3);
    EXPECT_NEAR(px.a, 255 - 64, 2);
    node->setBrushOpacity(255);
    node->paint(centre);
    EXPECT_EQ(upAt(readCanvas(node), 3, 3), kNone);
}

TEST_F(PaintingTest, AStrokeLeavesTheCanvasThatItsStampsOneByOneLeave) {
    // A soft round brush (alpha falling from the centre), so that overlapping stamps blend.
    eng::testing::writePicture(host, "brush_soft.png", 12, 12, [](int x, int y) {
        const float dx = x - 5.5f, dy = y - 5.5f, d = std::sqrt(dx * dx + dy * dy) / 6.f;
        return Color4B(255, 255, 255, static_cast<uint8_t>(d >= 1.f ? 0 : 255 * (1.f - d)));
    });
    // Pattern: the region colour on the lower half of the canvas only.
    write("half.png", makeImage(30, 20, [](int, int y) { return y < 10 ? kRegion : Color4B(9, 9, 9, 255); }));
    struct Case {
        const char* name;
        bool pattern;
        int brushType;
        uint8_t opacity;
    } cases[] = {
        {"target", false, ScribbleNode::kBrushTarget, 255},
        {"target at opacity 100", false, ScribbleNode::kBrushTarget, 100},
        {"eraser over the filled canvas", false, ScribbleNode::kBrushEraser, 255},
        {"pattern", true, ScribbleNode::kBrushTarget, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScribbleNode* nodes[2];
        for (ScribbleNode*& n : nodes) {
            if (c.pattern) {
                ScribblePatternNode* p = ScribblePatternNode::create(Size(30, 20));
                ASSERT_TRUE(p->setPattern("half.png"));
                p->setPatternColor(kRegion);
                n = p;
            } else {
                n = ScribbleNode::create(30, 20);
            }
            scene->addChild(n);
            n->useTarget("target.png");
            ASSERT_TRUE(n->useBrush("brush_soft.png", ScribbleNode::kBrushTarget, 1.f));
            if (c.brushType == ScribbleNode::kBrushEraser) n->fillWithTarget();
            n->setBrushType(c.brushType);
            n->setBrushOpacity(c.opacity);
        }
        // The node sits at the origin, so world = canvas - (15, 10). A stroke of 13 points
        // stamps at canvas x 4, 6, ..., 16 and 17 on row 9.5, and the same stamps one by one:
        nodes[0]->paint(Point(4, 9.5f) - Point(15, 10), Point(17, 9.5f) - Point(15, 10));
        for (float x : {4.f, 6.f, 8.f, 10.f, 12.f, 14.f, 16.f, 17.f}) nodes[1]->paint(Point(x, 9.5f) - Point(15, 10));
        EXPECT_EQ(nodes[0]->stampCount(), nodes[1]->stampCount());

        const Image stroke = readCanvas(nodes[0]), single = readCanvas(nodes[1]);
        int differ = 0, changed = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const Color4B a = upAt(stroke, x, y), b = upAt(single, x, y);
                // Compared as stored (premultiplied), where both round.
                auto pre = [](uint8_t v, uint8_t alpha) { return static_cast<int>(std::lround(v * alpha / 255.0)); };
                const int d = std::max({std::abs(pre(a.r, a.a) - pre(b.r, b.a)), std::abs(pre(a.g, a.a) - pre(b.g, b.a)),
                                        std::abs(pre(a.b, a.a) - pre(b.b, b.a)), std::abs(a.a - b.a)});
                if (d > 2 && ++differ <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): stroke " << int(a.r) << "," << int(a.g) << ","
                                  << int(a.b) << "," << int(a.a) << " stamps " << int(b.r) << "," << int(b.g) << ","
                                  << int(b.b) << "," << int(b.a);
                if (b != upAt(c.brushType == ScribbleNode::kBrushEraser ? target : Image(), x, y)) ++changed;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(changed, 100);  // the stroke did paint (or erase) a band
        nodes[0]->removeFromParent();
        nodes[1]->removeFromParent();
    }
}

TEST_F(PaintingTest, MissingPicturesPaintNothingAndGoOn) {
    ScribblePatternNode* node = ScribblePatternNode::create(Size(20, 20));
    scene->addChild(node);
    node->paint(Point(0, 0));
    EXPECT_EQ(host.countLog("ScribbleNode: paint without a brush"), 1);
    node->paint(Point(0, 0));
    EXPECT_EQ(host.countLog("ScribbleNode: paint without a brush"), 1);

    host.clearLog();
    EXPECT_FALSE(node->setPattern("nothing_here.png"));
    EXPECT_EQ(host.logLines().size(), 1u);
    EXPECT_FALSE(node->useBrush("no_brush.png"));
    node->useTarget("target.png");
    ASSERT_TRUE(node->useBrush("brush_big.png"));
    node->paint(Point(0, 0));  // no pattern: a pattern node paints nothing
    RefPtr<Image> img(node->getCanvas()->readImage());
    for (size_t i = 3; i < img->pixels().size(); i += 4) ASSERT_EQ(img->pixels()[i], 0);
    host.step();
}

TEST(ScribbleUtilTest, GetColorClampsColumnAndRow) {
    TestHost host;
    // 4 x 3, pixel (col, row) = (col * 10, row * 10, 7, 77); rows from the top.
    std::vector<uint8_t> px;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) px.insert(px.end(), {uint8_t(col * 10), uint8_t(row * 10), 7, 77});
    Image img;
    img.setPixels(4, 3, px, true);
    struct Case {
        Point p;
        int col, row;
    } cases[] = {
        {{0, 0}, 0, 2},       // row h - 0 clamps to the last row
        {{1.5f, 2.9f}, 1, 1}, // floor, then h - y
        {{3.99f, 1}, 3, 2},
        {{-5, 10}, 0, 0},     // both clamped
        {{10, -1}, 3, 2},
        {{2, 3}, 2, 0},
    };
    auto* util = ScribbleUtil::getInstance();
    for (const Case& c : cases) {
        const Color4B got = util->getColor(img, c.p);
        EXPECT_EQ(got, Color4B(uint8_t(c.col * 10), uint8_t(c.row * 10), 7, 77)) << c.p.x << "," << c.p.y;
    }
    Image rgb;
    rgb.setPixels(4, 3, px, false);
    EXPECT_EQ(util->getColor(&rgb, Point(0, 3)).a, 255);
    EXPECT_EQ(util->getColor(nullptr, Point(0, 0)), Color4B(0, 0, 0, 0));
}

}  // namespace
