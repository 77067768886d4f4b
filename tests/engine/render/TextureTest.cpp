// Pictures from files and the texture cache: bad files, RGB pictures, keys, purges.
#include "RenderFixture.h"

#include <filesystem>

#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/render/RenderTexture.h"

namespace eng {
namespace {

// Writes PNG bytes into the test's resources, loads them as images, sprites and cache entries, and
// compares sizes, log lines, keys and pixels with what was written. One test walks a table of bad
// inputs, each row saying whether a file is written and how its log line must start. The cache
// test depends on order: the autorelease pool has to drain before it asks which textures are still
// in use. The last test draws into an off-screen target and checks the raw bytes against integer
// arithmetic.
struct BadFile {
    const char* name;
    // False leaves the file absent, so the lookup fails rather than the decoding.
    bool write;
    std::string contents;
    // Compared with the start of the log line only, so a more detailed reason may follow it.
    const char* logPrefix;
};

// A PNG signature and header chunk claiming w x h, then the end chunk: no pixel data at all.
std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    // The CRC-32 that PNG chunks carry: the register starts at all ones and is inverted at the
    // end.
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed in only when a 1 is shifted out.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // PNG stores integers high byte first: 16384 (0x4000) becomes the bytes 00 00 40 00.
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // The length field counts the data alone, while the CRC covers type and data together.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(uint32_t(data.size())) + type + data + be32(crc(type + data));
    };
    // The explicit lengths matter: the header data ends in zero bytes, at which a plain C string
    // would stop. 8 and 6 mean 8 bits per channel and RGBA.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5)) +
           chunk("IEND", "");
}

TEST_F(RenderTest, MissingEmptyOrCorruptPictureGivesEmptySpriteAndOneLogLine) {
    std::string png = pngBytes(makeImage(8, 8, [](int, int) { return kRed; }));
    // Pictures far beyond any the game draws are refused from the header, before a pixel is
    // decoded: a 1 MB file of 16384 x 16384 pixels would take over a gigabyte.
    const std::string tooWide = pngBytes(makeImage(4097, 1, [](int, int) { return kRed; }));
    // One pixel past the limit on one axis at a time. Each picture has only 4097 pixels, so a
    // check of the area, or of one side alone, would let at least one of them through.
    const std::string tooTall = pngBytes(makeImage(1, 4097, [](int, int) { return kRed; }));
    const BadFile cases[] = {
        {"pics/huge.png", true, pngHeaderOnly(16384, 16384),
         "unreadable picture: pics/huge.png (larger than 4096 x 4096 pixels)"},
        {"pics/wide.png", true, tooWide, "unreadable picture: pics/wide.png (larger than 4096 x 4096 pixels)"},
        {"pics/tall.png", true, tooTall, "unreadable picture: pics/tall.png (larger than 4096 x 4096 pixels)"},
        {"pics/missing.png", false, "", "missing picture: pics/missing.png"},
        {"pics/empty.png", true, "", "unreadable picture: pics/empty.png"},
        {"pics/corrupt.png", true, png.substr(0, png.size() / 2), "unreadable picture: pics/corrupt.png"},
        {"pics/text.png", true, "this is not a picture", "unreadable picture: pics/text.png"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.write) host.writeResource(c.name, c.contents);
        // Cleared for each row so that the count of exactly one line below belongs to this name.
        host.clearLog();
        Sprite* s = Sprite::create(c.name);
        // A failed picture still gives a usable node. This is an ASSERT because the following
        // lines dereference it.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(0, 0));
        EXPECT_EQ(s->getTexture(), nullptr);
        ASSERT_EQ(host.logLines().size(), 1u);
        // rfind with position 0 can match only at the start, which makes this a starts-with test.
        EXPECT_EQ(host.logLines()[0].rfind(c.logPrefix, 0), 0u) << host.logLines()[0];
        // Once per name.
        Sprite* again = Sprite::create(c.name);
        again->setPicture(c.name);
        EXPECT_EQ(host.logLines().size(), 1u);
        s->setPosition(Point(100, 100));
        scene->addChild(s);
    }
    // All seven sprites from the table are in the scene by now, so one frame checks them together.
    Pixels px = frame();
    EXPECT_EQ(px.count([](const Color4B& c) { return c.r || c.g || c.b; }), 0u) << "an empty sprite draws nothing";

    // A failed name loads once the file exists.
    host.writeResource("pics/missing.png", png);
    // The failure logged above must not be remembered for good, or this would still be 0 x 0.
    Sprite* late = Sprite::create("pics/missing.png");
    EXPECT_EQ(late->getContentSize(), Size(8, 8));

    host.writeResource("pics/widest.png", pngBytes(makeImage(4096, 2, [](int, int) { return kRed; })));
    EXPECT_EQ(Sprite::create("pics/widest.png")->getContentSize(), Size(4096, 2)) << "the limit itself loads";
}

