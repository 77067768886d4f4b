// A window onto a larger inner container that the finger drags along the view's direction.
//
// - The view's size is the window; the content is clipped to it. Children added to the view go
//   into the inner container (anchor (0, 0)), whose size is exactly what was set, never enlarged.
// - The container's position is read live: actions may move it and the next drag starts there.
//   The range per axis is [min(0, view - inner), 0]; nothing clamps the container until the
//   view's own drag, inertia or bounce moves it.
// - Bounce: a drag beyond the range moves at half rate, and the container is back in range 0.3 s
//   after the release (cubic ease-out). Without bounce a drag stops at the range's ends.
// - Inertia: the release speed (over the last 0.1 s of the touch) decays by 0.92^(60 dt) per frame
//   and stops below 10 points a second.
// - A touch claimed by a widget inside the view is taken over once it moves more than 10 points
//   from its start along the view's axis (Euclidean for both axes): the widget gets CANCELED at
//   once and the rest of the touch drags the view.
// - Auto-scroll (jumpTo*, scrollTo*): pos = start + (end - start) e(u), e(u) = 1 - (1 - u)^3 when
//   attenuated, else u; it runs even while the view is disabled.
// - ContainerMoved is raised whenever the view itself moves the container (drag, inertia, bounce,
//   jump, scroll-to), never for actions run on the container.
// - setTouchEnabled(false) stops the dragging but keeps the children touchable; setEnabled(false)
//   stops it and silences every descendant widget.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace eng::ui {

enum class ScrollEvent {
    ScrollToTop,
    ScrollToBottom,
    ScrollToLeft,
    ScrollToRight,
    Scrolling,
    BounceTop,
    BounceBottom,
    BounceLeft,
    BounceRight,
    ContainerMoved,
    AutoscrollEnded,
};

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    using EventType = ScrollEvent;
    using ScrollCallback = std::function<void(Ref* sender, ScrollEvent event)>;

    static constexpr float kTakeoverDistance = 10.f;
    static constexpr float kBounceBackSeconds = 0.3f;
    static constexpr float kInertiaStopSpeed = 10.f;
    static constexpr float kInertiaDecayPerFrame = 0.92f;
    static constexpr double kReleaseSpeedWindow = 0.1;

    static ScrollView* create();
    ~ScrollView() override;
    bool init() override;
    const char* typeName() const override { return "ScrollView"; }

    // ---- direction and container ----
    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _inner.get(); }
    Layout* inner() const { return _inner.get(); }
    // Exactly this size (a view whose container was never sized gives it the view's size).
    virtual void setInnerContainerSize(const Size& size);
    void setInnerSize(const Size& size) { setInnerContainerSize(size); }
    Size getInnerContainerSize() const;
    // Moves the container as the view's own move (raises ContainerMoved when it changes).
    void setInnerContainerPosition(const Point& position);
    Point getInnerContainerPosition() const;
    // The container positions of the range: lowest and highest per axis.
    Point getMinContainerPosition() const;
    Point getMaxContainerPosition() const;

    // ---- motion switches ----
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    void setBounce(bool enabled) { setBounceEnabled(enabled); }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    void setInertia(bool enabled) { setInertiaScrollEnabled(enabled); }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    // Process-wide switch (tests make drags deterministic with it); on by default and after a reset.
    static void setInertiaAllowed(bool allowed);
    static bool isInertiaAllowed();
    // No scroll bar is drawn; the switch is kept for callers.
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    void setScrollBarShown(bool shown) { setScrollBarEnabled(shown); }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }

    // ---- auto-scroll ----
    void jumpToLeft();
    void jumpToRight();
    void jumpToTop();
    void jumpToBottom();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPosition(const Point& containerPosition);
    // A time of 0 (or less) jumps.
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToPosition(const Point& containerPosition, float time, bool attenuated);
    // Stops auto-scroll, bounce and inertia where they are.
    void stopScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    bool isInertiaScrolling() const { return _inertiaScrolling; }
    bool isDragging() const { return _pressed && _dragged; }

    // ---- events ----
    void addEventListener(ScrollCallback callback) { _scrollCallback = std::move(callback); }
    void onScroll(ScrollCallback callback) { addEventListener(std::move(callback)); }

    // ---- children go into the inner container ----
    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeAllChildren() override { removeAllChildrenWithCleanup(true); }
    // The inner container's children (direct children of the container only).
    const std::vector<Node*>& getChildren() const { return _inner->getChildren(); }
    size_t getChildrenCount() const { return _inner->getChildrenCount(); }
    Node* getChildByTag(int tag) const { return _inner->getChildByTag(tag); }
    Node* getChildByName(const std::string& name) const { return _inner->getChildByName(name); }

    void setContentSize(const Size& size) override;

    // ---- touch (public: adapters hand their touches to the view) ----
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool isScrollContainer() const override { return true; }
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollView() = default;

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    // The container range: lo and hi per axis (lo <= hi).
    virtual void scrollRange(Point& lo, Point& hi) const;

    bool scrollsX() const { return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH; }
    bool scrollsY() const { return _direction == Direction::VERTICAL || _direction == Direction::BOTH; }
    Point clampToRange(const Point& p) const;
    bool isOutOfRange() const;
    // Moves the container as the view's own move and raises the events.
    void moveContainerTo(const Point& p);
    void startAutoScroll(const Point& target, float time, bool attenuated);
    void startBounceBackIfNeeded();
    void fireScrollEvent(ScrollEvent event);
    void recordSample(const Point& localFinger);
    Point releaseVelocity() const;

    Widget* createCloneInstance() override;
    void copyClonedChildren(Widget* model) override;
    void copySpecialProperties(Widget* model) override;

    RefPtr<Layout> _inner;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;
    bool _scrollBarEnabled = true;
    ScrollCallback _scrollCallback;

    // touch
    bool _pressed = false;
    bool _dragged = false;      // the view moved the container in this touch
    bool _interrupted = false;  // the press stopped a motion
    bool _takenOver = false;    // a child's touch became the view's
    struct Sample {
        double time;
        Point finger;
    };
    std::vector<Sample> _samples;

    // auto-scroll and bounce
    bool _autoScrolling = false;
    Point _autoStart, _autoEnd;
    float _autoDuration = 0.f;
    double _autoElapsed = 0.0;
    bool _autoAttenuated = false;
    uint64_t _motionStartFrame = 0;

    // inertia
    bool _inertiaScrolling = false;
    Point _velocity;
};

}  // namespace eng::ui
