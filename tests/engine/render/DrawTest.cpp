// The frame as pixels: draw order, opacity and colour, batching, pictures, the view's scale, fades.
#include "RenderFixture.h"

#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"

namespace eng {
namespace {

// Holds one expected pixel: a point in world units, y upwards, the colour the frame should show
// there, and a label that names the probe when it fails.
struct Probe {
    Point at;
    Color4B want;
    const char* what;
};

// Checks each point with isColor's default tolerance and EXPECT, not ASSERT, so one run reports
// every wrong point along with the colour found there.
void expectProbes(const Pixels& px, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_TRUE(isColor(px.probe(p.at), p.want))
            << p.what << " at (" << p.at.x << ", " << p.at.y << "): got " << int(px.probe(p.at).r) << ","
            << int(px.probe(p.at).g) << "," << int(px.probe(p.at).b);
}

// Probes sit where squares overlap, since only there does the drawing order show. The z -1 child
// has to end up under its own parent, not merely under its siblings.
TEST_F(RenderTest, DrawOrderNegativeZFirstThenParentThenRestStable) {
    // Parent red square 100 x 100 centred at (200, 200): world 150..250.
    Sprite* parent = addSprite(solidTexture(kRed, 100, 100), Point(200, 200));
    // Parent space has its origin at the parent's lower-left corner (150, 150).
    addSprite(solidTexture(kGreen, 100, 100), Point(80, 50), parent, -1);  // world 180..280, under
    addSprite(solidTexture(kBlue, 100, 100), Point(20, 50), parent, 1);    // world 120..220, over
    // Two z-0 siblings overlapping at x 330..350: the later one is on top.
    Sprite* a = addSprite(solidTexture(Color4B(255, 255, 0, 255), 60, 60), Point(320, 500));
    // Spans x 330..390 against 290..350 for the yellow square, so x 340 lies in both. Neither
    // passes a z, which makes arrival order the tie-breaker.
    addSprite(solidTexture(Color4B(0, 255, 255, 255), 60, 60), Point(360, 500));
    Sprite* hidden = addSprite(solidTexture(kWhite, 40, 40), Point(500, 800));
    hidden->setVisible(false);

    // At x 240 the parent (150..250) covers the green child (180..280), so red proves the parent
    // came later. At x 160 the blue child (120..220) covers the parent. The probes at 265 and 130
    // lie outside the parent and show that children are not cut to its box.
    expectProbes(frame(), {
                              {{240, 200}, kRed, "parent over its z -1 child"},
                              {{265, 200}, kGreen, "z -1 child outside the parent"},
                              {{160, 200}, kBlue, "z 1 child over the parent"},
                              {{130, 200}, kBlue, "z 1 child outside the parent"},
                              {{340, 500}, Color4B(0, 255, 255, 255), "later equal-z sibling on top"},
                              {{500, 800}, kBlack, "invisible node"},
                          });

    // Re-setting the same z puts the node after its equal-z siblings.
    a->setLocalZOrder(0);
    // Now yellow wins at the same point: setting an unchanged z still moves the node, as if it had
    // just been added.
    expectProbes(frame(), {{{340, 500}, Color4B(255, 255, 0, 255), "re-ordered sibling on top"}});
}

// One combination of the two cascade switches, with the colour an untinted, fully opaque white
// child should then show over black.
struct CascadeCase {
    bool cascadeOpacity;
    bool cascadeColor;
    Color4B child;
};

// The parent's own look is the same in all four cases, because its colour and opacity apply to
// itself with or without cascade. Only the child's colour depends on the switches: opacity alone
// gives 255 * 128 / 255 = 128 in each channel, colour alone leaves pure red, and both together
// give (128, 0, 0).
TEST_F(RenderTest, OpacityAndColourWithAndWithoutCascade) {
    const CascadeCase cases[] = {
        {false, false, kWhite},
        {true, false, Color4B(128, 128, 128, 255)},
        {false, true, Color4B(255, 0, 0, 255)},
        {true, true, Color4B(128, 0, 0, 255)},
    };
    for (const CascadeCase& c : cases) {
        scene->removeAllChildren();
        // Parent white 60 x 60 at (100, 100), tinted red at half opacity: world 70..130.
        Sprite* parent = addSprite(solidTexture(kWhite, 60, 60), Point(100, 100));
        parent->setColor(Color3B(255, 0, 0));
        parent->setOpacity(128);
        // The switches are set before the child is added, so the child has to pick up the parent's
        // values on joining and not just when they change.
        parent->setCascadeOpacityEnabled(c.cascadeOpacity);
        parent->setCascadeColorEnabled(c.cascadeColor);
        // Child beside it, centred at world (170, 100).
        addSprite(solidTexture(kWhite, 20, 20), Point(100, 30), parent);
        Pixels px = frame();
        SCOPED_TRACE(::testing::Message() << "cascade opacity " << c.cascadeOpacity << ", colour " << c.cascadeColor);
        // The parent's lower-left corner is at world (70, 70), so the child's (100, 30) lands on
        // (170, 100). It spans x 160..180, clear of the parent's right edge at 130, and blends
        // with black alone.
        expectProbes(px, {{{100, 100}, Color4B(128, 0, 0, 255), "parent"}, {{170, 100}, c.child, "child"}});
    }
}

TEST_F(RenderTest, GrayscaleAndBlendFunctions) {
    // Pure red turns into a grey of about 0.3 * 255 = 76, red's share of the luminance. A plain
    // average of the channels would give 85 and fail.
    Sprite* gray = addSprite(solidTexture(kRed, 20, 20), Point(50, 50));
    gray->setGrayscale(true);
    // Additive red over a green layer gives yellow.
    LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 255), 40, 40);
    layer->setPosition(Point(200, 30));
    scene->addChild(layer);
    // Added after the layer because additive blending needs the green already in the frame: (255,
    // 0, 0) + (0, 255, 0) = (255, 255, 0). The sprite covers 210..230 by 40..60, which leaves
    // (205, 35) as bare layer.
    Sprite* add = addSprite(solidTexture(kRed, 20, 20), Point(220, 50));
    add->setBlendFunc(BlendFunc::ADDITIVE);
    expectProbes(frame(), {{{50, 50}, Color4B(76, 76, 76, 255), "grey luminance of red"},
                           {{220, 50}, Color4B(255, 255, 0, 255), "additive over green"},
                           {{205, 35}, kGreen, "the colour layer"}});
}

