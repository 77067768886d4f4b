/*
 * Fills the layer's content rectangle with one flat colour, which is kept as the node's own colour
 * and opacity so that drawing uses the displayed values and not the ones first given.
 */
#include "engine/render/LayerColor.h"

#include "engine/node/Director.h"

namespace eng {

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    // The two sides default separately: width 100 and height -1 in a 480 by 320 window give 100 by
    // 320. Zero is not negative, so it is kept.
    setContentSize(Size(width < 0.f ? win.width : width, height < 0.f ? win.height : height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    Size s = getStoredContentSize();
    if (!renderer || s.empty()) return;
    Color3B c = getDisplayedColor();
    renderer->drawSolidRect(Rect(0, 0, s.width, s.height),
                            Color4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, getDisplayedOpacityF()), transform, _blend);
}

}  // namespace eng
