// A small free-drawing pad: a transparent canvas on which the finger draws with a brush picture
// tinted in the draw colour. It claims every touch that begins while it is enabled (it makes no hit
// test, and does not swallow), reports each touch to scribbleTouchCall, and while drawing is on
// paints a stroke along every move: a stamp every 2 points, the end point left to the next move.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/node/Node.h"

namespace eng {
class EventListenerTouchOneByOne;
class RenderTexture;
class Sprite;
class Texture;
class Touch;
}  // namespace eng

class ScribbleSauce : public eng::Node {
public:
    enum touchType {
        kTouchBegan = 0,
        kTouchMoved = 1,
        kTouchEnded = 2,
        kTouchCancelled = 3,
    };
    // The canvas, its full path in the writable folder, and whether the file was written.
    using SaveCallback = std::function<void(eng::RenderTexture*, const std::string& fullPath, bool saved)>;

    static constexpr float kStrokeStep = 2.0f;

    static ScribbleSauce* create(const eng::Size& size);
    ~ScribbleSauce() override;
    using eng::Node::init;
    bool init(const eng::Size& size);

    virtual eng::Color3B getDrawColor() const { return _drawColor; }
    virtual void setDrawColor(const eng::Color3B& color) { _drawColor = color; }
    virtual float getBrushScale() const { return _brushScale; }
    virtual void setBrushScale(float scale) { _brushScale = scale; }
    virtual bool getEnabel() const { return _enabled; }
    virtual void setEnabel(bool enabled) { _enabled = enabled; }
    virtual bool getTouchBeginEnable() const { return _touchBeginEnable; }
    virtual void setTouchBeginEnable(bool enable) { _touchBeginEnable = enable; }

    void setBrush(eng::Texture* texture);
    void setBrush(eng::Sprite* sprite);
    eng::Texture* getBrush() const { return _brush.get(); }
    void setDrawing(bool drawing) { _drawing = drawing; }
    bool isDrawing() const { return _drawing; }

    // One stamp, unscaled, at a world point; nothing without a canvas or a brush.
    void paint(const eng::Point& worldPoint);
    // Clears the canvas to transparent black.
    void reset();
    // Writes the canvas as a PNG with alpha under the name in the writable folder once the current
    // frame is drawn, then calls back with the outcome; a failed write is logged and reported.
    void saveScribble(const std::string& fileName, SaveCallback callback);
    // The stroke points from `from` towards `to`: every `step` points from `from`, `to` itself left
    // out; none for a move shorter than 1 point.
    std::vector<eng::Point> interpolate(const eng::Point& from, const eng::Point& to, float step) const;

    eng::RenderTexture* getCanvas() const { return _canvas; }
    eng::Size getCanvasSize() const { return _canvasSize; }

    std::function<void(eng::Touch*, touchType)> scribbleTouchCall;

protected:
    ScribbleSauce() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // A sprite of the brush in the draw colour.
    eng::Sprite* makeStamp() const;
    // Draws the stamp at each world point into the canvas, flushing after each.
    void drawStamp(eng::Sprite* stamp, const eng::Point& worldPoint);
    void stroke(const eng::Point& fromWorld, const eng::Point& toWorld);
    void report(eng::Touch* touch, touchType type);

    eng::Color3B _drawColor{255, 255, 255};
    float _brushScale = 1.f;
    bool _enabled = true;
    bool _touchBeginEnable = false;
    eng::Size _canvasSize;
    eng::RenderTexture* _canvas = nullptr;  // retained
    eng::RefPtr<eng::Texture> _brush;
    bool _drawing = false;
};
