// TrueType fonts through FreeType: one Font per (file, pixel size), with metrics and a glyph atlas
// that grows as characters are first used. One point is one pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Texture;

struct GlyphInfo {
    float advance = 0.f;
    // Bitmap placement relative to the pen on the baseline, y up: left edge and top edge.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Where the bitmap sits in the atlas, in texels from the atlas' first stored row.
    int atlasX = 0;
    int atlasY = 0;
};

class Font : public Ref {
public:
    // The shared font for a resolved file path and a size in whole points; null when the file
    // cannot be read or is no font (the caller logs).
    static Font* get(const std::string& fullPath, int size);
    // Drops every cached font (textures held elsewhere stay valid).
    static void purgeCache();

    ~Font() override;

    const std::string& getPath() const { return _path; }
    int getSize() const { return _size; }
    float getLineHeight() const { return _lineHeight; }
    float getAscender() const { return _ascender; }
    float getDescender() const { return _descender; }

    float getAdvance(char32_t code);
    // Rasterises the glyph into the atlas on first use.
    const GlyphInfo& getGlyph(char32_t code);

    int getAtlasWidth() const { return _atlasW; }
    int getAtlasHeight() const { return _atlasH; }
    // One coverage byte per texel, first row first.
    const std::vector<uint8_t>& getAtlasCoverage() const { return _atlas; }
    // The atlas as a texture (premultiplied white), uploaded again after new glyphs were added.
    Texture* getAtlasTexture();

private:
    Font() = default;
    bool init(const std::string& fullPath, int size);
    bool place(int w, int h, int& x, int& y);
    void growAtlas();

    struct FaceHolder;
    std::unique_ptr<FaceHolder> _face;
    std::vector<uint8_t> _fileData;
    std::string _path;
    int _size = 0;
    float _lineHeight = 0.f;
    float _ascender = 0.f;
    float _descender = 0.f;

    std::unordered_map<char32_t, GlyphInfo> _glyphs;
    std::vector<uint8_t> _atlas;
    int _atlasW = 0;
    int _atlasH = 0;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfH = 0;
    bool _atlasDirty = true;
    Texture* _texture = nullptr;
};

}  // namespace eng
