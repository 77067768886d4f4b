// The render view: the window's frame in pixels and how the design canvas fits it.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class View : public Ref {
public:
    // A view named `name` (the window title), with a 640 x 960 px frame until the host sets one.
    static View* create(const std::string& name);

    const std::string& getName() const { return _name; }

    // The frame (drawable) size in pixels. Re-applies the design fit when one is set; the window
    // then fills the whole frame.
    void setFrameSize(const Size& px);
    const Size& getFrameSize() const { return _frameSize; }

    // The frame changed size under content already laid out (a window resized or maximised): the
    // window keeps its size in points, so everything placed keeps its place, and is fitted whole
    // into the new frame, centred; the rest of the frame shows nothing. Sizes <= 0 log and are
    // ignored.
    void resizeFrame(const Size& px);
    // Where the window lands in the frame, in pixels (origin bottom-left).
    const Rect& getViewport() const { return _viewport; }

    // Fits the design canvas: s = min(Pw / w, Ph / h), window = (Pw / s, Ph / s), visible origin (0, 0),
    // visible size = window. Before it, one point is one pixel. Sizes <= 0 log and are ignored.
    void setDesignResolutionSize(float width, float height);
    bool hasDesignResolution() const { return _hasDesign; }
    const Size& getDesignResolutionSize() const { return _designSize; }
    // Pixels per point.
    float getScale() const { return _scale; }

    // In points.
    const Size& getWindowSize() const { return _windowSize; }
    const Point& getVisibleOrigin() const { return _visibleOrigin; }
    const Size& getVisibleSize() const { return _visibleSize; }

    // For tests: set each independently (the next setFrameSize or setDesignResolutionSize recomputes
    // them from the fit).
    void setWindowSize(const Size& points) { _windowSize = points; }
    void setVisibleOrigin(const Point& points) { _visibleOrigin = points; }
    void setVisibleSize(const Size& points) { _visibleSize = points; }
    void setScale(float pixelsPerPoint) { _scale = pixelsPerPoint; }

    // Points to frame pixels (origin bottom-left), through the viewport.
    Point pointToPixel(const Point& p) const { return p * _scale + _viewport.origin; }
    Point pixelToPoint(const Point& px) const {
        return _scale > 0.f ? (px - _viewport.origin) / _scale : px - _viewport.origin;
    }

    bool init(const std::string& name);

private:
    View() = default;
    void applyFit();
    static bool validSize(const Size& px, const char* what);

    std::string _name;
    Size _frameSize{640.f, 960.f};
    bool _hasDesign = false;
    Size _designSize;
    float _scale = 1.f;
    Size _windowSize{640.f, 960.f};
    Point _visibleOrigin;
    Size _visibleSize{640.f, 960.f};
    Rect _viewport{0.f, 0.f, 640.f, 960.f};
};

}  // namespace eng
