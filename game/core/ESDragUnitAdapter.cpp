/*
 * Makes picture units and sorts each touch on them into a drag or a scroll of the list. getUnit()
 * attaches a clone of one prototype listener to each unit, so the handlers of all units work on
 * the same adapter state. onTouchBegan() claims the touch and clears that state, onTouchMoved()
 * settles once which kind it is, and the end and cancel handlers report and go back to idle.
 */
#include "core/ESDragUnitAdapter.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

ESDragUnitAdapter* ESDragUnitAdapter::create(const std::string& pathFormat, int startIndex, int endIndex) {
    return createAndInit<ESDragUnitAdapter>(pathFormat, startIndex, endIndex);
}

ESDragUnitAdapter::~ESDragUnitAdapter() = default;

ui::Widget* ESDragUnitAdapter::getUnit(int index) {
    ui::ImageView* unit = ui::ImageView::create(getUnitPath(index));
    unit->setTag(index);
    initListener();
    // The unit keeps its adapter alive for as long as its listener may call it.
    unit->setUserObject(this);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener->clone(),
                                                                                         unit);
    return unit;
}

void ESDragUnitAdapter::initListener() {
    if (_touchListener) return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    // The handlers capture a plain pointer: a counted one would make the adapter own itself
    // through _touchListener, and it would never be freed.
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnd(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
}

void ESDragUnitAdapter::fire(const DragCallback& call, ui::Widget* unit, Touch* touch) {
    if (!call) return;
    // The copy keeps the function alive while it runs, even if the screen replaces or clears that
    // callback from inside it.
    DragCallback copy = call;
    copy(unit, touch);
}

void ESDragUnitAdapter::resetTouchState() {
    _isDragging = false;
    _canStartDrag = true;
    _moveDisX = 0.f;
    _moveDisY = 0.f;
}

ui::Widget* ESDragUnitAdapter::unitOf(Event* event) {
    return dynamic_cast<ui::Widget*>(event ? event->getCurrentTarget() : nullptr);
}

bool ESDragUnitAdapter::onTouchBegan(Touch* touch, Event* event) {
    ui::Widget* unit = unitOf(event);
    if (!unit || !_scrollView || !_scrollView->isEnabled()) return false;
    // Testing in the unit's own space lets a fixed rectangle from (0, 0) work wherever the list
    // has scrolled.
    const Point local = unit->convertToNodeSpace(touch->getLocation());
    const Size size = unit->getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    resetTouchState();
    // A callback may remove units and with them the last references to this adapter; this one
    // holds it until the method returns.
    RefPtr<ESDragUnitAdapter> keep(this);
    _scrollView->onTouchBegan(touch, event);
    fire(dragBeganCall, unit, touch);
    return true;
}

void ESDragUnitAdapter::onTouchMoved(Touch* touch, Event* event) {
    if (!_scrollView) return;
    RefPtr<ESDragUnitAdapter> keep(this);
    ui::Widget* unit = unitOf(event);
    const Point start = touch->getStartLocation();
    const Point now = touch->getLocation();
    const float dx = now.x - start.x;
    const float dy = now.y - start.y;
    // A purely vertical move has no finite slope, so it becomes plus or minus infinity and passes
    // the drag test in either direction.
    float slope = 0.f;
    if (dx != 0.f) {
        slope = dy / dx;
    } else if (dy != 0.f) {
        slope = std::copysign(std::numeric_limits<float>::infinity(), dy);
    }
    const Point delta = touch->getDelta();
    _moveDisX += delta.x;
    _moveDisY += delta.y;
    log("slope %f disX %f disY %f move (%f, %f)", slope, std::fabs(_moveDisX), std::fabs(_moveDisY), delta.x, delta.y);

    if (!_scrollView->isEnabled()) _canStartDrag = false;
    if (_isDragging) {
        fire(dragMovedCall, unit, touch);
        log("isDragging");
        return;
    }
    if (std::fabs(_moveDisX) <= kDecideDistance && std::fabs(_moveDisY) <= kDecideDistance) return;
    if (!_canStartDrag) {
        // Reached once the touch is settled as a scroll, or when the list is disabled; no drag can
        // start from it any more.
        _scrollView->onTouchMoved(touch, event);
    } else if (slope > kDragSlopeUp || slope < kDragSlopeDown) {
        log("start drag");
        // This move is not reported itself; dragMovedCall begins with the next one.
        _isDragging = true;
    } else {
        _scrollView->onTouchMoved(touch, event);
        _canStartDrag = false;
    }
}

void ESDragUnitAdapter::onTouchEnd(Touch* touch, Event* event) {
    RefPtr<ESDragUnitAdapter> keep(this);
    ui::Widget* unit = unitOf(event);
    // Runs for taps and scrolls too. The state is reset only afterwards, so the callback can still
    // ask isDragging().
    fire(dragEndedCall, unit, touch);
    if (!_isDragging && _scrollView) _scrollView->onTouchEnded(touch, event);
    resetTouchState();
}

void ESDragUnitAdapter::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ESDragUnitAdapter> keep(this);
    ui::Widget* unit = unitOf(event);
    if (_scrollView) _scrollView->onTouchCancelled(touch, event);
    // A cancelled drag ends like a released one, so the screen can put its copy away.
    if (_isDragging) fire(dragEndedCall, unit, touch);
    resetTouchState();
}