TEST_F(RenderTest, ColorLayerIgnoresAnchorUnlessToldAndItsOpacityIsTheAlpha) {
    LayerColor* a = LayerColor::create(Color4B(255, 255, 255, 128), 100, 50);
    a->setPosition(Point(10, 10));  // lower-left corner at (10, 10)
    scene->addChild(a);
    LayerColor* b = LayerColor::create(Color4B(0, 0, 255, 255), 100, 50);
    // With the anchor honoured, the 100 x 50 layer spans x 350..450 and y 375..425. The probes at
    // x 355 and 345 sit on either side of its left edge.
    b->setIgnoreAnchorPointForPosition(false);
    b->setPosition(Point(400, 400));  // centred on (400, 400)
    scene->addChild(b);
    Pixels px = frame();
    expectProbes(px, {{{12, 12}, Color4B(128, 128, 128, 255), "half-alpha layer"},
                      {{8, 8}, kBlack, "outside it"},
                      {{355, 380}, kBlue, "anchored layer"},
                      {{345, 380}, kBlack, "left of the anchored layer"}});
    // 100 * 50 = 5000 pixels, so the layer has its full size and no blue lies elsewhere. The r ==
    // 0 test keeps out any pixel with red in it, such as the grey layer's.
    EXPECT_EQ(px.countUp(Rect(0, 0, 640, 960), [](const Color4B& c) { return c.b == 255 && c.r == 0; }), 5000u);
}

