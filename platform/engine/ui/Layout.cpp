/*
 * Fills the widget's rectangle with a colour and can clip what is drawn inside it. visit() either
 * goes straight to Widget::visit() or lets visitClipped() wrap that same call in a scissor or a
 * stencil, while draw() paints just the background.
 */
#include "engine/ui/Layout.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace eng::ui {

Layout* Layout::create() { return detail::initOrDelete(new Layout()); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Point(0.f, 0.f));
    return true;
}

void Layout::setBackgroundColor(const Color4B& color) {
    _backgroundColor = color;
    _backgroundType = BackGroundColorType::SOLID;
}

void Layout::setBackGroundColor(const Color3B& color) {
    // The type and the alpha stay as they are, so this colour shows only while the type is SOLID;
    // setBackgroundColor() sets all of it.
    _backgroundColor.r = color.r;
    _backgroundColor.g = color.g;
    _backgroundColor.b = color.b;
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || _backgroundType != BackGroundColorType::SOLID) return;
    Size size = getStoredContentSize();
    if (size.empty()) return;
    Color3B tint = getDisplayedColor();
    // Both opacities multiply: a displayed opacity of 0.5 and an alpha of 128 give about 0.25.
    float opacity = getDisplayedOpacityF() * static_cast<float>(_backgroundColor.a) / 255.f;
    if (opacity <= 0.f) return;
    // Two channels of 0 to 255 are multiplied, so dividing by 255 twice brings the result to 0 to
    // 1: 255 * 128 gives about 0.5.
    Color4F c(_backgroundColor.r * tint.r / (255.f * 255.f), _backgroundColor.g * tint.g / (255.f * 255.f),
              _backgroundColor.b * tint.b / (255.f * 255.f), opacity);
    renderer->drawSolidRect(Rect(Point(), size), c, transform);
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (_clippingEnabled)
        visitClipped(renderer, parentTransform);
    else
        Widget::visit(renderer, parentTransform);
}

void Layout::visitClipped(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible() || !renderer) return;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    Rect local(Point(), getStoredContentSize());
    constexpr float eps = 1e-5f;
    // A scissor is an upright rectangle. It fits when b and c are near zero (no turn or a half
    // turn) or when a and d are (a quarter turn).
    bool axisAligned = (std::fabs(world.b) < eps && std::fabs(world.c) < eps) ||
                       (std::fabs(world.a) < eps && std::fabs(world.d) < eps);
    if (axisAligned) {
        renderer->pushScissor(local, world);
        // Takes the parent's transform, not world, which already contains this node's own and
        // serves the clip shape alone.
        Widget::visit(renderer, parentTransform);
        renderer->popScissor();
        return;
    }
    // When no stencil can be started, the contents are drawn unclipped rather than left out.
    if (!renderer->beginStencil(false, 1.f)) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    // Drawn between beginStencil() and beginStencilContent(), the rectangle marks the area that
    // the contents may cover.
    renderer->drawSolidRect(local, Color4F(1.f, 1.f, 1.f, 1.f), world);
    renderer->beginStencilContent();
    Widget::visit(renderer, parentTransform);
    renderer->endStencil();
}

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    _backgroundType = layout->_backgroundType;
    _backgroundColor = layout->_backgroundColor;
    setClippingEnabled(layout->_clippingEnabled);
}

}  // namespace eng::ui
