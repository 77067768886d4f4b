/*
 * Keeps a text, a font and layout options, and turns them into textured quads. Setters that affect
 * the layout store their value and call relayout(), which has layoutText() place the glyphs and
 * sets the content size from the result. draw() reuses that stored layout and adds only colour,
 * opacity and atlas coordinates, so a new text colour needs no relayout. The names of fonts that
 * failed to load are shared by all labels.
 */
#include "engine/render/Label.h"

#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

std::set<std::string>& loggedFonts() {
    static std::set<std::string> s;
    return s;
}

// Halves round away from zero, so 12.5 gives 13; 0.4 and negative sizes give 1, the smallest size.
int wholePoints(float size) {
    long n = std::lround(size);
    return n < 1 ? 1 : static_cast<int>(n);
}

Font* loadFont(const std::string& file, int size) {
    if (file.empty()) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) return nullptr;
    return Font::get(full, size);
}

}  // namespace

void Label::resetLoggedFonts() { loggedFonts().clear(); }

Label* Label::create() { return createAndInit<Label>(); }

// The fields are written directly, not through their setters, so that the text is laid out once,
// by setFont(), which must therefore come last.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, float maxLineWidth,
                            TextHAlignment alignment) {
    Label* l = create();
    if (!l) return nullptr;
    l->_alignment = alignment;
    l->_maxLineWidth = maxLineWidth;
    l->_text = text;
    l->setFont(fontFile, size);
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                            float maxLineWidth) {
    return createWithTTF(text, config.fontFilePath, config.fontSize, maxLineWidth, alignment);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

// _fontFile keeps the name asked for even when the fallback is used. The first failure of a name
// both logs it and registers the hook that empties the set; later failures of that name stay
// silent.
void Label::setFont(const std::string& fontFile, float size) {
    _fontFile = fontFile;
    _fontSize = wholePoints(size);
    Font* font = loadFont(fontFile, _fontSize);
    if (!font) {
        bool firstTime = loggedFonts().insert(fontFile).second;
        if (firstTime) ResetRegistry::add("eng::Label logged fonts", [] { Label::resetLoggedFonts(); });
        // When the fallback itself is what failed, loading it again is pointless.
        if (fontFile != kFallbackFontFile) font = loadFont(kFallbackFontFile, _fontSize);
        if (firstTime) {
            if (font)
                log("Label: cannot load font %s, using %s", fontFile.c_str(), kFallbackFontFile);
            else
                log("Label: cannot load font %s and no fallback font; the text is not drawn", fontFile.c_str());
        }
    }
    _font = font;
    relayout();
}

// True also when the fallback font stands in; false means that the label is left with fixed
// metrics.
bool Label::setTTFConfig(const TTFConfig& config) {
    setFont(config.fontFilePath, config.fontSize);
    return _font != nullptr;
}

float Label::getLineHeight() const {
    return _font ? _font->getLineHeight() : 1.2f * static_cast<float>(_fontSize);
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    relayout();
}

void Label::setLineBreakWithoutSpace(bool breakAnywhere) {
    if (breakAnywhere == _breakAnywhere) return;
    _breakAnywhere = breakAnywhere;
    relayout();
}

void Label::relayout() {
    TextLayoutOptions o;
    o.lineHeight = getLineHeight();
    o.maxLineWidth = _maxLineWidth;
    o.breakAnywhere = _breakAnywhere;
    o.alignment = _alignment;
    AdvanceFunction advance;
    if (Font* f = _font.get()) {
        // The raw pointer is enough: _font holds the font, and layoutText() uses the function only
        // during the call. Without a font, "abc" at size 10 comes out 3 x 6 = 18 wide and 12 high.
        advance = [f](char32_t c) { return f->getAdvance(c); };
    } else {
        float a = 0.6f * static_cast<float>(_fontSize);
        advance = [a](char32_t) { return a; };
    }
    _layout = layoutText(decodeUtf8(_text), advance, o);
    setContentSize(_layout.size);
}

void Label::draw(Renderer* renderer, const AffineTransform& transform) {
    Font* font = _font.get();
    if (!renderer || !font || _layout.glyphs.empty()) return;
    float opacity = getDisplayedOpacityF() * (static_cast<float>(_textColor.a) / 255.f);
    if (opacity <= 0.f) return;

    // Make sure every glyph is in the atlas before the texture is taken.
    for (const LaidGlyph& g : _layout.glyphs) font->getGlyph(g.code);
    Texture* atlas = font->getAtlasTexture();
    if (!atlas) return;

    Color3B node = getDisplayedColor();
    // The products are computed as int, so they do not overflow, and the division truncates: 200 x
    // 100 / 255 gives 78.
    Color3B tint(static_cast<uint8_t>(_textColor.r * node.r / 255), static_cast<uint8_t>(_textColor.g * node.g / 255),
                 static_cast<uint8_t>(_textColor.b * node.b / 255));
    Vertex proto;
    Renderer::vertexColor(tint, opacity, proto);

    // Read after the glyph loop above, like the texture, so that u and v are divided by the size
    // of the atlas with these glyphs in it.
    const float texW = static_cast<float>(font->getAtlasWidth());
    const float texH = static_cast<float>(font->getAtlasHeight());
    const float height = _layout.size.height;
    const float lineHeight = _layout.lineHeight;
    const float ascender = font->getAscender();

    for (const LaidGlyph& lg : _layout.glyphs) {
        const GlyphInfo& g = font->getGlyph(lg.code);
        // A glyph without a bitmap, such as a blank, needs no quad; its advance is already in the
        // x of the glyphs after it.
        if (g.width <= 0 || g.height <= 0) continue;
        float baseline = std::round(height - static_cast<float>(lg.line) * lineHeight - ascender);
        float x0 = std::round(lg.x) + static_cast<float>(g.left);
        float y1 = baseline + static_cast<float>(g.top);
        float x1 = x0 + static_cast<float>(g.width);
        float y0 = y1 - static_cast<float>(g.height);
        // The atlas' first stored row is its top: v grows downwards on the glyph.
        float u0 = static_cast<float>(g.atlasX) / texW;
        float u1 = static_cast<float>(g.atlasX + g.width) / texW;
        float vTop = static_cast<float>(g.atlasY) / texH;
        float vBottom = static_cast<float>(g.atlasY + g.height) / texH;
        // Corners go bottom left, bottom right, top left, top right. The bottom ones take the
        // larger v, because y grows upwards and v downwards.
        Vertex q[4] = {proto, proto, proto, proto};
        q[0].x = x0, q[0].y = y0, q[0].u = u0, q[0].v = vBottom;
        q[1].x = x1, q[1].y = y0, q[1].u = u1, q[1].v = vBottom;
        q[2].x = x0, q[2].y = y1, q[2].u = u0, q[2].v = vTop;
        q[3].x = x1, q[3].y = y1, q[3].u = u1, q[3].v = vTop;
        renderer->drawQuad(atlas, q, transform);
    }
}

}  // namespace eng