TEST_F(RenderTest, SpritesSharingTextureAndBlendAreOneDrawCallPerRun) {
    // Held by RefPtr because layout() drops the sprites and steps frames between uses; the
    // sprites' references alone would not carry the textures from one layout to the next.
    RefPtr<Texture> keepA = solidTexture(kRed, 8, 8), keepB = solidTexture(kGreen, 8, 8);
    Texture* a = keepA.get();
    Texture* b = keepB.get();
    // Rebuilds the scene with one sprite per entry, in drawing order, 20 to a row and 30 points
    // apart, then returns the draw calls of the frame just stepped. 200 entries fill ten rows.
    auto layout = [&](const std::vector<Texture*>& order) {
        scene->removeAllChildren();
        for (size_t i = 0; i < order.size(); ++i)
            addSprite(order[i], Point(10.f + (i % 20) * 30.f, 10.f + (i / 20) * 30.f));
        host.step();
        return renderer()->lastFrameDrawCalls();
    };
    std::vector<Texture*> same(200, a);
    EXPECT_EQ(layout(same), 1);
    // Same sprites and textures as the next line, but a draw call can only join neighbours in
    // drawing order: alternating gives six runs, grouped gives two.
    EXPECT_EQ(layout({a, b, a, b, a, b}), 6);
    EXPECT_EQ(layout({a, a, a, b, b, b}), 2);

    // A different blend or shader is a new run.
    layout({a, a, a});
    auto* kids = &scene->getChildren();
    // Changing the middle sprite splits the row into three runs, since the outer two are no longer
    // neighbours.
    static_cast<Sprite*>((*kids)[1])->setBlendFunc(BlendFunc::ADDITIVE);
    host.step();
    EXPECT_EQ(renderer()->lastFrameDrawCalls(), 3);
    static_cast<Sprite*>((*kids)[1])->setBlendFunc(BlendFunc());
    // The blend is restored first, so that the shader is the only difference. This time it is the
    // last sprite, and the first two still share a call: two runs.
    static_cast<Sprite*>((*kids)[2])->setGrayscale(true);
    host.step();
    EXPECT_EQ(renderer()->lastFrameDrawCalls(), 2);

    renderer()->setBatchingEnabled(false);
    EXPECT_EQ(layout(same), 200);
    // The renderer is not created by this test, so batching is switched back on for whoever uses
    // it next.
    renderer()->setBatchingEnabled(true);
}

TEST_F(RenderTest, TextureRectCountsFromFirstStoredRowAndFlipsMirror) {
    // Quadrants of a 20 x 20 picture, top row first: red | green over blue | white.
    Image quad = makeImage(20, 20, [](int x, int y) {
        if (y < 10) return x < 10 ? kRed : kGreen;
        return x < 10 ? kBlue : kWhite;
    });
    Texture* tex = Texture::createWithImage(quad);
    // Without nearest sampling the quadrants' edges could blend into each other. TearDown switches
    // it off again.
    Texture::setForceNearest(true);

    Sprite* topLeft = Sprite::createWithTexture(tex, Rect(0, 0, 10, 10));
    topLeft->setPosition(Point(50, 50));
    scene->addChild(topLeft);
    Sprite* bottomRight = Sprite::createWithTexture(tex, Rect(10, 10, 10, 10));
    bottomRight->setPosition(Point(100, 50));
    scene->addChild(bottomRight);
    Sprite* whole = addSprite(tex, Point(150, 50));  // world 140..160
    Sprite* flipX = addSprite(tex, Point(200, 50));
    flipX->setFlippedX(true);
    Sprite* flipY = addSprite(tex, Point(250, 50));
    flipY->setFlippedY(true);
    EXPECT_EQ(topLeft->getContentSize(), Size(10, 10));
    EXPECT_EQ(flipX->getBoundingBox(), Rect(190, 40, 20, 20));  // flips leave the box alone
    EXPECT_EQ(whole->getContentSize(), Size(20, 20));

    // A render texture's rows are stored bottom first: its sprite is upright, a sprite of its
    // texture is upside down, and a rect counts from the picture's bottom.
    RenderTexture* rt = RenderTexture::create(20, 20);
    // Anchored at its lower-left corner and left at (0, 0), the picture fills the 20 x 20 render
    // texture exactly.
    Sprite* src = Sprite::createWithTexture(tex);
    src->setAnchorPoint(Point(0, 0));
    rt->begin();
    src->visit();
    rt->end();
    // Uses the texture with an explicit y flip, which undoes the bottom-first storage. The next
    // sprite takes the same storage without a flip and shows blue, the picture's lower-left
    // quadrant, at its top left.
    Sprite* upright = Sprite::createWithTexture(rt->getSprite()->getTexture());
    upright->setFlippedY(true);
    upright->setPosition(Point(50, 150));
    scene->addChild(upright);
    addSprite(rt->getTexture(), Point(100, 150));
    // The same rect gave red on the picture's texture, where the first stored row is the top one.
    // Here the first stored row is the bottom one, so it gives blue.
    Sprite* bottomRow = Sprite::createWithTexture(rt->getTexture(), Rect(0, 0, 10, 10));
    bottomRow->setPosition(Point(150, 150));
    scene->addChild(bottomRow);

    expectProbes(frame(), {
                              {{50, 50}, kRed, "rect at the top-left"},
                              {{100, 50}, kWhite, "rect at the bottom-right"},
                              {{145, 55}, kRed, "whole picture, top-left"},
                              {{155, 45}, kWhite, "whole picture, bottom-right"},
                              {{195, 55}, kGreen, "flipped x, top-left"},
                              {{245, 55}, kBlue, "flipped y, top-left"},
                              {{45, 155}, kRed, "render texture shown upright"},
                              {{95, 155}, kBlue, "render texture's texture as stored"},
                              {{150, 150}, kBlue, "rect from the render texture's bottom row"},
                          });
}

