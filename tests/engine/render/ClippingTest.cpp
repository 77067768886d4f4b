// Clipping nodes: threshold, inverted mode, empty stencils, nesting, render textures, cascade.
#include "RenderFixture.h"

#include "engine/render/ClippingNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"

namespace eng {
namespace {

bool white(const Color4B& c) { return c.r > 250 && c.g > 250 && c.b > 250; }

// A 60 x 40 stencil in three 20-wide bands of alpha 200, 60 and 0 (left to right).
Sprite* bandStencil() {
    Image img = makeImage(60, 40, [](int x, int) {
        uint8_t a = x < 20 ? 200 : x < 40 ? 60 : 0;
        return Color4B(255, 255, 255, a);
    });
    return Sprite::createWithTexture(Texture::createWithImage(img));
}

// White content 100 x 100 centred on the clipping node at (200, 200): world 150..250.
ClippingNode* addClip(Scene* scene, Node* stencil) {
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(Point(200, 200));
    scene->addChild(clip);
    Sprite* content = Sprite::createWithTexture(solidTexture(kWhite, 100, 100));
    clip->addChild(content);
    return clip;
}

struct ThresholdCase {
    bool inverted;
    float threshold;
    size_t shown;  // white pixels inside the content
};

TEST_F(RenderTest, ClipThresholdAndInversionCountTheStencilsAlpha) {
    Texture::setForceNearest(true);
    const Rect content(150, 150, 100, 100);
    const ThresholdCase cases[] = {
        {false, 1.f, 2400},  // every drawn fragment counts, transparent ones too
        {false, 0.f, 1600},
        {false, 0.5f, 800},
        {true, 0.5f, 10000 - 800},
        {true, 0.01f, 10000 - 1600},
        {true, 1.f, 10000 - 2400},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "inverted " << c.inverted << " threshold " << c.threshold);
        scene->removeAllChildren();
        ClippingNode* clip = addClip(scene, bandStencil());
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        Pixels px = frame();
        EXPECT_EQ(px.countUp(content, white), c.shown);
        EXPECT_EQ(px.count(white), c.shown) << "nothing outside the content";
    }
}

TEST_F(RenderTest, InvertedClipCutsAHoleExactlyWhereStencilAlphaIsAboveThreshold) {
    Texture::setForceNearest(true);
    ClippingNode* clip = addClip(scene, bandStencil());
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    Pixels px = frame();
    // The stencil sits centred on the clipping node: bands at x 170..190, 190..210, 210..230,
    // y 180..220. Only the first band (alpha 200 > 127) is cut.
    EXPECT_EQ(px.countUp(Rect(170, 180, 20, 40), white), 0u);
    EXPECT_EQ(px.countUp(Rect(190, 180, 40, 40), white), 1600u);
    EXPECT_EQ(px.countUp(Rect(150, 150, 100, 30), white), 3000u);
    EXPECT_TRUE(isColor(px.probe(Point(169.5f, 200)), kWhite));
    EXPECT_TRUE(isColor(px.probe(Point(170.5f, 200)), kBlack));
}

TEST_F(RenderTest, EmptyStencilShowsNothingOrEverythingWhenInverted) {
    for (bool inverted : {false, true}) {
        for (bool withPlainNode : {false, true}) {
            scene->removeAllChildren();
            ClippingNode* clip = addClip(scene, withPlainNode ? Node::create() : nullptr);
            clip->setInverted(inverted);
            EXPECT_EQ(frame().count(white), inverted ? 10000u : 0u)
                << "inverted " << inverted << " plain node " << withPlainNode;
        }
    }
}

TEST_F(RenderTest, StencilSubtreeCountsAndNestedClipsIntersect) {
    // The stencil is a plain node whose children are the shapes (the bites of a food).
    Node* stencil = Node::create();
    Sprite* left = Sprite::createWithTexture(solidTexture(kWhite, 20, 20));
    left->setPosition(Point(-30, 0));
    Sprite* right = Sprite::createWithTexture(solidTexture(kWhite, 20, 20));
    right->setPosition(Point(30, 0));
    stencil->addChild(left);
    stencil->addChild(right);
    ClippingNode* outer = addClip(scene, stencil);
    Pixels px = frame();
    EXPECT_EQ(px.count(white), 800u);
    EXPECT_EQ(px.countUp(Rect(160, 190, 20, 20), white), 400u);

    // An inverted clip inside with red content, cutting a 10 x 100 bar through the middle of the
    // right square.
    ClippingNode* inner = ClippingNode::create(Sprite::createWithTexture(solidTexture(kWhite, 10, 100)));
    inner->setInverted(true);
    inner->setPosition(Point(30, 0));  // (230, 200) in the world
    inner->addChild(Sprite::createWithTexture(solidTexture(kRed, 100, 100)));
    outer->addChild(inner);
    px = frame();
    auto red = [](const Color4B& c) { return c.r == 255 && c.g == 0; };
    EXPECT_EQ(px.countUp(Rect(220, 190, 20, 20), red), 200u) << "right square minus the bar";
    EXPECT_EQ(px.countUp(Rect(0, 0, 640, 960), red), 200u) << "inner content stays inside the outer clip";
    EXPECT_EQ(px.countUp(Rect(225, 190, 10, 20), white), 200u) << "the outer content shows in the bar";

    // Nine levels: the ninth is drawn unclipped, with one log line.
    scene->removeAllChildren();
    Node* parent = scene;
    for (int i = 0; i < 9; ++i) {
        ClippingNode* c = ClippingNode::create(Sprite::createWithTexture(solidTexture(kWhite, 200, 200)));
        parent->addChild(c);
        parent = c;
    }
    Sprite* deepest = Sprite::createWithTexture(solidTexture(kRed, 10, 10));
    parent->addChild(deepest);
    host.clearLog();
    px = frame();
    EXPECT_TRUE(isColor(px.probe(Point(2, 2)), kRed));
    frame();
    EXPECT_EQ(host.countLog("clipping nested deeper than 8"), 1);
}

TEST_F(RenderTest, ClippingWorksInsideRenderTexturesAndCascadesOpacity) {
    // A clipping node at the texture's centre, drawn into a texture while the frame is unclipped.
    ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(solidTexture(kWhite, 10, 10)));
    clip->setInverted(true);
    clip->setAlphaThreshold(0.01f);
    clip->addChild(Sprite::createWithTexture(solidTexture(kRed, 30, 30)));
    clip->setPosition(Point(20, 20));
    RenderTexture* rt = RenderTexture::create(40, 40);
    rt->begin();
    clip->visit();
    rt->end();
    Pixels px = testing::readImage(rt);
    EXPECT_EQ(px.count([](const Color4B& c) { return c.a == 255 && c.r == 255; }), 900u - 100u);
    EXPECT_EQ(px.probe(Point(20, 20)).a, 0);

