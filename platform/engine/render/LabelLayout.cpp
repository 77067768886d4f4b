/*
 * Turns UTF-8 text into code points and places them as lines of glyphs. layoutText() works in two
 * passes: the first fills a LineBuilder character by character and breaks lines greedily, the
 * second runs once the widest line is known and gives each glyph its x by the alignment. The
 * advance function is called in both passes, so it must give the same value for the same character
 * each time.
 */
#include "engine/render/LabelLayout.h"

#include <algorithm>

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Widths are sums of float advances; this much over the limit still counts as fitting.
constexpr float kWidthSlack = 1e-3f;

}  // namespace

// Never fails: a byte that starts no valid sequence becomes one U+FFFD and decoding resumes at the
// next byte. Carriage returns are dropped, so "\r\n" acts as "\n".
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            if (b != '\r') out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest value that needs this many bytes, used to refuse overlong forms. C0 80
        // decodes to 0, below 0x80, and so gives two replacements, one for each byte.
        char32_t minValue = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            minValue = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            minValue = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            minValue = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // i + extra is the index of the last byte of the sequence, so it must be below n before
        // the loop reads it.
        if (i + static_cast<size_t>(extra) >= n) {
            // Truncated sequence at the end of the text.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = s[i + static_cast<size_t>(k)];
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Surrogate values are refused as well: they belong to UTF-16 and are not characters.
        if (!ok || cp < minValue || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The no-break space is not in the list, so it holds its neighbours together.
bool isBreakingBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

namespace {

// The line being built. line and advances run in parallel, one advance per character, and width is
// their sum; finished lines go straight into the vectors of the layout through the references.
struct LineBuilder {
    std::vector<std::u32string>& lines;
    std::vector<float>& widths;

    std::u32string line;
    std::vector<float> advances;
    float width = 0.f;

    void push(char32_t c, float adv) {
        line.push_back(c);
        advances.push_back(adv);
        width += adv;
    }
    // Adds up afresh instead of subtracting, so no rounding error from removed characters remains.
    void recomputeWidth() {
        width = 0.f;
        for (float a : advances) width += a;
    }
    void trimTrailingBlanks() {
        while (!line.empty() && isBreakingBlank(line.back())) {
            line.pop_back();
            advances.pop_back();
        }
        recomputeWidth();
    }
    // Ends a wrapped line: its trailing blanks go, and a line of nothing but blanks is not kept.
    void wrapLine() {
        trimTrailingBlanks();
        if (line.empty()) return;
        emit();
    }
    // Keeps an empty line too, so "a\n\nb" gives three lines; only wrapLine() drops empty ones.
    void emit() {
        lines.push_back(line);
        widths.push_back(width);
        line.clear();
        advances.clear();
        width = 0.f;
    }
    int lastBlank() const {
        for (size_t i = line.size(); i-- > 0;)
            if (isBreakingBlank(line[i])) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace

TextLayout layoutText(const std::u32string& text, const AdvanceFunction& advance, const TextLayoutOptions& options) {
    TextLayout out;
    out.lineHeight = options.lineHeight;
    if (text.empty()) return out;

    LineBuilder b{out.lines, out.lineWidths, {}, {}, 0.f};
    const bool wrap = options.maxLineWidth > 0.f;
    const float limit = options.maxLineWidth + kWidthSlack;
    // A blank passed the width: the line ends before the next character that is not a blank, or
    // at the next line break or the end of the text, whichever comes first.
    bool breakPending = false;

    for (char32_t c : text) {
        if (c == U'\n') {
            // Trims but does not use wrapLine(), because a line ended by a line break is kept even
            // when empty. Without a pending break, trailing blanks stay and count in the width.
            if (breakPending) b.trimTrailingBlanks();
            b.emit();
            breakPending = false;
            continue;
        }
        if (breakPending) {
            if (isBreakingBlank(c)) continue;
            b.wrapLine();
            breakPending = false;
        }

        float adv = advance(c);
        // The test for an empty line lets a character wider than the limit stand on a line of its
        // own instead of wrapping forever.
        if (wrap && !b.line.empty() && b.width + adv > limit) {
            if (isBreakingBlank(c)) {
                // The blank itself passes the width: drop it and break before what follows.
                breakPending = true;
                continue;
            }
            // Breaks at the last blank and carries the rest over. With advances of 1 and a limit
            // of 5, "ab cd" is full when "e" comes: "ab" is ended, the blank is dropped, and "cd"
            // starts the next line, which becomes "cde".
            if (int blank = b.lastBlank(); blank >= 0) {
                std::u32string tail = b.line.substr(static_cast<size_t>(blank) + 1);
                std::vector<float> tailAdv(b.advances.begin() + blank + 1, b.advances.end());
                b.line.resize(static_cast<size_t>(blank));
                b.advances.resize(static_cast<size_t>(blank));
                b.wrapLine();
                b.line = std::move(tail);
                b.advances = std::move(tailAdv);
                b.recomputeWidth();
            } else if (options.breakAnywhere) {
                // With advances of 1 and a limit of 3, "abcdef" becomes "abc" and "def".
                b.wrapLine();
            }
            // No blank to break at and no break-anywhere: the word runs on past the width.
        }
        b.push(c, adv);
    }
    if (breakPending) b.trimTrailingBlanks();
    // The last line is always added, so a text that ends in a line break has an empty line after
    // it.
    b.emit();

    float widest = 0.f;
    for (float w : out.lineWidths) widest = std::max(widest, w);
    out.size = Size(widest, static_cast<float>(out.lines.size()) * options.lineHeight);

    float factor = options.alignment == TextHAlignment::CENTER ? 0.5f
                   : options.alignment == TextHAlignment::RIGHT ? 1.f
                                                                 : 0.f;
    for (size_t li = 0; li < out.lines.size(); ++li) {
        // The spare width is shared out by the factor: with the widest line at 100, a line of 60
        // starts at 20 when centred and at 40 when aligned right.
        float x = (widest - out.lineWidths[li]) * factor;
        for (char32_t c : out.lines[li]) {
            float adv = advance(c);
            out.glyphs.push_back(LaidGlyph{c, static_cast<int>(li), x, adv});
            x += adv;
        }
    }
    return out;
}

}  // namespace eng