TEST_F(RenderTest, FrameFollowsTheViewScale) {
    // A half-size frame: one point is half a pixel.
    host.setWindow(Size(320, 480), Size(640, 960), Point(0, 0), Size(640, 960));
    LayerColor* left = LayerColor::create(Color4B(255, 0, 0, 255), 320, 960);
    scene->addChild(left);
    Pixels px = frame();
    ASSERT_EQ(px.width, 320);
    ASSERT_EQ(px.height, 480);
    EXPECT_EQ(px.count([](const Color4B& c) { return c.r == 255; }), 160u * 480u);
    EXPECT_TRUE(isColor(px.atUp(159, 0), kRed));
    EXPECT_TRUE(isColor(px.atUp(160, 479), kBlack));
}

// The two scenes use different channels, red out and green in, so one pixel tells which scene was
// drawn and how dark the overlay was.
TEST_F(RenderTest, FadeDrawsOutgoingThenIncomingSceneUnderBlack) {
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    host.step();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    Director* d = Director::getInstance();
    d->replaceSceneWithFade(next, 1.0f);
    int sawOut = 0, sawIn = 0;
    for (int i = 0; i < 70; ++i) {
        host.step();
        // Alpha and scene are read after the step, so they describe the frame whose pixel is read
        // next.
        float alpha = d->getFadeOverlayAlpha();
        bool outgoing = d->getSceneToDraw() == scene;
        Color4B c = testing::readFrame().atUp(320, 480);
        // Black at this alpha leaves 1 - alpha of the scene's colour: at 0.5 that is 127.5,
        // rounded to 128. The check allows 2 either way for 8-bit rounding.
        int want = static_cast<int>(std::lround(255.f * (1.f - alpha)));
        if (!d->isInTransition()) {
            EXPECT_TRUE(isColor(c, kGreen)) << "frame " << i;
            break;
        }
        (outgoing ? sawOut : sawIn)++;
        EXPECT_NEAR(outgoing ? c.r : c.g, want, 2) << "frame " << i << " alpha " << alpha;
        // The other scene's channel has to be exactly 0: the scenes follow one another through
        // black and are not mixed.
        EXPECT_EQ(outgoing ? c.g : c.r, 0) << "frame " << i;
    }
    // Guards against an empty pass: if the fade ended early or skipped a half, the checks in the
    // loop would hardly run.
    EXPECT_GT(sawOut, 20);
    EXPECT_GT(sawIn, 20);
}

}  // namespace
}  // namespace eng