TEST_F(RenderTest, RgbPictureGetsOpaqueAlphaAndImageSaveRoundTrips) {
    Image rgb = makeImage(3, 2, [](int x, int y) { return Color4B(uint8_t(x * 80), uint8_t(y * 200), 7, 255); });
    // The false argument writes the PNG without an alpha channel, which hasAlpha() confirms after
    // loading.
    std::string path = host.writeResource("rgb.png", pngBytes(rgb, false));
    Image loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_FALSE(loaded.hasAlpha());
    // At x = 2, y = 1 the formula gives 2 * 80 = 160 and 1 * 200 = 200. The alpha of 255 has to
    // come from the loader.
    EXPECT_EQ(loaded.pixelAt(2, 1), Color4B(160, 200, 7, 255));

    // Alpha runs from 0 to 3 * 60 + 3 = 183 under a constant colour. Exact equality after the
    // round trip holds only if the colours stay unmultiplied: at alpha 0 a premultiplied pixel
    // would have lost them.
    Image straight = makeImage(4, 4, [](int x, int y) { return Color4B(200, 100, 50, uint8_t(x * 60 + y)); });
    ASSERT_TRUE(straight.savePng("alpha.png"));
    Image back;
    // savePng() took a bare name and put the file under the writable path, so load() gets the full
    // path.
    ASSERT_TRUE(back.load(FileUtils::getInstance()->getWritablePath() + "alpha.png"));
    EXPECT_TRUE(back.hasAlpha());
    EXPECT_EQ(back.pixels(), straight.pixels());

    host.clearLog();
    Image none;
    EXPECT_FALSE(none.load("nope.png"));
    EXPECT_EQ(host.countLog("nope.png"), 1);
}

TEST_F(RenderTest, CacheKeysAndRemoveAllKeepsLiveSpritesDrawing) {
    std::string full = host.writeResource("pic.png", pngBytes(makeImage(10, 10, [](int, int) { return kRed; })));
    TextureCache* cache = TextureCache::getInstance();
    Sprite* s = Sprite::create("pic.png");
    s->setPosition(Point(50, 50));
    scene->addChild(s);
    Texture* first = s->getTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPath(), full);
    // The key is the full path even though the sprite asked for the short name. load() and find()
    // must resolve the short name to this same entry.
    EXPECT_EQ(cache->keys(), std::vector<std::string>{full});
    EXPECT_EQ(cache->load("pic.png"), first);
    EXPECT_EQ(cache->find("pic.png"), first);

    // This gives up the cache's hold only. The sprite's own reference has to keep the texture
    // alive once the pool has drained.
    cache->removeAll();
    host.step();  // the autorelease pool drains
    EXPECT_TRUE(cache->keys().empty());
    EXPECT_TRUE(isColor(frame().probe(Point(50, 50)), kRed)) << "the sprite still draws its texture";
    // The name is loaded afresh while s keeps the old texture. No sprite uses the new entry, which
    // is why removeUnused() drops it further down.
    Texture* reloaded = cache->load("pic.png");
    EXPECT_NE(reloaded, nullptr);
    EXPECT_EQ(s->getTexture(), first);

    // An existing key keeps its texture and ignores the new image; removeUnused drops what only
    // the cache holds.
    Image green = makeImage(4, 4, [](int, int) { return kGreen; });
    Image blue = makeImage(6, 6, [](int, int) { return kBlue; });
    Texture* keyed = cache->add(&green, "paint_juice");
    EXPECT_EQ(cache->add(&blue, "paint_juice"), keyed);
    // The width tells the images apart: 4 is the green one, 6 would mean the second add replaced
    // it.
    EXPECT_EQ(keyed->getPixelsWide(), 4);
    Sprite* holder = Sprite::createWithTexture(keyed);
    // Being in the scene keeps holder, and through it the texture, alive over the next step.
    scene->addChild(holder);
    // Drains the pool first, so that references waiting for release do not count as use.
    host.step();
    cache->removeUnused();
    std::vector<std::string> keys = cache->keys();
    EXPECT_EQ(keys, std::vector<std::string>{"paint_juice"}) << "pic.png is held by the cache only now";
    cache->remove("paint_juice");
    EXPECT_EQ(cache->find("paint_juice"), nullptr);
    EXPECT_EQ(holder->getTexture(), keyed);
}

