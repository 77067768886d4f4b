#include "engine/render/FontAtlasTexture.h"

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace eng {

Texture* updateFontAtlasTexture(Texture* texture, const std::vector<uint8_t>& coverage, int width, int height) {
    // White with the coverage as (straight) alpha; the texture stores it premultiplied. A fresh
    // texture per change keeps batches drawn with the old one valid until they are flushed.
    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    Image image;
    image.setPixels(width, height, std::move(rgba), true);
    Texture* fresh = Texture::createWithImage(image, "");
    if (!fresh) return texture;
    fresh->retain();
    if (texture) texture->release();
    return fresh;
}

void releaseFontAtlasTexture(Texture* texture) {
    if (texture) texture->release();
}

}  // namespace eng