    // A render texture begun inside a clip's content draws unclipped.
    ClippingNode* frameClip = addClip(scene, Sprite::createWithTexture(solidTexture(kWhite, 10, 10)));
    struct Probe : Node {
        RefPtr<RenderTexture> rt;
        RefPtr<Sprite> s;
        void draw(Renderer*, const AffineTransform&) override {
            rt->beginWithClear(0, 0, 0, 0);
            s->visit();
            rt->end();
        }
    };
    auto* probe = new Probe();
    probe->autorelease();
    probe->rt = RenderTexture::create(20, 20);
    probe->s = Sprite::createWithTexture(solidTexture(kGreen, 20, 20));
    probe->s->setAnchorPoint(Point(0, 0));
    frameClip->addChild(probe);
    Pixels f = frame();
    EXPECT_EQ(testing::readImage(probe->rt.get()).count([](const Color4B& c) { return c.g == 255; }), 400u);
    EXPECT_EQ(f.count(white), 100u) << "the frame's clip still applies after the texture";

    // Cascade on a clipping node fades its content.
    frameClip->setOpacity(128);
    frameClip->setCascadeOpacityEnabled(true);
    EXPECT_TRUE(isColor(frame().probe(Point(200, 200)), Color4B(128, 128, 128, 255)));
}

}  // namespace
}  // namespace eng
