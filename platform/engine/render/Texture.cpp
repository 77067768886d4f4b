/*
 * Holds picture pixels in memory until a GL context is there to take them, then owns the resulting
 * GL texture. Creating from an image needs no context: prepareForDraw() uploads on first use and
 * applies the filter. Render targets skip the waiting stage and get their GL texture at once. The
 * stored context generation tells whether a GL name still belongs to the live context.
 */
#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"

namespace eng {
namespace {
bool s_forceNearest = false;
}

void Texture::setForceNearest(bool on) { s_forceNearest = on; }
bool Texture::isForceNearest() { return s_forceNearest; }

Texture::~Texture() {
    // A name from an earlier context may by now denote a different texture, so it is deleted only
    // when the generations match.
    if (_name && _generation == GLContext::generation() && GLContext::current()) glDeleteTextures(1, &_name);
}

Texture* Texture::createWithImage(const Image& image, const std::string& pathOrKey) {
    if (image.isEmpty()) return nullptr;
    Image copy(image);
    return createWithImage(std::move(copy), pathOrKey);
}

Texture* Texture::createWithImage(Image&& image, const std::string& pathOrKey) {
    if (image.isEmpty()) return nullptr;
    auto* t = new Texture();
    t->_width = image.getWidth();
    t->_height = image.getHeight();
    t->_path = pathOrKey;
    image.premultiplyAlpha();
    t->_pending = std::move(image.pixels());
    // The pixels have been moved out, so the caller's image is reset to an empty one.
    image = Image();
    t->autorelease();
    return t;
}

Texture* Texture::createRenderTarget(int width, int height) {
    if (!GLContext::current() || width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture();
    t->_width = width;
    t->_height = height;
    t->_renderTarget = true;
    glGenTextures(1, &t->_name);
    t->_generation = GLContext::generation();
    glBindTexture(GL_TEXTURE_2D, t->_name);
    // Starts the target fully transparent, since GL leaves the contents undefined when given no
    // data; 256 x 128 takes 131072 bytes.
    std::vector<uint8_t> zeros(static_cast<size_t>(width) * height * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t->autorelease();
    return t;
}

bool Texture::upload() {
    if (!GLContext::current()) return false;
    if (_name && _generation == GLContext::generation()) return true;
    if (_pending.empty()) {
        // The context this texture lived in is gone and its pixels with it.
        _name = 0;
        return false;
    }
    glGenTextures(1, &_name);
    _generation = GLContext::generation();
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pending.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Matches no GL filter, so the next prepareForDraw() must set one; GL's default minifying
    // filter expects mipmaps, which are not made here.
    _appliedFilter = -1;
    std::vector<uint8_t>().swap(_pending);
    return true;
}

GLuint Texture::prepareForDraw() {
    if (!upload()) return 0;
    int filter = (_smooth && !s_forceNearest) ? GL_LINEAR : GL_NEAREST;
    if (filter != _appliedFilter) {
        glBindTexture(GL_TEXTURE_2D, _name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        _appliedFilter = filter;
    }
    return _name;
}

}  // namespace eng