TEST_F(RenderTest, SetPictureAndSetTextureResetTheRect) {
    host.writeResource("big.png", pngBytes(makeImage(30, 20, [](int, int) { return kRed; })));
    // Starts from a partial rect at (5, 5), so any part of it carried over to the new picture
    // would show.
    Sprite* s = Sprite::createWithTexture(solidTexture(kGreen, 50, 50), Rect(5, 5, 10, 10));
    s->setPicture("big.png");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 30, 20));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    s->setTexture(solidTexture(kBlue, 7, 9));
    EXPECT_EQ(s->getContentSize(), Size(7, 9));
    host.clearLog();
    s->setPicture("");
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_TRUE(host.logLines().empty());
    EXPECT_EQ(Sprite::create()->getContentSize(), Size(0, 0));
    EXPECT_EQ(Sprite::create()->getAnchorPoint(), Point(0.5f, 0.5f));
}

}  // namespace
TEST_F(RenderTest, APictureFileIsStoredPremultipliedAsItsPixelsWithAlphaAreDrawn) {
    // Every colour byte against every alpha byte: x is the colour, y the alpha.
    const Image picture = makeImage(256, 256, [](int x, int y) {
        // Green runs against red and blue stays at 7, so swapped channels would show as well.
        return Color4B(static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x), 7, static_cast<uint8_t>(y));
    });
    host.writeResource("pics/all_alphas.png", pngBytes(picture));
    Sprite* s = Sprite::create("pics/all_alphas.png");
    ASSERT_NE(s->getTexture(), nullptr);
    s->setBlendFunc(BlendFunc::DISABLE);  // the texels as they are
    // With the anchor in the middle, this lays the 256 x 256 sprite exactly over the target, one
    // texel to a pixel.
    s->setPosition(Point(128, 128));
    RefPtr<RenderTexture> rt(RenderTexture::create(256, 256));
    rt->begin();
    s->visit();
    rt->end();
    const std::vector<uint8_t> raw = rt->readRawPixels();  // bottom row first
    int wrong = 0;
    for (int row = 0; row < 256; ++row)
        for (int x = 0; x < 256; ++x) {
            // Row 0 of the read-back is the picture's last line, y = 255, hence the flip.
            const Color4B c = picture.pixelAt(x, 255 - row);
            const uint8_t* p = &raw[(static_cast<size_t>(row) * 256 + x) * 4];
            // Adding 127 before the division rounds to nearest: colour 200 at alpha 200 is 40000,
            // and 40127 / 255 gives 157, where plain division would give 156.
            const int want[4] = {(c.r * c.a + 127) / 255, (c.g * c.a + 127) / 255, (c.b * c.a + 127) / 255, c.a};
            // Each mismatch is counted but only the first three are printed, as a systematic error
            // could otherwise report up to 256 * 256 * 4 channels.
            for (int k = 0; k < 4; ++k)
                if (p[k] != want[k] && ++wrong <= 3)
                    ADD_FAILURE() << "colour " << int(c.r) << " alpha " << int(c.a) << " channel " << k << ": "
                                  << int(p[k]) << " want " << want[k];
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace eng
