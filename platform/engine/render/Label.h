// A text node drawn with a TrueType font (FreeType glyph atlas). UTF-8 text, "\n" breaks a line,
// greedy wrapping to a maximum line width, horizontal alignment, and a text colour.
//
// Content size = (widest line, lines x the font's line height); anchor (0.5, 0.5).
// A font that cannot be loaded is logged once per name and replaced by "ui/font/Chewy.ttf"; when
// that fails too, the label lays out with advance 0.6 x size and line height 1.2 x size and draws
// nothing.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/Font.h"
#include "engine/render/LabelLayout.h"

namespace eng {

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    TTFConfig() = default;
    TTFConfig(const std::string& path, float size) : fontFilePath(path), fontSize(size) {}
};

class Label : public Node {
public:
    static constexpr const char* kFallbackFontFile = "ui/font/Chewy.ttf";

    static Label* create();
    // size in whole points (rounded).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                float maxLineWidth = 0.f, TextHAlignment alignment = TextHAlignment::LEFT);
    static Label* createTtf(const std::string& text, const std::string& fontFile, float size) {
        return createWithTTF(text, fontFile, size);
    }
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment alignment = TextHAlignment::LEFT, float maxLineWidth = 0.f);

    bool init() override;

    // ---- font ----
    void setFont(const std::string& fontFile, float size);
    bool setTTFConfig(const TTFConfig& config);
    TTFConfig getTTFConfig() const { return TTFConfig(_fontFile, static_cast<float>(_fontSize)); }
    const std::string& getFontFile() const { return _fontFile; }
    int getFontSize() const { return _fontSize; }
    // The font in use (the fallback font when the named one failed); null with fixed metrics.
    Font* getFont() const { return _font.get(); }
    bool usesFixedMetrics() const { return !_font; }
    float getLineHeight() const;

    // ---- text ----
    void setString(const std::string& text);
    void setText(const std::string& text) { setString(text); }
    const std::string& getString() const { return _text; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    void setHorizontalAlignment(TextHAlignment alignment);
    void setHAlign(TextHAlignment alignment) { setHorizontalAlignment(alignment); }
    TextHAlignment getHorizontalAlignment() const { return _alignment; }
    void setAlignment(TextHAlignment alignment) { setHorizontalAlignment(alignment); }

    // 0: no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // A word too wide for a line may break between any two of its characters; a line that has a
    // blank still breaks at its last blank.
    void setLineBreakWithoutSpace(bool breakAnywhere);
    void setBreakAnywhere(bool breakAnywhere) { setLineBreakWithoutSpace(breakAnywhere); }
    bool isLineBreakWithoutSpace() const { return _breakAnywhere; }

    const TextLayout& getLayout() const { return _layout; }
    int getStringNumLines() const { return static_cast<int>(_layout.lines.size()); }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    const char* typeName() const override { return "Label"; }

    // Forgets which font names were already logged.
    static void resetLoggedFonts();

protected:
    template <class T, class... Args>
    friend T* createAndInit(Args&&... args);
    Label() = default;
    void relayout();

    std::string _text;
    std::string _fontFile;
    int _fontSize = 12;
    RefPtr<Font> _font;
    Color4B _textColor{255, 255, 255, 255};
    TextHAlignment _alignment = TextHAlignment::LEFT;
    float _maxLineWidth = 0.f;
    bool _breakAnywhere = false;
    TextLayout _layout;
};

}  // namespace eng
