/*
 * Rasterises glyphs through FreeType on demand and packs them into a one-byte-per-texel atlas.
 * Fonts are shared through a cache that owns them, and each one remembers the glyphs it has looked
 * up. A new glyph is given room by place, which may grow the atlas, and marks the atlas dirty; the
 * upload waits for getAtlasTexture. Callers therefore fetch all the glyphs they need first, then
 * the texture and the atlas size.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "engine/base/ResetRegistry.h"
#include "engine/render/FontAtlasTexture.h"

namespace eng {

namespace {

constexpr int kAtlasWidth = 512;
constexpr int kAtlasStartHeight = 128;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;

// FreeType starts on the first call, once; a failure is kept as null, so every later Font::init
// fails too.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

std::map<std::pair<std::string, int>, Font*>& cache() {
    static std::map<std::pair<std::string, int>, Font*> c;
    return c;
}

void registerReset() { ResetRegistry::add("eng::Font cache", [] { Font::purgeCache(); }); }

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

struct Font::FaceHolder {
    FT_Face face = nullptr;
    ~FaceHolder() {
        if (face) FT_Done_Face(face);
    }
};

Font* Font::get(const std::string& fullPath, int size) {
    // Failed loads are not cached, so the next call for the same key reads the file again.
    if (fullPath.empty() || size <= 0) return nullptr;
    auto key = std::make_pair(fullPath, size);
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    Font* f = new Font();
    if (!f->init(fullPath, size)) {
        delete f;
        return nullptr;
    }
    if (cache().empty()) registerReset();
    cache()[key] = f;  // the cache holds the construction reference
    return f;
}

void Font::purgeCache() {
    // The map is emptied before any release, so code that runs during a release finds an empty
    // cache and not a dying font.
    auto old = std::move(cache());
    cache().clear();
    for (auto& kv : old) kv.second->release();
}

Font::~Font() {
    if (_texture) releaseFontAtlasTexture(_texture);
}

bool Font::init(const std::string& fullPath, int size) {
    if (!library()) return false;
    if (!readFile(fullPath, _fileData)) return false;
    _face = std::make_unique<FaceHolder>();
    // FreeType does not copy a memory font but reads from _fileData when glyphs are loaded, so
    // those bytes must not change or move.
    if (FT_New_Memory_Face(library(), _fileData.data(), static_cast<FT_Long>(_fileData.size()), 0, &_face->face) !=
        0) {
        _face->face = nullptr;
        return false;
    }
    FT_Select_Charmap(_face->face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    _path = fullPath;
    _size = size;
    const FT_Size_Metrics& m = _face->face->size->metrics;
    // FreeType metrics are in 1/64 pixel: a height of 1216 is 19 pixels.
    _lineHeight = static_cast<float>(m.height) / 64.f;
    _ascender = static_cast<float>(m.ascender) / 64.f;
    _descender = static_cast<float>(m.descender) / 64.f;
    if (_lineHeight <= 0.f) _lineHeight = static_cast<float>(size) * 1.2f;
    _atlasW = kAtlasWidth;
    _atlasH = kAtlasStartHeight;
    _atlas.assign(static_cast<size_t>(_atlasW) * static_cast<size_t>(_atlasH), 0);
    _shelfX = kPadding;
    _shelfY = kPadding;
    return true;
}

float Font::getAdvance(char32_t code) { return getGlyph(code).advance; }

// The returned reference survives later calls, since an unordered_map does not move its elements
// when it grows. Characters the font lacks use glyph index 0. A glyph that cannot be rendered or
// placed is remembered with zero width and height, so it is not tried again.
const GlyphInfo& Font::getGlyph(char32_t code) {
    auto it = _glyphs.find(code);
    if (it != _glyphs.end()) return it->second;

    GlyphInfo g;
    FT_Face face = _face->face;
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        FT_GlyphSlot slot = face->glyph;
        g.advance = static_cast<float>(slot->advance.x) / 64.f;
        const FT_Bitmap& bm = slot->bitmap;
        int w = static_cast<int>(bm.width);
        int h = static_cast<int>(bm.rows);
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && w + 2 * kPadding <= _atlasW) {
            int x = 0, y = 0;
            if (place(w, h, x, y)) {
                for (int row = 0; row < h; ++row) {
                    // Rows in the bitmap are pitch bytes apart, which can be more than w, so each
                    // row is copied on its own.
                    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                    std::memcpy(&_atlas[static_cast<size_t>(y + row) * static_cast<size_t>(_atlasW) +
                                        static_cast<size_t>(x)],
                                src, static_cast<size_t>(w));
                }
                g.width = w;
                g.height = h;
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.atlasX = x;
                g.atlasY = y;
                _atlasDirty = true;
            }
        }
    }
    return _glyphs.emplace(code, g).first->second;
}

// Packs in shelves: glyphs go left to right, and a full row starts a new shelf below its tallest
// glyph. A first glyph of 10 x 12 lands at (1,1) and moves _shelfX to 12; the next shelf would
// start at y = 14 if nothing taller joined.
bool Font::place(int w, int h, int& x, int& y) {
    for (;;) {
        if (_shelfX + w + kPadding > _atlasW) {
            _shelfY += _shelfH + kPadding;
            _shelfX = kPadding;
            _shelfH = 0;
        }
        if (_shelfY + h + kPadding <= _atlasH) break;
        if (_atlasH >= kAtlasMaxHeight) return false;
        growAtlas();
    }
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + kPadding;
    _shelfH = std::max(_shelfH, h);
    return true;
}

void Font::growAtlas() {
    _atlasH *= 2;
    // Only the height changes, so stored rows keep their offsets and glyph positions stay right.
    // Texture coordinates divided by the old height do not.
    _atlas.resize(static_cast<size_t>(_atlasW) * static_cast<size_t>(_atlasH), 0);
    _atlasDirty = true;
}

Texture* Font::getAtlasTexture() {
    if (_atlasDirty || !_texture) {
        _texture = updateFontAtlasTexture(_texture, _atlas, _atlasW, _atlasH);
        _atlasDirty = false;
    }
    return _texture;
}

}  // namespace eng
