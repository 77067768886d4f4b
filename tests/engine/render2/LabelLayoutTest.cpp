// Line wrapping, alignment and UTF-8 decoding of label text, on fixed metrics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/LabelLayout.h"

using namespace eng;

namespace {

// The metrics a label falls back to without a font: advance 0.6 x size, line height 1.2 x size.
// At size 10 every character is 6 wide and a line is 12 high.
const AdvanceFunction kFixed = [](char32_t) { return 6.f; };

// Turns the lines back into UTF-8 so that the expected values can be plain strings.
std::vector<std::string> linesOf(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& s : l.lines) out.push_back(encodeUtf8(s));
    return out;
}

struct WrapCase {
    const char* name;
    const char* text;
    // In the same units as the advances: at 6 per character, 30 holds five characters. 0 means no
    // limit, as the NoLimit row shows.
    float maxWidth;
    // Lets a word be cut, but only one that is too long for a line by itself. Otherwise the break
    // still goes to the last blank.
    bool breakAnywhere;
    std::vector<std::string> lines;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// WrapCase. Failures then print the row's name instead of the struct's raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAsTheRulesSay) {
    const WrapCase& c = GetParam();
    TextLayoutOptions o;
    o.lineHeight = 12.f;
    o.maxLineWidth = c.maxWidth;
    o.breakAnywhere = c.breakAnywhere;
    TextLayout l = layoutText(decodeUtf8(c.text), kFixed, o);
    EXPECT_EQ(linesOf(l), c.lines);

    // Counted in decoded characters, not bytes, so an accented letter counts once. Blanks dropped
    // at a break are not in the lines and must not add to the width either.
    size_t widest = 0;
    for (auto& s : l.lines) widest = std::max(widest, s.size());
    EXPECT_FLOAT_EQ(l.size.width, 6.f * static_cast<float>(widest));
    // A kept empty line has full height: the three lines of EmptyLineKept make 36.
    EXPECT_FLOAT_EQ(l.size.height, 12.f * static_cast<float>(c.lines.size()));
}

