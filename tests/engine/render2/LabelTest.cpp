// Labels: font loading and its fallbacks, sizes from real metrics, and the drawn text on real pixels.
#include <filesystem>

#include "Render2Fixture.h"
#include "engine/render/Label.h"

using namespace eng;
using render2::Render2Test;

namespace {

// Creates labels with missing, broken and working TrueType fonts and checks their sizes, line
// counts, log lines and drawn pixels. Without a usable font a label measures by fixed ratios,
// which gives exact numbers to expect; with a system font the expected values are worked out from
// that font's own metrics. Tests that need a system font or a GL context skip themselves when
// there is none. The pixel tests put one label in the scene, render a frame and compare where the
// ink lies with parts of the label's box.
class LabelTest : public Render2Test {};

TEST_F(LabelTest, UnreadableFontWithoutFallbackUsesFixedMetricsAndLogsOnce) {
    Label* a = Label::createWithTTF("hello world", "fonts/none.ttf", 10);
    Label* b = Label::createWithTTF("x", "fonts/none.ttf", 10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->usesFixedMetrics());
    EXPECT_EQ(host.countLog("cannot load font fonts/none.ttf"), 1) << "one line per name";
    EXPECT_EQ(a->getAnchorPoint(), Point(0.5f, 0.5f));
    // advance 0.6 x 10, line height 1.2 x 10
    EXPECT_EQ(a->getContentSize(), Size(66.f, 12.f));
    a->setMaxLineWidth(60.f);
    // Eleven characters of 6 are 66 wide, over the limit of 60, so the text breaks at the blank:
    // five characters make 30, two lines make 24.
    EXPECT_EQ(a->getContentSize(), Size(30.f, 24.f));
    EXPECT_EQ(a->getStringNumLines(), 2);

    // Font and size changed after creation, as the dialog does (20, then the caller's 40).
    a->setFont("fonts/none.ttf", 20.4f);
    // The fraction is gone before measuring, so the advance is 12 and not 12.24. The width limit
    // of 60 set earlier still applies.
    EXPECT_EQ(a->getFontSize(), 20) << "whole points";
    EXPECT_EQ(a->getContentSize(), Size(60.f, 48.f)) << "advance 12: 'hello' and 'world' on lines of 60";
    // Ten characters of 12 have no blank to break at. Without this option the word would stay on
    // one line, 120 wide.
    a->setLineBreakWithoutSpace(true);
    a->setString("abcdefghij");
    EXPECT_EQ(a->getContentSize(), Size(60.f, 48.f));
    a->setString("a\nb\nc");
    EXPECT_EQ(a->getStringNumLines(), 3);
    // Asking for the same name at another size logs nothing new: the line is tied to the name, not
    // to name and size.
    EXPECT_EQ(host.countLog("cannot load font fonts/none.ttf"), 1);
}

TEST_F(LabelTest, UnreadableFontFallsBackToTheProjectFont) {
    std::string sys = render2::systemFontFile();
    if (sys.empty()) GTEST_SKIP() << "no system TrueType font";
    std::string root = host.useTempResourceRoot();
    // copy_file() does not create folders, so this has to come first. The copy goes by the
    // fallback's path under a temporary root.
    std::filesystem::create_directories(root + "ui/font");
    std::filesystem::copy_file(sys, root + "ui/font/Chewy.ttf");
    // The file exists but does not parse, which covers a different failure from the missing font
    // above.
    host.writeResource("fonts/broken.ttf", "this is not a font");

    Label* l = Label::createWithTTF("Hi", "fonts/broken.ttf", 24);
    ASSERT_NE(l->getFont(), nullptr);
    EXPECT_NE(l->getFont()->getPath().find("ui/font/Chewy.ttf"), std::string::npos);
    EXPECT_EQ(host.countLog("cannot load font fonts/broken.ttf, using ui/font/Chewy.ttf"), 1);
    // The height follows the font that was really loaded, not the fixed 1.2 x 24 = 28.8.
    EXPECT_FLOAT_EQ(l->getContentSize().height, l->getFont()->getLineHeight());
}

TEST_F(LabelTest, RealFontSizesComeFromItsMetrics) {
    std::string font = render2::systemFontFile();
    if (font.empty()) GTEST_SKIP() << "no system TrueType font";
    Label* narrow = Label::createWithTTF("iiii", font, 30);
    Label* wide = Label::createWithTTF("WWWW", font, 30);
    ASSERT_FALSE(narrow->usesFixedMetrics());
    Font* f = narrow->getFont();
    EXPECT_GT(f->getLineHeight(), 30.f);
    EXPECT_FLOAT_EQ(narrow->getContentSize().height, f->getLineHeight());
    // The width is the plain sum of the advances, with no kerning between the letters.
    EXPECT_FLOAT_EQ(narrow->getContentSize().width, 4 * f->getAdvance(U'i'));
    // Fixed metrics would make both labels equally wide. The factor of two also means the system
    // font must be a proportional one.
    EXPECT_GT(wide->getContentSize().width, 2 * narrow->getContentSize().width) << "proportional advances";

    // Wrapping uses the real advances: "hello world" at the width of "hello" gives two lines.
    Label* probe = Label::createWithTTF("hello", font, 30);
    Label* l = Label::createWithTTF("hello world", font, 30);
    // The limit is exactly the width of "hello", so a word that just fits has to stay whole, and
    // the blank after it must not count.
    l->setMaxLineWidth(probe->getContentSize().width);
    EXPECT_EQ(l->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 2 * f->getLineHeight());
    // Which of the two words is wider depends on the font, so the larger width is taken.
    EXPECT_FLOAT_EQ(l->getContentSize().width, std::max(probe->getContentSize().width,
                                                        Label::createWithTTF("world", font, 30)->getContentSize().width));
}

TEST_F(LabelTest, GlyphAtlasKeepsEarlierGlyphsWhenItGrows) {
    std::string font = render2::systemFontFile();
    if (font.empty()) GTEST_SKIP() << "no system TrueType font";
    Font* f = Font::get(font, 72);
    ASSERT_NE(f, nullptr);
    // A copy from before the atlas grows. Its old position is used again at the end, so the glyph
    // must neither move nor lose its coverage.
    const GlyphInfo a = f->getGlyph(U'A');
    ASSERT_GT(a.width, 0);
    std::vector<uint8_t> before;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            before.push_back(f->getAtlasCoverage()[static_cast<size_t>(a.atlasY + y) * f->getAtlasWidth() + a.atlasX + x]);
    int startHeight = f->getAtlasHeight();
    // 64 Cyrillic and 26 Latin letters at size 72 need more rows than the atlas starts with. The
    // assertion below stops the test from passing without any growth.
    for (char32_t c = 0x410; c < 0x450; ++c) f->getGlyph(c);  // Cyrillic
    for (char32_t c = U'a'; c <= U'z'; ++c) f->getGlyph(c);
    ASSERT_GT(f->getAtlasHeight(), startHeight) << "the fixture must make the atlas grow";
    size_t k = 0, same = 0;
    // The coverage and the width are asked for again here, as growing may have replaced the
    // buffer.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x, ++k)
            same += f->getAtlasCoverage()[static_cast<size_t>(a.atlasY + y) * f->getAtlasWidth() + a.atlasX + x] ==
                    before[k];
    EXPECT_EQ(same, before.size());
    EXPECT_EQ(Font::get("/no/such/font.ttf", 12), nullptr);
}

// ---- pixels ----

bool isRed(const Color4B& c) { return c.r > 100 && c.g < 40 && c.b < 40; }
bool lit(const Color4B& c) { return !render2::isBlack(c); }

TEST_F(LabelTest, DrawsTheTextInItsColourInsideItsBox) {
    std::string font = render2::systemFontFile();
    if (font.empty()) GTEST_SKIP() << "no system TrueType font";
    if (!needGL()) GTEST_SKIP() << "no headless GL";
    Label* l = Label::createWithTTF("Hello", font, 40);
    l->setTextColor(Color4B(255, 0, 0, 255));
    l->setPosition(320, 480);
    scene->addChild(l);
    Pixels p = frame();
    Rect box = l->getBoundingBox();
    // Two pixels of slack on each side tolerate ink that reaches slightly past the measured box.
    Rect grown(box.getMinX() - 2, box.getMinY() - 2, box.size.width + 4, box.size.height + 4);
    size_t inside = p.countUp(box, isRed);
    EXPECT_GT(inside, 200u);
    EXPECT_EQ(p.count(lit), p.countUp(grown, lit)) << "nothing drawn outside the label's box";
    Rect ink = inkBox(p, isRed, grown);
    // The ink is narrower than the box because the outer letters have blank margins; 0.8 leaves
    // room for those.
    EXPECT_GT(ink.size.width, box.size.width * 0.8f);

    // Opacity multiplies the colour (drawn over black).
    struct Case {
        uint8_t nodeOpacity;
        uint8_t textAlpha;
        int expectedMaxRed;
    };
    // Node opacity and text alpha multiply: 128 on either one with 255 on the other gives 255 *
    // 128 / 255 = 128, and 0 blanks the text.
    for (Case c : {Case{255, 255, 255}, Case{128, 255, 128}, Case{255, 128, 128}, Case{0, 255, 0}}) {
        l->setOpacity(c.nodeOpacity);
        l->setTextColor(Color4B(255, 0, 0, c.textAlpha));
        Pixels q = frame();
        // The brightest pixel is taken because the smoothed edges of a glyph are dimmer than its
        // fully covered inside.
        int maxRed = 0;
        for (int y = 0; y < q.height; ++y)
            for (int x = 0; x < q.width; ++x) maxRed = std::max<int>(maxRed, q.at(x, y).r);
        // The casts make the values print as numbers; a uint8_t would be streamed as a character.
        EXPECT_NEAR(maxRed, c.expectedMaxRed, 3) << int(c.nodeOpacity) << " " << int(c.textAlpha);
    }
}

TEST_F(LabelTest, AlignmentPlacesTheShortLine) {
    std::string font = render2::systemFontFile();
    if (font.empty()) GTEST_SKIP() << "no system TrueType font";
    if (!needGL()) GTEST_SKIP() << "no headless GL";
    Label* l = Label::createWithTTF("l\nllllllllll", font, 40);
    l->setPosition(320, 480);
    scene->addChild(l);
    // Measured once for all cases: alignment moves lines within the widest line and leaves the box
    // as it is.
    Rect box = l->getBoundingBox();
    // The top line's band: the upper half of the box.
    Rect top(box.getMinX() - 2, box.getMidY() + 2, box.size.width + 4, box.size.height / 2 - 2);
    struct Case {
        TextHAlignment align;
        float expectedMid;
    };
    // The "l" is taken to sit in the middle of its advance, so at the left or right edge its ink
    // is centred half an advance inside the box.
    float glyph = l->getFont()->getAdvance(U'l');
    for (Case c : {Case{TextHAlignment::LEFT, box.getMinX() + glyph / 2}, Case{TextHAlignment::CENTER, box.getMidX()},
                   Case{TextHAlignment::RIGHT, box.getMaxX() - glyph / 2}}) {
        l->setHorizontalAlignment(c.align);
        Rect ink = inkBox(frame(), lit, top);
        // Without ink there is no middle to compare, so the test stops here.
        ASSERT_GT(ink.size.width, 0.f);
        EXPECT_NEAR(ink.getMidX(), c.expectedMid, 3.f) << static_cast<int>(c.align);
    }
}

TEST_F(LabelTest, GlyphsAreUprightAndSitOnTheirLine) {
    std::string font = render2::systemFontFile();
    if (font.empty()) GTEST_SKIP() << "no system TrueType font";
    if (!needGL()) GTEST_SKIP() << "no headless GL";
    // Both characters are lopsided from top to bottom, so flipped glyphs or swapped lines cannot
    // pass unnoticed.
    Label* l = Label::createWithTTF("T\n_", font, 60);
    l->setPosition(320, 480);
    scene->addChild(l);
    Pixels p = frame();
    Rect box = l->getBoundingBox();
    // y grows upwards, so the first line is the half above the middle.
    Rect topLine(box.getMinX(), box.getMidY(), box.size.width, box.size.height / 2);
    Rect ink = inkBox(p, lit, topLine);
    ASSERT_GT(ink.size.height, 10.f);
    // A "T": its bar (the top quarter of the ink) is wider than its stem (the bottom quarter).
    Rect bar = inkBox(p, lit, Rect(ink.getMinX(), ink.getMaxY() - ink.size.height / 4, ink.size.width, ink.size.height / 4));
    Rect stem = inkBox(p, lit, Rect(ink.getMinX(), ink.getMinY(), ink.size.width, ink.size.height / 4));
    // Drawn upside down, the bar and the stem would change places and this would fail.
    EXPECT_GT(bar.size.width, 2 * stem.size.width);
    // The underscore of the second line lies in the lower half, near its bottom.
    Rect under = inkBox(p, lit, Rect(box.getMinX(), box.getMinY(), box.size.width, box.size.height / 2));
    ASSERT_GT(under.size.width, 0.f);
    // A quarter of the box's height is the middle of the second line, and an underscore belongs
    // below that.
    EXPECT_LT(under.getMidY(), box.getMinY() + box.size.height / 4);
}

TEST_F(LabelTest, FixedMetricsLabelDrawsNothing) {
    if (!needGL()) GTEST_SKIP() << "no headless GL";
    Label* l = Label::createWithTTF("Hello", "fonts/none.ttf", 40);
    l->setPosition(320, 480);
    scene->addChild(l);
    // The size is still worked out, 5 x 0.6 x 40 = 120 by 1.2 x 40 = 48, although there are no
    // glyphs to draw.
    EXPECT_EQ(l->getContentSize(), Size(120.f, 48.f));
    EXPECT_EQ(frame().count(lit), 0u);
}

}  // namespace
