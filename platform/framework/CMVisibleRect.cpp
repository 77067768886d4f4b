/*
 * Places things on a design canvas that is fitted to the real window. setupVisibleRect gives the
 * design size to the view and keeps a copy; the position methods combine that copy with the
 * director's current visible origin and size. Nothing computed is cached, so a position worked out
 * before a new set-up does not follow it.
 */
#include "framework/CMVisibleRect.h"

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/View.h"

using eng::Point;
using eng::Size;

namespace {

Size& designSize() {
    static Size s(640.f, 960.f);
    return s;
}

}  // namespace

void CMVisibleRect::setupVisibleRect(float designWidth, float designHeight) {
    // Written as a negated comparison so that a NaN size is refused too.
    if (!(designWidth > 0.f) || !(designHeight > 0.f)) {
        eng::log("CMVisibleRect: design size %g x %g ignored", designWidth, designHeight);
        return;
    }
    eng::View* view = eng::Director::getInstance()->getOpenGLView();
    if (!view) {
        eng::log("CMVisibleRect: no view to fit");
        return;
    }
    view->setDesignResolutionSize(designWidth, designHeight);
    // Stored only after the checks, so a refused set-up leaves the earlier design size in force.
    designSize() = Size(designWidth, designHeight);
    eng::ResetRegistry::add("CMVisibleRect", [] { CMVisibleRect::resetForTesting(); });
}

void CMVisibleRect::resetForTesting() { designSize() = Size(640.f, 960.f); }

Size CMVisibleRect::getDesignSize() { return designSize(); }

Point CMVisibleRect::getVisibleOrigin() { return eng::Director::getInstance()->getVisibleOrigin(); }

Size CMVisibleRect::getVisibleSize() { return eng::Director::getInstance()->getVisibleSize(); }

eng::Rect CMVisibleRect::getVisibleRect() { return eng::Rect(getVisibleOrigin(), getVisibleSize()); }

Point CMVisibleRect::getDesignOffset() {
    const Point o = getVisibleOrigin();
    const Size s = getVisibleSize();
    const Size d = designSize();
    // Centres the canvas in the visible area: a 640 x 960 design in a 720 x 960 area at origin (0,
    // 0) gives (40, 0).
    return Point(o.x + (s.width - d.width) / 2.f, o.y + (s.height - d.height) / 2.f);
}

Point CMVisibleRect::getCenterOfScene() {
    const Point o = getVisibleOrigin();
    const Size s = getVisibleSize();
    return Point(o.x + s.width / 2.f, o.y + s.height / 2.f);
}

Point CMVisibleRect::getPosition(float x, float y, int borderX, int borderY) {
    const Point o = getVisibleOrigin();
    const Size s = getVisibleSize();
    const Point d = getDesignOffset();
    Point p;
    // With that 720-wide area and x = 100, the design border gives 140, the left one 100 and the
    // right one 620.
    switch (borderX) {
        case kBorderLeft: p.x = o.x + x; break;
        case kBorderRight: p.x = o.x + s.width - x; break;
        default: p.x = x + d.x; break;
    }
    switch (borderY) {
        case kBorderTop: p.y = o.y + s.height - y; break;
        case kBorderBottom: p.y = o.y + y; break;
        default: p.y = y + d.y; break;
    }
    return p;
}

void CMVisibleRect::setPosition(eng::Node* node, float x, float y, int borderX, int borderY) {
    if (!node) return;
    node->setPosition(getPosition(x, y, borderX, borderY));
}
