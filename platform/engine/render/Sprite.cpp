/*
 * Implements a scene node that shows a texture, or a piece of one, as a single quad. Files,
 * textures and sprite frames all end up as a texture plus a rect, and each change of texture goes
 * through setTextureRect(), which keeps the node's content size equal to the rect's size. draw()
 * turns that state into four tinted vertices and passes them to the renderer.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// Takes over a newly allocated sprite: success leaves it to the autorelease pool, so a caller who
// wants to keep it must retain it, while a failed init deletes it and yields null.
template <class F>
Sprite* make(Sprite* s, F init) {
    if (init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& path) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(path); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Rect r = texture ? Rect(Point(), texture->getContentSize()) : Rect();
    return createWithTexture(texture, r);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = FrameCache::getInstance()->find(name);
    if (!f) log("missing sprite frame: %s", name.c_str());
    return createWithSpriteFrame(f);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& path) {
    if (!init()) return false;
    setPicture(path);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!init()) return false;
    // Set before the virtual setTextureRect() runs, so an override already sees the new texture.
    _texture = texture;
    setTextureRect(texture ? rect : Rect());
    return true;
}

void Sprite::setPicture(const std::string& path) {
    setTexture(path.empty() ? nullptr : TextureCache::getInstance()->load(path));
}

void Sprite::setTexture(Texture* texture) {
    _texture = texture;
    setTextureRect(texture ? Rect(Point(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        setTexture(nullptr);
        return;
    }
    _texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !_texture || _rect.size.empty()) return;
    float tw = static_cast<float>(_texture->getPixelsWide());
    float th = static_cast<float>(_texture->getPixelsHigh());
    if (tw <= 0.f || th <= 0.f) return;
    // Texels become 0..1 coordinates: a rect with x = 32 and width 64 in a 128-texel-wide texture
    // gives u0 = 0.25 and u1 = 0.75.
    float u0 = _rect.getMinX() / tw, u1 = _rect.getMaxX() / tw;
    // The rect's first row (its minimum y) is drawn at the top.
    float vTop = _rect.getMinY() / th, vBottom = _rect.getMaxY() / th;
    if (_flipX) std::swap(u0, u1);
    if (_flipY) std::swap(vTop, vBottom);
    float w = _rect.size.width, h = _rect.size.height;
    Vertex q[4];
    // Corners follow the order drawQuad() expects: bottom-left, bottom-right, top-left, top-right.
    q[0].x = 0, q[0].y = 0, q[0].u = u0, q[0].v = vBottom;
    q[1].x = w, q[1].y = 0, q[1].u = u1, q[1].v = vBottom;
    q[2].x = 0, q[2].y = h, q[2].u = u0, q[2].v = vTop;
    q[3].x = w, q[3].y = h, q[3].u = u1, q[3].v = vTop;
    // The premultiplied tint is worked out once in a scratch vertex, then copied to the four
    // corners.
    Vertex c;
    Renderer::vertexColor(getDisplayedColor(), getDisplayedOpacityF(), c);
    for (Vertex& v : q) v.r = c.r, v.g = c.g, v.b = c.b, v.a = c.a;
    renderer->drawQuad(_texture.get(), q, transform, _blend, _grayscale ? ShaderMode::Grayscale : ShaderMode::Normal);
}

}  // namespace eng
