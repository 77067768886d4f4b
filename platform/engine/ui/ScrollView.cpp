/*
 * Lets a finger drag an inner container inside a clipped view and keeps it moving after the
 * release. Press, move and release record finger samples and shift the container; the release then
 * starts inertia, a bounce back or nothing. Auto-scroll and inertia are flags that update()
 * advances once per frame, and starting or stopping a motion goes through stopScroll() so that the
 * two don't compete. These motions and the drag end in moveContainerTo(), which writes the
 * position and raises the events. Listeners run in the middle of these steps, so methods hold a
 * reference to the view and recheck flags afterwards.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ResetRegistry.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/node/Scheduler.h"

namespace eng::ui {

namespace {

// Shared by all views. It is read when a touch is released, so switching it off doesn't stop
// inertia that is already running.
bool s_inertiaAllowed = true;

uint64_t frameIndex() { return Director::getInstance()->getFrameIndex(); }
double now() { return Director::getInstance()->getTotalTime(); }

// One axis of a drag. With bounce: full rate inside [lo, hi], half rate beyond it. Without: the
// container stops at the range's end and never moves further out than it already is.
float dragAxis(float p, float d, float lo, float hi, bool bounce) {
    if (d == 0.f) return p;
    if (bounce) {
        if (d > 0.f) {
            if (p < hi) {
                // Splits a step that crosses the end: with p = -4, hi = 0 and d = 10, 4 points go
                // at full rate and the other 6 at half, giving 3. Only outward movement is halved;
                // dragging back from beyond hi takes the lower branch at full rate.
                float room = hi - p;
                if (d <= room) return p + d;
                return hi + (d - room) * 0.5f;
            }
            return p + d * 0.5f;
        }
        if (p > lo) {
            float room = lo - p;  // negative
            if (d >= room) return p + d;
            return lo + (d - room) * 0.5f;
        }
        return p + d * 0.5f;
    }
    // A container already outside the range, for example put there by an action, keeps its place
    // on an outward drag instead of snapping to the end.
    if (d > 0.f) return p >= hi ? p : std::min(p + d, hi);
    return p <= lo ? p : std::max(p + d, lo);
}

}  // namespace

ScrollView* ScrollView::create() { return detail::initOrDelete(new ScrollView()); }

ScrollView::~ScrollView() = default;

void ScrollView::setInertiaAllowed(bool allowed) {
    s_inertiaAllowed = allowed;
    // The registered function turns the switch back on, so a value set by one user doesn't outlive
    // a reset.
    ResetRegistry::add("eng::ui::ScrollView inertia switch", [] { s_inertiaAllowed = true; });
}

bool ScrollView::isInertiaAllowed() { return s_inertiaAllowed; }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _inner = Layout::create();
    if (!_inner) return false;
    _inner->setAnchorPoint(Point(0.f, 0.f));
    _inner->setPosition(Point(0.f, 0.f));
    // The qualified call is needed: this class's own addChild() forwards to _inner and would add
    // the container to itself.
    Node::addChild(_inner.get(), 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // The motion runs on the per-frame update; a removal with cleanup drops it, so enter again.
    if (!Director::getInstance()->getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
}

// ---------------------------------------------------------------- children

void ScrollView::addChild(Node* child, int localZOrder) { _inner->addChild(child, localZOrder); }

// Routes by the child's real parent. The inner container itself is refused, since the other
// methods use _inner without a null check.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (child->getParent() == _inner.get())
        _inner->removeChild(child, cleanup);
    else if (child != _inner.get())
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

// ---------------------------------------------------------------- sizes and range

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // The container follows the view's size only while its own is still the default; after that,
    // resizing the view leaves it alone. The null check covers calls made before init() has
    // created the container.
    if (_inner && _inner->getStoredContentSize() == Size()) _inner->setContentSize(size);
}

void ScrollView::setInnerContainerSize(const Size& size) { _inner->setContentSize(size); }

Size ScrollView::getInnerContainerSize() const { return _inner->getStoredContentSize(); }

Point ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::setInnerContainerPosition(const Point& position) {
    // A running motion would overwrite the new position on its next frame, so it ends first. The
    // position is not clamped to the range.
    stopScroll();
    moveContainerTo(position);
}

void ScrollView::scrollRange(Point& lo, Point& hi) const {
    Size view = getStoredContentSize();
    Size in = _inner->getStoredContentSize();
    // A view 300 wide over a container 800 wide gives lo.x = -500. If the container is only 200
    // wide, min() gives 0 and the range shrinks to a single point, which keeps lo <= hi as
    // std::clamp requires.
    lo = Point(std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height));
    hi = Point(0.f, 0.f);
}

Point ScrollView::getMinContainerPosition() const {
    Point lo, hi;
    scrollRange(lo, hi);
    return lo;
}

Point ScrollView::getMaxContainerPosition() const {
    Point lo, hi;
    scrollRange(lo, hi);
    return hi;
}

// An axis the view doesn't scroll passes through unchanged, so isOutOfRange() ignores displacement
// on it and no bounce is started for it.
Point ScrollView::clampToRange(const Point& p) const {
    Point lo, hi;
    scrollRange(lo, hi);
    Point r = p;
    if (scrollsX()) r.x = std::clamp(p.x, lo.x, hi.x);
    if (scrollsY()) r.y = std::clamp(p.y, lo.y, hi.y);
    return r;
}

bool ScrollView::isOutOfRange() const {
    Point p = _inner->getPosition();
    return clampToRange(p) != p;
}

// ---------------------------------------------------------------- moving the container

void ScrollView::fireScrollEvent(ScrollEvent event) {
    if (!_scrollCallback) return;
    // Calls a copy, so a listener that replaces itself through addEventListener() doesn't destroy
    // the function being run.
    ScrollCallback cb = _scrollCallback;
    cb(this, event);
}

void ScrollView::moveContainerTo(const Point& target) {
    Point old = _inner->getPosition();
    Point p = old;
    if (scrollsX()) p.x = target.x;
    if (scrollsY()) p.y = target.y;
    // A move that changes nothing raises no events, and a NaN or infinite target never reaches the
    // container.
    if (p == old || !p.isFinite()) return;
    // A listener may drop the last outside reference to the view; this one keeps the members valid
    // until the method returns.
    RefPtr<ScrollView> keep(this);
    _inner->setPosition(p);
    fireScrollEvent(ScrollEvent::ContainerMoved);
    fireScrollEvent(ScrollEvent::Scrolling);
    Point lo, hi;
    scrollRange(lo, hi);
    if (scrollsX()) {
        // Edge events mark an arrival: the position must equal the end exactly and must have
        // differed before, so resting at an end doesn't repeat them and a drag that jumps past it
        // raises none. When the container fits the view, lo equals hi and one arrival raises both
        // events of the axis.
        if (p.x == hi.x && old.x != hi.x) fireScrollEvent(ScrollEvent::ScrollToLeft);
        if (p.x == lo.x && old.x != lo.x) fireScrollEvent(ScrollEvent::ScrollToRight);
    }
    if (scrollsY()) {
        // The top belongs to the lowest y because y grows upward: with a view 300 high and a
        // container 800 high, y = -500 puts the container's upper edge at 300, level with the
        // view's.
        if (p.y == lo.y && old.y != lo.y) fireScrollEvent(ScrollEvent::ScrollToTop);
        if (p.y == hi.y && old.y != hi.y) fireScrollEvent(ScrollEvent::ScrollToBottom);
    }
}

void ScrollView::stopScroll() {
    _autoScrolling = false;
    _inertiaScrolling = false;
}

void ScrollView::startAutoScroll(const Point& target, float time, bool attenuated) {
    stopScroll();
    // Written as a negation so that a NaN time jumps too. A jump returns here and therefore never
    // raises AutoscrollEnded.
    if (!(time > 0.f)) {
        moveContainerTo(target);
        return;
    }
    _autoStart = _inner->getPosition();
    _autoEnd = target;
    // Pins an axis that doesn't scroll to its start, so the interpolation has no component there.
    if (!scrollsX()) _autoEnd.x = _autoStart.x;
    if (!scrollsY()) _autoEnd.y = _autoStart.y;
    _autoDuration = time;
    _autoElapsed = 0.0;
    _autoAttenuated = attenuated;
    _autoScrolling = true;
    _motionStartFrame = frameIndex();
}

void ScrollView::startBounceBackIfNeeded() {
    if (!_bounceEnabled || !isOutOfRange()) return;
    Point p = _inner->getPosition();
    Point target = clampToRange(p);
    // The motion is started before the events, so a listener can stop or replace it.
    startAutoScroll(target, kBounceBackSeconds, true);
    RefPtr<ScrollView> keep(this);
    // The events are named after the way the container travels back: at x = -520 with lo.x = -500
    // it moves right and raises BounceRight.
    if (target.x > p.x) fireScrollEvent(ScrollEvent::BounceRight);
    if (target.x < p.x) fireScrollEvent(ScrollEvent::BounceLeft);
    if (target.y > p.y) fireScrollEvent(ScrollEvent::BounceTop);
    if (target.y < p.y) fireScrollEvent(ScrollEvent::BounceBottom);
}

void ScrollView::update(float dt) {
    Layout::update(dt);
    if (!_autoScrolling && !_inertiaScrolling) return;
    // A motion started during this frame moves from the next one.
    if (frameIndex() == _motionStartFrame) return;
    RefPtr<ScrollView> keep(this);
    if (_autoScrolling) {
        _autoElapsed += dt;
        bool done = _autoElapsed >= static_cast<double>(_autoDuration) - kTimeEps;
        float u = done ? 1.f : static_cast<float>(_autoElapsed / static_cast<double>(_autoDuration));
        // The cubic ease-out covers most of the way early: at u = 0.5 it gives 1 - 0.125 = 0.875.
        float e = _autoAttenuated ? 1.f - (1.f - u) * (1.f - u) * (1.f - u) : u;
        // The last step uses the stored end instead of the interpolated value, because the edge
        // events compare positions exactly.
        Point p = done ? _autoEnd : _autoStart + (_autoEnd - _autoStart) * e;
        // Cleared before the move so that a listener can start a new auto-scroll; the check after
        // the move then sees the flag set again and doesn't report the new one as ended.
        if (done) _autoScrolling = false;
        moveContainerTo(p);
        if (done && !_autoScrolling) fireScrollEvent(ScrollEvent::AutoscrollEnded);
        return;
    }
    // Inertia: the speed decays, then moves the container for this frame.
    bool stop = false;
    Point p = _inner->getPosition();
    Point lo, hi;
    scrollRange(lo, hi);
    // The exponent makes the decay independent of frame rate: a frame of 1/60 s multiplies the
    // speed by 0.92, one of 1/30 s by 0.92 squared, about 0.846.
    _velocity *= std::pow(kInertiaDecayPerFrame, 60.f * dt);
    // The container still makes this frame's move before the inertia ends.
    if (_velocity.length() < kInertiaStopSpeed) stop = true;
    Point move = _velocity * dt;
    Point next = p;
    // Past the range's end the inertia ends: with bounce the container comes back, without it
    // stops at the end (and never goes further out than it already was).
    auto axis = [&](float pos, float d, float l, float h) {
        // An axis without motion must not set stop, or a container resting at one end would cut
        // off the inertia on the other axis.
        if (d == 0.f) return pos;
        if (_bounceEnabled) {
            float n = pos + d;
            // The overshoot is kept here so that the bounce has a distance to return over.
            // Reaching the end on one axis ends the inertia on both.
            if (n < l || n > h) stop = true;
            return n;
        }
        float n = dragAxis(pos, d, l, h, false);
        if (n <= l || n >= h) stop = true;
        return n;
    };
    if (scrollsX()) next.x = axis(p.x, move.x, lo.x, hi.x);
    if (scrollsY()) next.y = axis(p.y, move.y, lo.y, hi.y);
    moveContainerTo(next);
    // If a listener stopped the inertia or started another motion during the move, that decision
    // stands and no bounce is started over it.
    if (stop && _inertiaScrolling) {
        _inertiaScrolling = false;
        startBounceBackIfNeeded();
    }
}

// ---------------------------------------------------------------- auto-scroll

void ScrollView::jumpToPosition(const Point& p) { startAutoScroll(p, 0.f, false); }
// The single-edge jumps pass the current position on the other axis, so only the named one
// changes.
void ScrollView::jumpToLeft() { jumpToPosition(Point(getMaxContainerPosition().x, _inner->getPositionY())); }
void ScrollView::jumpToRight() { jumpToPosition(Point(getMinContainerPosition().x, _inner->getPositionY())); }
void ScrollView::jumpToTop() { jumpToPosition(Point(_inner->getPositionX(), getMinContainerPosition().y)); }
void ScrollView::jumpToBottom() { jumpToPosition(Point(_inner->getPositionX(), getMaxContainerPosition().y)); }
void ScrollView::jumpToTopLeft() { jumpToPosition(Point(getMaxContainerPosition().x, getMinContainerPosition().y)); }
// Right is the lowest x and top the lowest y, so this corner is the minimum position as it stands;
// bottom left is the maximum for the same reason.
void ScrollView::jumpToTopRight() { jumpToPosition(getMinContainerPosition()); }
void ScrollView::jumpToBottomLeft() { jumpToPosition(getMaxContainerPosition()); }
void ScrollView::jumpToBottomRight() {
    jumpToPosition(Point(getMinContainerPosition().x, getMaxContainerPosition().y));
}

void ScrollView::scrollToPosition(const Point& p, float time, bool attenuated) { startAutoScroll(p, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll(Point(getMaxContainerPosition().x, _inner->getPositionY()), time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll(Point(getMinContainerPosition().x, _inner->getPositionY()), time, attenuated);
}
void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll(Point(_inner->getPositionX(), getMinContainerPosition().y), time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(Point(_inner->getPositionX(), getMaxContainerPosition().y), time, attenuated);
}

// ---------------------------------------------------------------- touch

void ScrollView::recordSample(const Point& finger) {
    double t = now();
    _samples.push_back({t, finger});
    // Keep one sample older than the window so the window's start is known.
    while (_samples.size() > 2 && _samples[1].time <= t - kReleaseSpeedWindow) _samples.erase(_samples.begin());
}

Point ScrollView::releaseVelocity() const {
    if (_samples.size() < 2) return Point();
    const Sample& last = _samples.back();
    const Sample* first = &_samples.front();
    // Finds the oldest sample inside the window. With samples at 0.00, 0.05, 0.12 and 0.18 s the
    // window opens at 0.08, so the speed is the movement from 0.12 to 0.18 divided by 0.06.
    for (const Sample& s : _samples)
        if (s.time >= last.time - kReleaseSpeedWindow - kTimeEps) {
            first = &s;
            break;
        }
    double span = last.time - first->time;
    // Samples taken at the same time would divide by zero; they count as no speed, so no inertia
    // follows.
    if (span < 1e-6) return Point();
    Point v = (last.finger - first->finger) / static_cast<float>(span);
    if (!scrollsX()) v.x = 0.f;
    if (!scrollsY()) v.y = 0.f;
    return v;
}

void ScrollView::handlePressLogic(Touch* touch) {
    // Must be read before stopScroll() clears the flags. The release uses it to bring back a
    // container whose bounce was interrupted by a press without a drag.
    _interrupted = _autoScrolling || _inertiaScrolling;
    stopScroll();
    _pressed = true;
    _dragged = false;
    _samples.clear();
    recordSample(convertToNodeSpace(touch->getLocation()));
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!_pressed || !_enabled || !_touchEnabled) return;
    Point cur = convertToNodeSpace(touch->getLocation());
    Point prev = convertToNodeSpace(touch->getPreviousLocation());
    if (!cur.isFinite() || !prev.isFinite() || cur.x == FLT_MAX || prev.x == FLT_MAX) return;
    recordSample(cur);
    Point d = cur - prev;
    Point lo, hi;
    scrollRange(lo, hi);
    Point p = _inner->getPosition();
    Point next = p;
    if (scrollsX()) next.x = dragAxis(p.x, d.x, lo.x, hi.x, _bounceEnabled);
    if (scrollsY()) next.y = dragAxis(p.y, d.y, lo.y, hi.y, _bounceEnabled);
    // A move with no effect, such as pushing against an end without bounce, doesn't count as a
    // drag, so it alone can't lead to inertia.
    if (next == p) return;
    // Set before the move so that listeners called from it already see isDragging() as true.
    _dragged = true;
    moveContainerTo(next);
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    // A release without a press does nothing, which also makes a second release of the same touch
    // harmless.
    if (!_pressed) return;
    _pressed = false;
    Point finger = convertToNodeSpace(touch->getLocation());
    // The final sample accounts for a pause: if the finger last moved at 1.0 s and lifts at 1.5 s,
    // only this sample lies in the window, the span is zero and the container stays put.
    if (finger.isFinite() && finger.x != FLT_MAX) recordSample(finger);
    // A plain tap leaves the container where it is, even if an action had put it outside the
    // range.
    if (!_dragged && !_interrupted) return;
    // Out of range, a bounce takes the place of inertia. With bounce disabled neither starts.
    if (isOutOfRange()) {
        startBounceBackIfNeeded();
        return;
    }
    if (!_dragged || !_inertiaEnabled || !s_inertiaAllowed) return;
    Point v = releaseVelocity();
    if (v.length() < kInertiaStopSpeed) return;
    _velocity = v;
    _inertiaScrolling = true;
    _motionStartFrame = frameIndex();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    bool claimed = Widget::onTouchBegan(touch, event);
    _takenOver = false;
    // An unclaimed touch must not press the view, because that would stop a running motion and
    // discard the samples.
    if (claimed) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Widget::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Widget::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Widget::onTouchCancelled(touch, event);
    // A cancelled touch ends like a lifted one, so it can start inertia or a bounce as well.
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keep(this);
    switch (type) {
        case TouchEventType::BEGAN:
            _takenOver = false;
            // A touch that begins on a widget inside also presses the view, so it halts a running
            // motion before any takeover is decided.
            if (_touchEnabled && _enabled) handlePressLogic(touch);
            break;
        case TouchEventType::MOVED: {
            if (!_pressed || !_touchEnabled || !_enabled) return;
            const Direction dir = _direction;
            // The function passed in measures the finger's travel along the scrolling axis: a move
            // of (3, 12) counts as 12 for a vertical view and 3 for a horizontal one. With
            // direction NONE it is 0.
            if (!detail::takeOverTouch(this, touch, sender, kTakeoverDistance, _takenOver, [dir](const Point& d) {
                    return dir == Direction::BOTH         ? d.length()
                           : dir == Direction::HORIZONTAL ? std::fabs(d.x)
                           : dir == Direction::VERTICAL   ? std::fabs(d.y)
                                                          : 0.f;
                })) {
                // Until the takeover the container stays still, but the samples are kept so that
                // the release speed includes this part of the touch.
                recordSample(convertToNodeSpace(touch->getLocation()));
                return;
            }
            // Applies only the step since the previous touch position, so the distance travelled
            // before the takeover is not made up with a jump.
            handleMoveLogic(touch);
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            _takenOver = false;
            break;
    }
}

// ---------------------------------------------------------------- cloning

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copyClonedChildren(Widget* model) {
    auto* sv = dynamic_cast<ScrollView*>(model);
    if (!sv) {
        Layout::copyClonedChildren(model);
        return;
    }
    // Walks the model's inner container, and addChild() puts the copies into this view's own.
    // Children that aren't widgets are not copied.
    std::vector<Node*> children = sv->_inner->getChildren();
    for (Node* child : children) {
        if (!child->isWidget()) continue;
        if (Widget* copy = static_cast<Widget*>(child)->clone()) addChild(copy, child->getLocalZOrder());
    }
}

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* sv = dynamic_cast<ScrollView*>(model);
    if (!sv) return;
    setDirection(sv->_direction);
    setInnerContainerSize(sv->getInnerContainerSize());
    // Set directly on the container, so copying raises no scroll events. A motion in progress in
    // the model is not carried over.
    _inner->setPosition(sv->_inner->getPosition());
    _bounceEnabled = sv->_bounceEnabled;
    _inertiaEnabled = sv->_inertiaEnabled;
    _scrollBarEnabled = sv->_scrollBarEnabled;
    _scrollCallback = sv->_scrollCallback;
}

}  // namespace eng::ui
