#include "engine/node/View.h"

#include <algorithm>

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

void View::setFrameSize(const Size& px) {
    if (!(px.width > 0.f) || !(px.height > 0.f)) {
        log("View: bad frame size %g x %g ignored", static_cast<double>(px.width),
            static_cast<double>(px.height));
        return;
    }
    _frameSize = px;
    applyFit();
}

void View::setDesignResolutionSize(float width, float height) {
    if (!(width > 0.f) || !(height > 0.f)) {
        log("View: bad design resolution %g x %g ignored", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    _designSize = Size(width, height);
    _hasDesign = true;
    applyFit();
}

void View::applyFit() {
    if (_hasDesign)
        _scale = std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
    else
        _scale = 1.f;
    _windowSize = Size(_frameSize.width / _scale, _frameSize.height / _scale);
    _visibleOrigin = Point();
    _visibleSize = _windowSize;
}

}  // namespace eng
