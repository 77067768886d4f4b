/*
 * Gives a node its own framebuffer to draw into, and shows, reads back or saves the result.
 * begin() and end() push and pop that framebuffer on the current Renderer's target stack, so
 * whatever is drawn between them lands in the texture. Reading goes from readRawPixels() through
 * readImage(), which turns the rows over and undoes the premultiplication, to writeFile(), which
 * encodes a PNG. When no texture could be made, _fbo stays 0, and drawing and reading test it
 * before they touch GL.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (rt->initWithSize(width, height)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        log("render texture of %d x %d pixels; made 1 x 1 at least", width, height);
        width = std::max(1, width);
        height = std::max(1, height);
    }
    _width = width;
    _height = height;
    Texture* tex = Texture::createRenderTarget(width, height);
    if (tex) {
        // GL names mean something only in the context that made them; the destructor compares this
        // number before it deletes any.
        _generation = GLContext::generation();
        GLint previous = 0;
        // Creation may happen while another target is being drawn, so the caller's framebuffer is
        // bound again afterwards.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->getName(), 0);
        // One packed buffer serves as both depth and stencil, hence the two attachments below. The
        // stencil bits are what lets clipping work inside the texture.
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) log("render texture framebuffer incomplete (0x%x)", status);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        _sprite = Sprite::createWithTexture(tex);
        clear(0, 0, 0, 0);
    } else {
        _sprite = Sprite::create();
    }
    // Stored rows run bottom first, so the picture would appear upside down without the flip.
    _sprite->setFlippedY(true);
    // _sprite is a plain pointer, so this reference keeps it alive until the destructor releases
    // it.
    _sprite->retain();
    return true;
}

RenderTexture::~RenderTexture() {
    if (_sprite) _sprite->release();
    if (_generation == GLContext::generation() && GLContext::current()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    }
}

Texture* RenderTexture::getTexture() const { return _sprite ? _sprite->getTexture() : nullptr; }

void RenderTexture::begin() {
    Renderer* r = Renderer::current();
    // Returns without counting, so begin() and end() both do nothing when there is no renderer or
    // framebuffer.
    if (!r || !_fbo) return;
    r->pushTarget(_fbo, _width, _height, 1.f);
    ++_begunDepth;
    ++_revision;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    Renderer* r = Renderer::current();
    if (!r || !_fbo) return;
    // Without this check an extra end() would pop a target that someone else pushed.
    if (_begunDepth <= 0) {
        log("render texture end() without begin()");
        return;
    }
    --_begunDepth;
    r->popTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    Renderer* renderer = Renderer::current();
    if (!_fbo || !GLContext::current()) return;
    ++_revision;
    // Quads still batched were submitted before the clear, so they have to be drawn before it.
    if (renderer) renderer->flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // glClear obeys the scissor and the write masks, so all are opened up here; otherwise an
    // active clip would leave part of the texture uncleared.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    float ca = std::clamp(a, 0.f, 1.f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    // The colour comes in with straight alpha and is stored premultiplied: (1, 0.5, 0, 0.5) is
    // written as (0.5, 0.25, 0, 0.5).
    glClearColor(std::clamp(r, 0.f, 1.f) * ca, std::clamp(g, 0.f, 1.f) * ca, std::clamp(b, 0.f, 1.f) * ca, ca);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (renderer) {
        renderer->reapplyState();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
}

std::vector<uint8_t> RenderTexture::readRawPixels() {
    Renderer* r = Renderer::current();
    if (!_fbo || !r || !GLContext::current()) return std::vector<uint8_t>(static_cast<size_t>(_width) * _height * 4, 0);
    // Pushing works inside begin() and end() too: it flushes what is pending, and the pop goes
    // back to the target that was current.
    r->pushTarget(_fbo, _width, _height, 1.f);
    std::vector<uint8_t> raw = r->readCurrentTargetRaw();
    r->popTarget();
    return raw;
}

Image* RenderTexture::readImage() {
    Image* img = Image::create();
    const std::vector<uint8_t> raw = readRawPixels();
    std::vector<uint8_t> out(raw.size());
    const size_t row = static_cast<size_t>(_width) * 4;
    for (int y = 0; y < _height; ++y) {
        // The last stored row is the top of the picture, so row 0 of the output comes from row
        // _height - 1.
        const uint8_t* s = &raw[static_cast<size_t>(_height - 1 - y) * row];
        uint8_t* d = &out[static_cast<size_t>(y) * row];
        for (int x = 0; x < _width; ++x, s += 4, d += 4) {
            unsigned a = s[3];
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. The cap matters when additive drawing has left a colour above its alpha, as 200
            // at alpha 100 would give 510.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::min(255u, (s[c] * 255u + a / 2) / a));
            d[3] = static_cast<uint8_t>(a);
        }
    }
    img->setPixels(_width, _height, std::move(out), true);
    return img;
}

bool RenderTexture::saveToFile(const std::string& name, bool withAlpha, SaveCallback callback) {
    Renderer* r = Renderer::current();
    if (!r) {
        // No frame will be drawn: write at once.
        writeFile(name, withAlpha, callback);
        return true;
    }
    // The queued work holds a reference, so the texture outlives its last owner until the file is
    // written. The true returned below means queued, not written.
    RefPtr<RenderTexture> self(this);
    r->runAfterFrame([self, name, withAlpha, callback] { self->writeFile(name, withAlpha, callback); });
    return true;
}

void RenderTexture::writeFile(const std::string& name, bool withAlpha, const SaveCallback& callback) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = FileUtils::isAbsolutePath(name) ? name : fu->getWritablePath() + name;
    std::vector<uint8_t> bytes;
    Image* img = readImage();
    if (name.empty() || !img->encodePng(bytes, withAlpha) || !fu->writeDataToFile(bytes, full)) {
        log("render texture save failed: %s", full.c_str());
        return;
    }
    if (callback) callback(this, full);
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& transform) {
    // The sprite is not a child of this node, so it has to be visited by hand with this node's
    // transform as its parent.
    if (_sprite) _sprite->visit(renderer, transform);
}

}  // namespace eng
