// Render textures: drawing with the node's own transform, nesting, read-back, saving.
#include "RenderFixture.h"

#include <filesystem>

#include "engine/files/FileUtils.h"
#include "engine/render/RenderTexture.h"

namespace eng {
namespace {

bool opaqueRed(const Color4B& c) { return c.r == 255 && c.g == 0 && c.b == 0 && c.a == 255; }
// Counts whatever was drawn at all, whatever its colour, which makes stray pixels visible.
bool anyAlpha(const Color4B& c) { return c.a != 0; }

// Reads the texture before drawing as well, so that the later count of pixels with alpha can come
// from the sprite alone.
TEST_F(RenderTest, NewRenderTextureIsTransparentAndDrawsNodeWithOwnTransformOnly) {
    RenderTexture* rt = RenderTexture::create(100, 80);
    EXPECT_EQ(testing::readImage(rt).count(anyAlpha), 0u);

    // The sprite's ancestors (moved, scaled, rotated) do not count; its own scale and position do.
    Node* parent = Node::create();
    parent->setPosition(Point(300, 300));
    parent->setScale(3.f);
    parent->setRotation(45.f);
    scene->addChild(parent);
    Sprite* s = Sprite::createWithTexture(solidTexture(kRed, 20, 10));
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(Point(30, 20));
    s->setScale(2.f);
    parent->addChild(s);

    rt->begin();
    s->visit();
    rt->end();
    Pixels px = testing::readImage(rt);
    ASSERT_EQ(px.width, 100);
    ASSERT_EQ(px.height, 80);
    // 20 x 10 at scale 2 is 40 x 20 = 800 pixels. The same total over the whole texture on the
    // next line proves that nothing landed outside the rect, as the parent's move, scale or
    // rotation would have caused.
    EXPECT_EQ(px.countUp(Rect(30, 20, 40, 20), opaqueRed), 800u);
    EXPECT_EQ(px.count(anyAlpha), 800u);
    // Row 20 from the bottom of 80 is row 59 from the top, which is how at() counts.
    EXPECT_TRUE(isColor(px.at(30, 80 - 1 - 20), kRed)) << "read back top row first";
    EXPECT_EQ(frame().count([](const Color4B& c) { return c.r > 0 && c.g == 0; }) > 0, true)
        << "the sprite still draws in the scene";
}

TEST_F(RenderTest, ReadBackIsStraightAlphaAndOpacityIsAsDisplayedInTheTree) {
    // A half-transparent picture drawn 1:1 reads back as its own bytes: alpha exactly, colour within
    // what 8-bit premultiplied storage keeps (1 at high alpha, 255 / 2a at low alpha).
    Image pic = makeImage(16, 16, [](int x, int y) { return Color4B(uint8_t(10 + x * 15), 200, uint8_t(y * 16), uint8_t(40 + x * 13)); });
    Sprite* s = Sprite::createWithTexture(Texture::createWithImage(pic));
    s->setAnchorPoint(Point(0, 0));
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->begin();
    s->visit();
    rt->end();
    Pixels px = testing::readImage(rt);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Color4B got = px.at(x, y), want = pic.pixelAt(x, y);
            ASSERT_EQ(got.a, want.a) << x << "," << y;
            // Storing colour times alpha in 8 bits loses up to half a step, and dividing by alpha
            // again magnifies it by 255 / alpha. At alpha 40 this allows 295 / 80 = 3, at the
            // highest alpha, 235, 490 / 470 = 1. Alpha starts at 40, so the division never meets a
            // zero.
            int tol = std::max(1, (255 + want.a) / (2 * want.a));
            ASSERT_TRUE(isColor(got, want, tol)) << x << "," << y << " alpha " << int(want.a);
        }

