// A container widget: a size, an optional background colour, and optional clipping of its
// children to its rectangle (off by default). Anchor (0, 0).
#pragma once

#include "engine/ui/Widget.h"

namespace eng::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;
    const char* typeName() const override { return "Layout"; }

    // ---- background ----
    // A solid fill of Rect(0, 0, size) in the colour (alpha included), under the children.
    void setBackgroundColor(const Color4B& color);
    void clearBackgroundColor() { _backgroundType = BackGroundColorType::NONE; }
    bool hasBackgroundColor() const { return _backgroundType == BackGroundColorType::SOLID; }
    const Color4B& getBackgroundColor() const { return _backgroundColor; }
    // The same in parts: the type switch, the colour and its opacity.
    void setBackGroundColorType(BackGroundColorType type) { _backgroundType = type; }
    BackGroundColorType getBackGroundColorType() const { return _backgroundType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColorOpacity(uint8_t opacity) { _backgroundColor.a = opacity; }

    // ---- clipping ----
    // Scissor when the layout is axis-aligned on screen, stencil otherwise. Touches outside a
    // clipping layout reach none of its descendant widgets.
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    bool isClippingWidget() const override { return _clippingEnabled; }

    using Node::visit;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Layout() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    // Draws the children (and the layout itself) clipped to the rectangle when clipping is on.
    void visitClipped(Renderer* renderer, const AffineTransform& parentTransform);

    BackGroundColorType _backgroundType = BackGroundColorType::NONE;
    Color4B _backgroundColor{255, 255, 255, 255};
    bool _clippingEnabled = false;
};

}  // namespace eng::ui
