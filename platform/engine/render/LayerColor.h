// A layer filled with one colour; its opacity is the colour's alpha.
#pragma once

#include "engine/node/Layer.h"
#include "engine/render/Renderer.h"

namespace eng {

class LayerColor : public Layer {
public:
    // Window-sized and transparent.
    static LayerColor* create();
    // Draws (0, 0, w, h) in the colour; w and h default to the window size (negative = default).
    static LayerColor* create(const Color4B& color, float width = -1.f, float height = -1.f);

    bool init() override;
    bool initWithColor(const Color4B& color, float width = -1.f, float height = -1.f);

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    const char* typeName() const override { return "LayerColor"; }

protected:
    LayerColor() = default;
    BlendFunc _blend;
};

using ColorLayer = LayerColor;

}  // namespace eng