// Each name becomes part of a test name, so it must be unique and free of blanks. In Greedy, "aa
// bb" is exactly 30 wide and stays together. In AnywhereCutsOnlyTheWordTooLongForALine, "cdefghij"
// (48) first moves to a new line, is cut after five characters, and its rest "hij" shares the last
// line with "k". LongWordStaysWhole shows the opposite setting: the word overflows to 60 at a
// limit of 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    ::testing::Values(
        WrapCase{"NoLimit", "hello world", 0, false, {"hello world"}},
        WrapCase{"ExactFitStays", "hello", 30, false, {"hello"}},
        WrapCase{"AtLastBlank", "hello world", 60, false, {"hello", "world"}},
        WrapCase{"Greedy", "aa bb cc dd", 30, false, {"aa bb", "cc dd"}},
        WrapCase{"GreedyPicksTheLastBlank", "ab cd ef", 42, false, {"ab cd", "ef"}},
        WrapCase{"BlanksAroundBreakDropped", "hello   world", 30, false, {"hello", "world"}},
        WrapCase{"LongWordStaysWhole", "abcdefghij xy", 30, false, {"abcdefghij", "xy"}},
        WrapCase{"AnywhereInsideWord", "abcdefghij", 30, true, {"abcde", "fghij"}},
        WrapCase{"AnywhereStillPrefersTheLastBlank", "ab cdefg", 30, true, {"ab", "cdefg"}},
        WrapCase{"AnywhereCutsOnlyTheWordTooLongForALine", "ab cdefghij k", 30, true, {"ab", "cdefg", "hij k"}},
        WrapCase{"AnywhereNarrowerThanOneChar", "abc", 4, true, {"a", "b", "c"}},
        WrapCase{"NewlineForces", "ab\ncd", 0, false, {"ab", "cd"}},
        WrapCase{"EmptyLineKept", "a\n\nb", 0, false, {"a", "", "b"}},
        WrapCase{"NewlineAndWrap", "aa bb cc\ndd", 30, false, {"aa bb", "cc", "dd"}},
        // A blank that passes the width only drops; the break waits for what follows it.
        WrapCase{"BlankPastWidthBeforeNewline", "abcde \nfg", 30, false, {"abcde", "fg"}},
        WrapCase{"BlankPastWidthBeforeNewlineAnywhere", "abcde \nfg", 30, true, {"abcde", "fg"}},
        WrapCase{"BlankPastWidthAtTheEnd", "abcde ", 30, true, {"abcde"}},
        WrapCase{"BlanksPastWidthThenWord", "abcde   fg", 30, true, {"abcde", "fg"}},
        WrapCase{"BlankLineKeptWhenNotWrapped", "ab\n \ncd", 30, false, {"ab", " ", "cd"}},
        WrapCase{"Utf8CountsCharacters", "h\xC3\xA9llo w\xC3\xB6rld", 30, false,
                 {"h\xC3\xA9llo", "w\xC3\xB6rld"}},
        WrapCase{"CjkAnywhere", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 12, true,
                 {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xB8\x96\xE7\x95\x8C"}}),
    [](const ::testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

TEST(LabelLayout, EmptyTextHasNoSize) {
    TextLayout l = layoutText(U"", kFixed, TextLayoutOptions{12.f, 30.f, false, TextHAlignment::LEFT});
    EXPECT_TRUE(l.lines.empty());
    EXPECT_FLOAT_EQ(l.size.width, 0.f);
    EXPECT_FLOAT_EQ(l.size.height, 0.f);
}

TEST(LabelLayout, AlignmentShiftsEachLineInsideTheWidestLine) {
    struct Case {
        TextHAlignment align;
        float shortLineX;
    };
    for (Case c : {Case{TextHAlignment::LEFT, 0.f}, Case{TextHAlignment::CENTER, 6.f}, Case{TextHAlignment::RIGHT, 12.f}}) {
        // The lines are 12 and 24 wide, so the short one has 12 to spare: centring shifts it by 6,
        // right alignment by 12.
        TextLayout l = layoutText(U"ab\nabcd", kFixed, TextLayoutOptions{12.f, 0.f, false, c.align});
        // The newline gives no glyph, so 2 + 4 remain. Glyphs 0 and 1 are the short line, and
        // glyph 2 opens the long one, which starts at 0 under each alignment because it has no
        // room to move.
        ASSERT_EQ(l.glyphs.size(), 6u);
        EXPECT_EQ(l.glyphs[0].line, 0);
        EXPECT_FLOAT_EQ(l.glyphs[0].x, c.shortLineX);
        EXPECT_FLOAT_EQ(l.glyphs[1].x, c.shortLineX + 6.f);
        EXPECT_EQ(l.glyphs[2].line, 1);
        EXPECT_FLOAT_EQ(l.glyphs[2].x, 0.f);
        EXPECT_FLOAT_EQ(l.size.width, 24.f);
    }
}

TEST(LabelLayout, ProportionalAdvancesDecideTheBreak) {
    // "W" is wide, "i" narrow: "iiii WW" at width 30 fits "iiii" (8) + " " (3) + "WW" (20) = 31 > 30.
    AdvanceFunction adv = [](char32_t c) { return c == U'W' ? 10.f : c == U' ' ? 3.f : 2.f; };
    TextLayout l = layoutText(U"iiii WW iii", adv, TextLayoutOptions{10.f, 30.f, false, TextHAlignment::LEFT});
    // The second line is 20 + 3 + 6 = 29 and just fits. The first is 8 and not 11, because the
    // blank at the break is dropped.
    EXPECT_EQ(linesOf(l), (std::vector<std::string>{"iiii", "WW iii"}));
    EXPECT_FLOAT_EQ(l.lineWidths[0], 8.f);
    EXPECT_FLOAT_EQ(l.lineWidths[1], 29.f);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    // The literal is split because a \x escape takes in all hex digits that follow, and "b" is one
    // of them.
    EXPECT_EQ(decodeUtf8("a\xFF"
                         "b"),
              (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(decodeUtf8("a\xC3"), (std::u32string{U'a', 0xFFFD}));                 // truncated
    // Two bytes for a character that fits in one. Each byte is replaced by itself, so two
    // replacement characters come out.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));            // overlong
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x8D\xB0"), (std::u32string{0x1F370}));           // four bytes
    // The carriage return is dropped, so a CR LF pair makes one line break.
    EXPECT_EQ(decodeUtf8("a\r\nb"), (std::u32string{U'a', U'\n', U'b'}));
    // The round trip covers characters of one, two, three and four bytes.
    EXPECT_EQ(encodeUtf8(decodeUtf8("h\xC3\xA9 \xE4\xBD\xA0 \xF0\x9F\x8D\xB0")), "h\xC3\xA9 \xE4\xBD\xA0 \xF0\x9F\x8D\xB0");
}

}  // namespace
