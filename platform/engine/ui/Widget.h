// The base of the UI widgets: a node with a size, a colour, touch switches and touch callbacks.
//
// A touchable widget registers its own swallowing one-by-one listener at scene-graph priority.
// It claims a touch only when all of these hold at began:
//   1. it is touchable and enabled;
//   2. it and every ancestor are visible;
//   3. every widget ancestor is enabled (a disabled scroll view silences its items);
//   4. the point lies in Rect(0, 0, stored size) in its own space (a singular chain misses);
//   5. the point lies inside every clipping widget ancestor (scrolled-out items take no tap).
// Opacity plays no part. Events: BEGAN on the claim, MOVED while it moves, ENDED only when the
// finger lifts inside, CANCELED when it lifts outside or the touch is cancelled or taken over.
//
// With propagation on, the widget's touch events also go to its nearest scroll container ancestor
// (scroll view, list view, page view), which may take the touch over: the widget then gets
// CANCELED at once and the rest of the touch belongs to the container.
//
// A widget's displayed opacity and colour cascade to its child widgets (not to other child nodes)
// and apply to its own pictures, which are drawn by the widget and are not children.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventListener.h"
#include "engine/node/Node.h"

namespace eng {
class Renderer;
}  // namespace eng

namespace eng::ui {

class Widget;

namespace detail {
// Runs init(args...) on a new object: autoreleased on success, deleted (null) on failure.
template <class T, class... Args>
T* initOrDelete(T* obj, Args&&... args) {
    if (obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// The rule by which a scrolling container (scroll view, page view) takes over the touch of a widget
// inside it: once the finger has moved more than `distance` from where the touch began, measured in
// the container's space by `along` (the scroll axis), the touch becomes the container's and the
// widget's is cancelled. Answers whether the container has the touch now; `takenOver` remembers it
// for the rest of the touch.
bool takeOverTouch(Widget* container, Touch* touch, Widget* sender, float distance, bool& takenOver,
                   const std::function<float(const Point& moved)>& along);
}  // namespace detail

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Widget : public Node {
public:
    using TouchEventType = ::eng::ui::TouchEventType;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    ~Widget() override;
    bool init() override;

    bool isWidget() const override { return true; }
    const char* typeName() const override { return "Widget"; }

    // ---- switches ----
    // Registers (or removes) the widget's own touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setTouchable(bool enabled) { setTouchEnabled(enabled); }
    bool isTouchable() const { return _touchEnabled; }
    // A disabled widget claims no touch, and neither do its descendant widgets.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Only the look: a widget that is not bright still takes touches.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setSwallow(bool swallow) { setSwallowTouches(swallow); }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void setPropagate(bool propagate) { setPropagateTouchEvents(propagate); }

    // ---- callbacks ----
    // One touch callback; a new one replaces the old.
    void addTouchEventListener(TouchCallback callback) { _touchCallback = std::move(callback); }
    void onTouch(TouchCallback callback) { addTouchEventListener(std::move(callback)); }
    // Called after ENDED (a release inside).
    void addClickEventListener(ClickCallback callback) { _clickCallback = std::move(callback); }

    // ---- size ----
    void setSize(const Size& size) { setContentSize(size); }
    Size getSize() const { return getStoredContentSize(); }

    // ---- hit tests (world points) ----
    // Rule 4: inside Rect(0, 0, stored size) in this widget's space.
    virtual bool hitTest(const Point& worldPoint) const;
    // Rule 5: inside every clipping widget ancestor.
    bool isClippingParentContainsPoint(const Point& worldPoint) const;
    // Rule 2: this node and every ancestor visible.
    bool isAncestorsVisible() const;
    // Rule 3: every widget ancestor enabled.
    bool isAncestorsEnabled() const;
    // All five rules.
    bool canClaimTouchAt(const Point& worldPoint) const;
    // Clipping widgets (layouts with clipping on) limit the hits of their descendants.
    virtual bool isClippingWidget() const { return false; }

    // ---- touch handling (the own listener calls these; callers may too) ----
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Scroll containers receive the propagated touch events of the widgets inside them.
    virtual bool isScrollContainer() const { return false; }
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // The nearest ancestor that is a scroll container, or null.
    Widget* getScrollContainerAncestor() const;
    // Ends the widget's part in the current touch as cancelled (a container took it over).
    void cancelTouch();
    // True between a claim and its end, unless the touch was taken over.
    bool isTrackingTouch() const { return _tracking; }

    const Point& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Point& getTouchMovePosition() const { return _touchMovePosition; }
    const Point& getTouchEndPosition() const { return _touchEndPosition; }

    // The nearest widget ancestor (through plain nodes), or null.
    Widget* getWidgetParent() const;

    // ---- cloning ----
    // A new autoreleased widget of the same kind with the same properties and cloned child widgets.
    Widget* clone();
    // Copies the widget properties of model, then its cloned children, then the special properties.
    void copyProperties(Widget* model);

    void onExit() override;

protected:
    Widget();

    virtual Widget* createCloneInstance();
    virtual void copyClonedChildren(Widget* model);
    virtual void copySpecialProperties(Widget* model);

    // The look follows the highlight, bright and enabled flags.
    virtual void onPressStateChanged() {}
    // Draws one of the widget's own pictures (not a child) with the widget's displayed opacity
    // and colour.
    void drawProtectedNode(Node* node, Renderer* renderer, const AffineTransform& transform);
    void fireTouchEvent(TouchEventType type);
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    void registerTouchListener();
    void unregisterTouchListener();

    bool _touchEnabled = false;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _tracking = false;

    RefPtr<EventListenerTouchOneByOne> _touchListener;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;

    Point _touchBeganPosition;
    Point _touchMovePosition;
    Point _touchEndPosition;
};

}  // namespace eng::ui
