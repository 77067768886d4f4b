// The painting kit: a node with a transparent canvas (a render texture centred on the node's
// origin) on which brush stamps reveal a target picture.
//
// One stamp, for every canvas pixel under the brush quad (the brush picture times its scale,
// centred on the point): a = brush alpha x brush opacity, and
//     target brush:  canvas <- target * a + canvas * (1 - a)
//     eraser brush:  canvas <- canvas * (1 - a)
// with premultiplied colours. The target is centred on the canvas and sampled texel for texel, so
// an opaque brush copies it exactly; outside the target the target counts as transparent.
// ScribblePatternNode further restricts stamps to the pixels of one colour of a pattern picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"

namespace eng {
class RenderTexture;
class Sprite;
class Texture;
}  // namespace eng

class ScribbleNode : public eng::Node {
public:
    enum BrushType {
        kBrushTarget = 0,  // plain replace: paints the target
        kBrushEraser = 1,  // takes paint away
    };

    static ScribbleNode* create(int width, int height);
    static ScribbleNode* create(const eng::Size& size);
    bool init(const eng::Size& size);
    ~ScribbleNode() override;

    // The w x h canvas; its read-back shows what is painted.
    eng::RenderTexture* getCanvas() const { return _canvas; }
    eng::Size getCanvasSize() const { return _canvasSize; }

    // The picture painting reveals, centred on the canvas. A picture that does not load is logged
    // and leaves no target (stamps then paint transparent).
    void useTarget(const std::string& path);
    void useTarget(eng::Sprite* sprite);
    eng::Sprite* getTarget() const { return _target; }

    // The brush picture, its type and scale. False (logged) when the picture does not load; the
    // previous brush then stays.
    bool useBrush(const std::string& path, int type = kBrushTarget, float scale = 1.0f);
    bool useBrush(eng::Sprite* brush, int type = kBrushTarget, float scale = 1.0f);
    void setBrushType(int type) { _brushType = type; }
    int getBrushType() const { return _brushType; }
    void setBrushScale(float scale) { _brushScale = scale; }
    float getBrushScale() const { return _brushScale; }
    // 0..255, multiplies the brush alpha (default 255).
    void setBrushOpacity(uint8_t opacity) { _brushOpacity = opacity; }
    uint8_t getBrushOpacity() const { return _brushOpacity; }

    // One stamp at a world point.
    virtual void paint(const eng::Point& worldPoint);
    // Stamps every 2 points along the segment between two world points, both ends included.
    virtual void paint(const eng::Point& fromWorld, const eng::Point& toWorld);
    // A world point in canvas pixels (origin at the canvas's lower-left corner, y up).
    eng::Point worldToCanvas(const eng::Point& worldPoint) const;

    // Makes the canvas transparent again.
    void resetCanvas();
    // Paints the whole target onto the canvas (within the pattern for a pattern node).
    void fillWithTarget();

    // Stamps drawn so far (not counting those that had nothing to draw with).
    uint64_t stampCount() const { return _stamps; }

    const char* typeName() const override { return "ScribbleNode"; }

protected:
    ScribbleNode() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // What restricts the stamps; the plain node has no restriction.
    struct PatternTest {
        bool enabled = false;
        bool blocksAll = false;    // a pattern node without a loaded pattern paints nothing
        unsigned texture = 0;      // straight-alpha RGBA, top row first, nearest
        eng::Size size;            // texels
        eng::Point origin;         // canvas pixel of the pattern's lower-left corner
        float r = 0.f, g = 0.f, b = 0.f;
        float tolerance = 0.f;
    };
    virtual PatternTest patternTest() { return {}; }

    // Draws stamps at canvas points (each with the full brush quad, or the whole canvas when
    // fullCanvas is set). Several stamps are drawn as one stroke: their coverage goes into the mask,
    // which is then composited once.
    void drawStamps(const eng::Point* canvasPoints, size_t count, bool fullCanvas);
    // The mask's GL texture, made when missing; 0 without a context.
    unsigned prepareMask();

    eng::RenderTexture* _canvas = nullptr;
    eng::RefPtr<eng::RenderTexture> _mask;  // a stroke's coverage, canvas-sized
    eng::Size _canvasSize;
    eng::Sprite* _target = nullptr;
    eng::Sprite* _brush = nullptr;
    int _brushType = kBrushTarget;
    float _brushScale = 1.f;
    uint8_t _brushOpacity = 255;
    uint64_t _stamps = 0;
    bool _loggedNoBrush = false;
};

class ScribblePatternNode : public ScribbleNode {
public:
    static constexpr float kDefaultTolerance = 1.f / 255.f;

    static ScribblePatternNode* create(const eng::Size& size);
    static ScribblePatternNode* create(int width, int height) {
        return create(eng::Size(static_cast<float>(width), static_cast<float>(height)));
    }
    ~ScribblePatternNode() override;

    // The pattern picture, centred on the canvas, read now. A picture that does not load is
    // logged; stamps then paint nothing until a pattern loads.
    bool setPattern(const std::string& path);
    bool hasPattern() const { return _hasPattern; }
    // The colour stamps are restricted to (straight colour, 0..1; alpha is not compared).
    void setPatternColor(float r, float g, float b, float a = 1.f);
    void setPatternColor(const eng::Color4B& color);
    eng::Color4F getPatternColor() const { return _patternColor; }
    // Largest difference per channel (R, G, B) that still matches; default 1/255.
    void setTolerance(float tolerance) { _tolerance = tolerance; }
    float getTolerance() const { return _tolerance; }

    const char* typeName() const override { return "ScribblePatternNode"; }

protected:
    ScribblePatternNode() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    PatternTest patternTest() override;
    void releasePatternTexture();

    bool _hasPattern = false;
    int _patternW = 0, _patternH = 0;
    std::vector<uint8_t> _patternPixels;  // straight RGBA, top row first
    unsigned _patternTexture = 0;
    unsigned _patternGeneration = 0;
    eng::Color4F _patternColor{0.f, 0.f, 0.f, 1.f};
    float _tolerance = kDefaultTolerance;
};
