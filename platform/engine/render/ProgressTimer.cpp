/*
 * Draws a cut-out part of a sprite's picture as a progress bar and animates its percentage. The
 * timer holds a sprite, a midpoint, a change rate and a percentage; getDrawnFraction() turns the
 * last three into a rectangle of fractions, and draw() maps that rectangle to node points and
 * texture coordinates alike. Both actions act only through setPercentage(), so their values pass
 * its clamp. ProgressTo reads its start value from the timer when it starts, while ProgressFromTo
 * is given both ends.
 */
#include "engine/render/ProgressTimer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // The size is read once here, so a later change of the sprite's size is not followed until
    // setSprite() is called again. With a null sprite the size is zero and draw() returns early.
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    if (type != Type::BAR) log("ProgressTimer: only the bar type is supported");
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    _midpoint = Point(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    _rate = Point(std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f));
}

void ProgressTimer::setPercentage(float percentage) {
    if (!(percentage >= 0.f)) percentage = 0.f;  // NaN too
    _percentage = std::min(100.f, percentage);
}

Rect ProgressTimer::getDrawnFraction() const {
    // At 25 % with midpoint 0.5 and rate 1, shown is 0.25 and the axis runs from 0.375 to 0.625.
    // With rate 0.5, shown is 1 - 0.5 * 0.75 = 0.625.
    float a = _percentage / 100.f;
    auto axis = [a](float m, float r, float& lo, float& hi) {
        float shown = 1.f - r * (1.f - a);
        lo = m * (1.f - shown);
        hi = m + (1.f - m) * shown;
    };
    float x0, x1, y0, y1;
    axis(_midpoint.x, _rate.x, x0, x1);
    axis(_midpoint.y, _rate.y, y0, y1);
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform) {
    // The sprite is not visited, only read for its picture, flips, colour, opacity and blending,
    // so its own position, scale and rotation have no effect here.
    Sprite* sprite = _sprite.get();
    if (!renderer || !sprite) return;
    Texture* tex = sprite->getTexture();
    const Rect& rect = sprite->getTextureRect();
    if (!tex || rect.size.empty()) return;
    Rect f = getDrawnFraction();
    if (f.size.width <= 0.f || f.size.height <= 0.f) return;
    float opacity = getDisplayedOpacityF() * (static_cast<float>(sprite->getOpacity()) / 255.f);
    if (opacity <= 0.f) return;

    float tw = static_cast<float>(tex->getPixelsWide());
    float th = static_cast<float>(tex->getPixelsHigh());
    if (tw <= 0.f || th <= 0.f) return;
    // The same texture mapping as the sprite: the rect's first row at the top.
    float u0 = rect.getMinX() / tw, u1 = rect.getMaxX() / tw;
    float vTop = rect.getMinY() / th, vBottom = rect.getMaxY() / th;
    // Swapping the ends mirrors the picture but not the bar, whose fill direction comes from the
    // fractions alone.
    if (sprite->isFlippedX()) std::swap(u0, u1);
    if (sprite->isFlippedY()) std::swap(vTop, vBottom);

    Size size = getContentSize();
    Color3B node = getDisplayedColor();
    const Color3B& sc = sprite->getColor();
    Color3B tint(static_cast<uint8_t>(sc.r * node.r / 255), static_cast<uint8_t>(sc.g * node.g / 255),
                 static_cast<uint8_t>(sc.b * node.b / 255));
    Vertex proto;
    Renderer::vertexColor(tint, opacity, proto);

    // One fraction both places a corner and picks its texel, so the picture is cut, not squeezed:
    // at fx = 0.25 on a node 200 points wide, x is 50 and u lies a quarter of the way from u0 to
    // u1.
    auto corner = [&](float fx, float fy) {
        Vertex v = proto;
        v.x = fx * size.width;
        v.y = fy * size.height;
        v.u = u0 + (u1 - u0) * fx;
        v.v = vBottom + (vTop - vBottom) * fy;
        return v;
    };
    // drawQuad() expects this order: bottom left, bottom right, top left, top right.
    Vertex q[4] = {corner(f.getMinX(), f.getMinY()), corner(f.getMaxX(), f.getMinY()),
                   corner(f.getMinX(), f.getMaxY()), corner(f.getMaxX(), f.getMaxY())};
    renderer->drawQuad(tex, q, transform, sprite->getBlendFunc(),
                       sprite->isGrayscale() ? ShaderMode::Grayscale : ShaderMode::Normal);
}

// ---- ProgressTo ----

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return createAndInit<ProgressTo>(duration, percentage);
}

bool ProgressTo::init(float duration, float percentage) {
    initWithDuration(duration);
    _to = percentage;
    return true;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer && target) ASSERT_LOG(false, "ProgressTo needs a ProgressTimer target");
    // Read at the start, not at creation, so the action continues from whatever the timer shows by
    // then.
    _from = timer ? timer->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

ProgressTo* ProgressTo::reverse() const {
    // The start value is unknown until the action runs, so there is nothing to reverse to; callers
    // get null.
    ASSERT_LOG(false, "ProgressTo has no reverse");
    return nullptr;
}

ProgressTo* ProgressTo::clone() const {
    // _from is left out because the copy reads its own when it starts.
    ProgressTo* a = create(_duration, _to);
    copyBaseTo(a);
    return a;
}

// ---- ProgressFromTo ----

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAndInit<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    initWithDuration(duration);
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    ProgressFromTo* a = create(_duration, _to, _from);
    copyBaseTo(a);
    return a;
}

ProgressFromTo* ProgressFromTo::clone() const {
    ProgressFromTo* a = create(_duration, _from, _to);
    copyBaseTo(a);
    return a;
}

}  // namespace eng
