/*
 * Works out how points map to frame pixels. applyFit derives the window from the frame and covers
 * it entirely, while resizeFrame keeps the window's points and centres them, until the next
 * setFrameSize or setDesignResolutionSize fits afresh.
 */
#include "engine/node/View.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

View* View::create(const std::string& name) {
    View* v = new View();
    if (v->init(name)) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool View::init(const std::string& name) {
    _name = name;
    applyFit();
    return true;
}

bool View::validSize(const Size& px, const char* what) {
    if (px.width > 0.f && px.height > 0.f) return true;
    log("View: bad %s %g x %g ignored", what, static_cast<double>(px.width), static_cast<double>(px.height));
    return false;
}

void View::setFrameSize(const Size& px) {
    if (!validSize(px, "frame size")) return;
    _frameSize = px;
    applyFit();
}

void View::resizeFrame(const Size& px) {
    if (!validSize(px, "frame size")) return;
    _frameSize = px;
    // Without a usable window size the division below has no meaning, so the view falls back to a
    // full fit. The negated test also catches NaN.
    if (!(_windowSize.width > 0.f) || !(_windowSize.height > 0.f)) {
        applyFit();
        return;
    }
    // A 320 x 480 window in a 1000 x 960 frame gives min(3.125, 2) = 2, so it covers 640 x 960
    // pixels starting at x = 180.
    _scale = std::min(px.width / _windowSize.width, px.height / _windowSize.height);
    const Size fitted(_windowSize.width * _scale, _windowSize.height * _scale);
    // Whole pixels, so that the window's edges stay sharp.
    _viewport = Rect(std::round((px.width - fitted.width) / 2.f), std::round((px.height - fitted.height) / 2.f),
                     fitted.width, fitted.height);
}

void View::setDesignResolutionSize(float width, float height) {
    if (!validSize(Size(width, height), "design resolution")) return;
    _designSize = Size(width, height);
    _hasDesign = true;
    applyFit();
}

void View::applyFit() {
    if (_hasDesign)
        _scale = std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
    else
        _scale = 1.f;
    // At least one side equals the design and the other may grow: a 320 x 480 design in a 640 x
    // 1136 frame has scale 2 and window 320 x 568.
    _windowSize = Size(_frameSize.width / _scale, _frameSize.height / _scale);
    _visibleOrigin = Point();
    _visibleSize = _windowSize;
    _viewport = Rect(Point(), _frameSize);
}

}  // namespace eng