    // Cascaded opacity of a parent applies inside the texture.
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    scene->addChild(parent);
    Sprite* red = Sprite::createWithTexture(solidTexture(kRed, 4, 4));
    red->setAnchorPoint(Point(0, 0));
    parent->addChild(red);
    RenderTexture* rt2 = RenderTexture::create(4, 4);
    rt2->beginWithClear(0, 0, 0, 0);
    // Only the child is visited, yet the parent's opacity has to count. That differs from the
    // parent's transform, which is left out.
    red->visit();
    rt2->end();
    // Straight alpha keeps red at 255 and puts the fade into alpha; a premultiplied read-back
    // would give 128 in both.
    EXPECT_TRUE(isColor(testing::readImage(rt2).at(1, 1), Color4B(255, 0, 0, 128), 1));
}

TEST_F(RenderTest, RenderTexturesNestAndClearOnlyWhenAsked) {
    Sprite* red = Sprite::createWithTexture(solidTexture(kRed, 10, 10));
    red->setAnchorPoint(Point(0, 0));
    Sprite* blue = Sprite::createWithTexture(solidTexture(kBlue, 10, 10));
    blue->setAnchorPoint(Point(0, 0));
    blue->setPosition(Point(20, 0));

    RenderTexture* outer = RenderTexture::create(40, 20);
    RenderTexture* inner = RenderTexture::create(40, 20);
    outer->begin();
    red->visit();
    // Begun while the outer texture is still open. Its end() has to bring back the outer one as
    // the target, or the next visit would draw to the wrong place.
    inner->beginWithClear(0, 1, 0, 1);
    blue->visit();
    inner->end();
    // The sprite is moved between its two visits, so each drawing must keep the position it had
    // when visited: y 0..10 in the inner texture, 10..20 in the outer.
    blue->setPosition(Point(20, 10));
    blue->visit();  // back in the outer texture
    outer->end();

    Pixels o = testing::readImage(outer);
    Pixels i = testing::readImage(inner);
    EXPECT_TRUE(isColor(o.atUp(5, 5), kRed));
    EXPECT_TRUE(isColor(o.atUp(25, 15), kBlue));
    EXPECT_EQ(o.atUp(25, 5).a, 0) << "the inner drawing went to the inner texture only";
    EXPECT_TRUE(isColor(i.atUp(25, 5), kBlue));
    EXPECT_TRUE(isColor(i.atUp(5, 5), kGreen));

    // begin() keeps what is there.
    outer->begin();
    outer->end();
    EXPECT_TRUE(isColor(testing::readImage(outer).atUp(5, 5), kRed));
}

TEST_F(RenderTest, SavedRenderTextureReloadsWithSamePixelsAndTransparentMargins) {
    RefPtr<RenderTexture> keep = RenderTexture::create(60, 40);  // outlives the frame's pool drain
    RenderTexture* rt = keep.get();
    Image pic = makeImage(20, 10, [](int x, int) { return Color4B(255, uint8_t(x * 12), 0, uint8_t(55 + x * 10)); });
    Sprite* s = Sprite::createWithTexture(Texture::createWithImage(pic));
    // Centred, the 20 x 10 picture covers x 20..40 and y 15..25. Its alpha runs from 55 to 245,
    // never 0, so exactly 200 pixels have some.
    s->setPosition(Point(30, 20));
    rt->begin();
    s->visit();
    rt->end();

    std::vector<std::string> calls;
    // True here means the request was accepted. The file and the callback, which receives the full
    // path, come with the next step.
    ASSERT_TRUE(rt->saveToFile("shots/share.png", true,
                               [&](RenderTexture* who, const std::string& path) {
                                   EXPECT_EQ(who, rt);
                                   calls.push_back(path);
                               }));
    std::string expected = FileUtils::getInstance()->getWritablePath() + "shots/share.png";
    EXPECT_FALSE(std::filesystem::exists(expected)) << "written in the frame, not at once";
    host.step();
    ASSERT_EQ(calls, std::vector<std::string>{expected});

    Image back;
    ASSERT_TRUE(back.load(expected));
    EXPECT_TRUE(back.hasAlpha());
    Pixels saved = Pixels::fromImage(back);
    // Tolerance 0 is possible because PNG is lossless and both sides come from the same texture.
    EXPECT_EQ(saved.mismatchesUp(testing::readImage(rt), Rect(0, 0, 60, 40), 0), 0u);
    EXPECT_EQ(saved.countUp(Rect(0, 0, 60, 40), anyAlpha), 200u) << "margins stay transparent";
    // (25, 20) in the texture is (5, 5) in the picture, whose corner lies at (20, 15).
    EXPECT_TRUE(isColor(saved.atUp(25, 20), Pixels::fromImage(pic).atUp(5, 5), 1)) << "the picture's own bytes";

    // Without alpha the file is RGB.
    ASSERT_TRUE(rt->saveToFile("flat.png", false, nullptr));
    host.step();
    Image flat;
    ASSERT_TRUE(flat.load(FileUtils::getInstance()->getWritablePath() + "flat.png"));
    EXPECT_FALSE(flat.hasAlpha());
}

// The failure shows up in the frame that writes, not in the call that asks for the save.
TEST_F(RenderTest, FailedSaveLogsAndSkipsTheCallback) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    // A regular file where the folder should be.
    FileUtils::getInstance()->writeStringToFile("x", "blocker");
    bool called = false;
    rt->saveToFile("blocker/shot.png", true, [&](RenderTexture*, const std::string&) { called = true; });
    // Cleared between the request and the step, so the count covers just what the write itself
    // logs.
    host.clearLog();
    host.step();
    EXPECT_FALSE(called);
    EXPECT_EQ(host.countLog("render texture save failed: "), 1);
}

}  // namespace
}  // namespace eng
