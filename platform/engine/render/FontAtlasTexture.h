// The GL side of a font's glyph atlas: coverage bytes uploaded as a premultiplied white texture.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

class Texture;

// Uploads the atlas into texture (made when null, or when the size changed); returns the texture to
// keep, which holds one reference for the caller.
Texture* updateFontAtlasTexture(Texture* texture, const std::vector<uint8_t>& coverage, int width, int height);
void releaseFontAtlasTexture(Texture* texture);

}  // namespace eng
