// Text layout for labels: UTF-8 decoding, greedy line wrapping and horizontal alignment.
// Pure computation over a per-character advance and a line height, so it runs without a font or GL.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

// Decodes UTF-8; every malformed byte becomes U+FFFD. "\r" is dropped.
std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);

// Space, tab and the ideographic space are the blanks a line may break at.
bool isBreakingBlank(char32_t c);

struct LaidGlyph {
    char32_t code = 0;
    int line = 0;       // 0 is the top line
    float x = 0.f;      // pen position from the label's left edge, alignment included
    float advance = 0.f;
};

struct TextLayout {
    std::vector<std::u32string> lines;
    std::vector<float> lineWidths;
    std::vector<LaidGlyph> glyphs;
    float lineHeight = 0.f;
    // (widest line, lines x line height)
    Size size;
};

using AdvanceFunction = std::function<float(char32_t)>;

struct TextLayoutOptions {
    float lineHeight = 0.f;
    // 0 or less: no wrapping.
    float maxLineWidth = 0.f;
    // A word wider than the line may break inside: before the first character that would pass
    // the width. A line that has a blank still breaks at its last blank, so words stay whole
    // wherever they fit on a line of their own.
    bool breakAnywhere = false;
    TextHAlignment alignment = TextHAlignment::LEFT;
};

// "\n" always breaks. Otherwise, when a character would take the line past the width, the line
// breaks at its last blank (the blank is dropped); when the line has no blank, breakAnywhere breaks
// before that character, and without it the word stays whole on an overlong line.
// Blanks at a wrapped line's end and at the start of the line after it are dropped, so a blank never
// makes a wrapped line of its own (a blank past the width just before "\n" or the end adds no line).
// A wrapped line holds at least one character. Empty text has no lines and a zero size.
TextLayout layoutText(const std::u32string& text, const AdvanceFunction& advance, const TextLayoutOptions& options);

}  // namespace eng
