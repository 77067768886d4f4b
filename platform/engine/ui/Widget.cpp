/*
 * Turns raw one-by-one touches into widget events, answers the hit tests behind them, and clones
 * widgets with their child widgets. A claim at began sets _tracking, and the later handlers fire
 * events only while it holds. With propagation on, each handler first offers the event to the
 * scroll container, which may call cancelTouch, so _tracking is read again afterwards. Callbacks
 * can release the widget, which is why the handlers hold a reference to it.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"

namespace eng::ui {

namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

Widget::Widget() = default;

// The listener's lambdas hold a bare this, so the listener must leave the dispatcher before the
// widget is gone.
Widget::~Widget() { unregisterTouchListener(); }

Widget* Widget::create() { return detail::initOrDelete(new Widget()); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

// ---------------------------------------------------------------- switches

void Widget::registerTouchListener() {
    if (!_touchListener) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    _touchListener->setSwallowTouches(_swallowTouches);
    if (!_touchListener->isRegistered()) dispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void Widget::unregisterTouchListener() {
    if (_touchListener && _touchListener->isRegistered()) dispatcher()->removeEventListener(_touchListener.get());
}

void Widget::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    if (enabled) {
        registerTouchListener();
    } else {
        unregisterTouchListener();
        // Switching off in mid-touch ends the press quietly: the look is reset, but no CANCELED is
        // fired.
        if (_tracking || _highlighted) {
            _tracking = false;
            setHighlighted(false);
        }
    }
}

void Widget::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Written directly so that one onPressStateChanged call covers both changes. _tracking stays
    // set: a release after disabling gives CANCELED, because onTouchEnded checks _enabled again.
    if (!enabled) _highlighted = false;
    onPressStateChanged();
}

void Widget::setBright(bool bright) {
    if (_bright == bright) return;
    _bright = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// ---------------------------------------------------------------- hit tests

bool Widget::hitTest(const Point& worldPoint) const {
    Point local = convertToNodeSpace(worldPoint);
    return Rect(Point(), getStoredContentSize()).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Point& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isWidget()) continue;
        auto* w = static_cast<Widget*>(n);
        if (w->isClippingWidget() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isAncestorsEnabled() const {
    // Starts at the parent, unlike isAncestorsVisible; callers test the widget's own _enabled
    // themselves.
    for (Node* n = getParent(); n; n = n->getParent())
        if (n->isWidget() && !static_cast<Widget*>(n)->isEnabled()) return false;
    return true;
}

bool Widget::canClaimTouchAt(const Point& worldPoint) const {
    return _touchEnabled && _enabled && isAncestorsVisible() && isAncestorsEnabled() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (n->isWidget()) return static_cast<Widget*>(n);
    return nullptr;
}

Widget* Widget::getScrollContainerAncestor() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (n->isWidget() && static_cast<Widget*>(n)->isScrollContainer()) return static_cast<Widget*>(n);
    return nullptr;
}

// ---------------------------------------------------------------- touches

void Widget::fireTouchEvent(TouchEventType type) {
    if (_touchCallback) {
        TouchCallback cb = _touchCallback;  // the callback may replace itself
        cb(this, type);
    }
    // Read after the touch callback has run, so a click callback set or cleared there already
    // counts for this release.
    if (type == TouchEventType::ENDED && _clickCallback) {
        ClickCallback cb = _clickCallback;
        cb(this);
    }
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    // A container's own touches stay its own.
    if (!_propagateTouchEvents || isScrollContainer()) return;
    if (Widget* container = getScrollContainerAncestor()) {
        // The call can lead to callbacks that remove the container, so it is held until the call
        // returns.
        RefPtr<Widget> keep(container);
        container->interceptTouchEvent(type, this, touch);
    }
}

void Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) {}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    _tracking = false;
    Point p = touch->getLocation();
    if (!canClaimTouchAt(p)) return false;
    RefPtr<Widget> keep(this);
    _touchBeganPosition = _touchMovePosition = p;
    // Set before propagating, because cancelTouch does nothing unless the flag is set.
    _tracking = true;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    if (_tracking) fireTouchEvent(TouchEventType::BEGAN);
    // True even if the container took the touch at BEGAN: later moves and the end reach the
    // container through this widget's handlers.
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    Point p = touch->getLocation();
    _touchMovePosition = p;
    // The highlight follows the finger: sliding off clears it and sliding back restores it. After
    // a take-over it stays off.
    if (_tracking) setHighlighted(hitTest(p) && isClippingParentContainsPoint(p));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    if (_tracking) fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    Point p = touch->getLocation();
    _touchEndPosition = p;
    // Sent before the _tracking test, so a container that took the touch over still learns of its
    // end.
    propagateTouchEvent(TouchEventType::ENDED, touch);
    if (!_tracking) return;
    // Cleared before the callbacks, so a cancelTouch from inside them does nothing and the touch
    // gets a single closing event.
    _tracking = false;
    bool inside = _enabled && isAncestorsEnabled() && isAncestorsVisible() && hitTest(p) &&
                  isClippingParentContainsPoint(p);
    setHighlighted(false);
    fireTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    if (!_tracking) return;
    _tracking = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

// Called by detail::takeOverTouch while the sender is still propagating. It sends nothing to the
// container, and a second call has no effect.
void Widget::cancelTouch() {
    if (!_tracking) return;
    RefPtr<Widget> keep(this);
    _tracking = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::onExit() {
    Node::onExit();
    // A widget leaving the stage drops its part in a touch; the dispatcher sends it nothing more.
    _tracking = false;
    if (_highlighted) setHighlighted(false);
}

// ---------------------------------------------------------------- drawing

void Widget::drawProtectedNode(Node* node, Renderer* renderer, const AffineTransform& transform) {
    if (!node) return;
    // Overwritten at each draw, so an opacity or colour set on the picture itself does not last.
    node->setOpacity(getDisplayedOpacity());
    node->setColor(getDisplayedColor());
    node->visit(renderer, transform);
}

// ---------------------------------------------------------------- cloning

Widget* Widget::createCloneInstance() { return Widget::create(); }

Widget* Widget::clone() {
    Widget* w = createCloneInstance();
    if (w) w->copyProperties(this);
    return w;
}

void Widget::copyProperties(Widget* model) {
    if (!model) return;
    setVisible(model->isVisible());
    setBright(model->isBright());
    // Goes through the setter so that the copy registers its own listener instead of sharing the
    // model's.
    setTouchEnabled(model->isTouchEnabled());
    setEnabled(model->isEnabled());
    setSwallowTouches(model->isSwallowTouches());
    setPropagateTouchEvents(model->isPropagateTouchEvents());
    setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setAnchorPoint(model->getAnchorPoint());
    setContentSize(model->getStoredContentSize());
    setPosition(model->getPosition());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setSkewX(model->getSkewX());
    setSkewY(model->getSkewY());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    // The function objects are copied with whatever they captured, but the sender they are given
    // is then the clone.
    _touchCallback = model->_touchCallback;
    _clickCallback = model->_clickCallback;
    // Children come before the special properties, so a copySpecialProperties override can already
    // look up the cloned children.
    copyClonedChildren(model);
    copySpecialProperties(model);
}

void Widget::copyClonedChildren(Widget* model) {
    // The qualified call bypasses a subclass's own getChildren. The list is copied, so changes to
    // it during cloning do not disturb the loop.
    std::vector<Node*> children = model->Node::getChildren();
    for (Node* child : children) {
        if (!child->isWidget()) continue;
        if (Widget* copy = static_cast<Widget*>(child)->clone()) addChild(copy, child->getLocalZOrder());
    }
}

void Widget::copySpecialProperties(Widget*) {}

bool detail::takeOverTouch(Widget* container, Touch* touch, Widget* sender, float distance, bool& takenOver,
                           const std::function<float(const Point& moved)>& along) {
    if (takenOver) return true;
    // Both points are converted before subtracting, so the distance is in the container's units:
    // in a container scaled by 2, a world move of 20 counts as 10.
    const Point moved =
        container->convertToNodeSpace(touch->getLocation()) - container->convertToNodeSpace(touch->getStartLocation());
    // With distance 10, a move of exactly 10 is still the widget's. The negated form also refuses
    // NaN.
    if (!(along(moved) > distance)) return false;
    takenOver = true;
    if (sender) sender->cancelTouch();
    return true;
}

}  // namespace eng::ui
