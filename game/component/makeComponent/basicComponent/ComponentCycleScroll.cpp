/*
 * Builds an endless carousel on a scroll view: items stand on an inner container, and those out of
 * sight are moved round to the side that is coming into view. Container moves, and timer ticks
 * during scrollBy, reach scrollMove and then wrapStep, which walks the ring of links that
 * resetLink builds over the items. Size, direction and items come first, then start; before it
 * nothing wraps. A separate touch listener sorts touches into scrolls, clicks and drags out of the
 * strip. A static list of carousels lets process-wide events switch their touches off or on.
 */
#include "component/makeComponent/basicComponent/ComponentCycleScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

using namespace eng;
using eng::ui::ScrollView;
using eng::ui::Widget;

std::vector<ComponentCycleScroll*>* ComponentCycleScroll::_cycleScrollsVector = nullptr;
bool ComponentCycleScroll::_hasAddListener = false;

namespace {

const char* const kTimerKey = "ComponentCycleScroll::timerUpdate";
const char* const kResetName = "ComponentCycleScroll";
constexpr float kScrollWindow = 0.3f;     // seconds a container move keeps touches off
constexpr float kScrollSlack = 50.f;      // the strip must be this much longer than the view
constexpr float kScrollAlong = 20.f;      // beyond this along the axis a touch is a scroll
constexpr float kDragAcross = 6.f;        // beyond this across the axis an item is dragged out

}  // namespace

ComponentCycleScroll* ComponentCycleScroll::create() { return createAndInit<ComponentCycleScroll>(); }

ComponentCycleScroll::ComponentCycleScroll() {
    // The timer runs from construction, not from start, and its callback captures this, so the
    // destructor has to unschedule it under the same key.
    scheduler()->schedule([this](float dt) { timerUpdate(dt); }, this, 1.f / 60.f, false, kTimerKey);
    if (!ResetRegistry::has(kResetName)) {
        // The process listeners live on the dispatcher; a test reset rebuilds it.
        ResetRegistry::add(kResetName, [] {
            if (_cycleScrollsVector) _cycleScrollsVector->clear();
            _hasAddListener = false;
        });
    }
    if (!_cycleScrollsVector) _cycleScrollsVector = new std::vector<ComponentCycleScroll*>();
    // Raw pointers: the constructor adds and the destructor erases, so the list names only live
    // carousels.
    _cycleScrollsVector->push_back(this);
    if (!_hasAddListener) {
        _hasAddListener = true;
        registerProcessListeners();
    }
}

void ComponentCycleScroll::registerProcessListeners() {
    struct Entry {
        const char* name;
        int priority;
        void (*apply)(ComponentCycleScroll*);
    };
    static const Entry kEntries[] = {
        {kIgnoreTouchOnceEvent, -2, [](ComponentCycleScroll* c) { c->_ignoreTouchOnce = true; }},
        {kIgnoreAllTouchEvent, -3, [](ComponentCycleScroll* c) { c->_ignoreAllTouch = true; }},
        {kCancelIgnoreAllTouchEvent, -4, [](ComponentCycleScroll* c) { c->_ignoreAllTouch = false; }},
    };
    for (const Entry& e : kEntries) {
        auto apply = e.apply;
        auto* listener = EventListenerCustom::create(e.name, [apply](EventCustom*) {
            if (!_cycleScrollsVector) return;
            const std::vector<ComponentCycleScroll*> all = *_cycleScrollsVector;
            for (ComponentCycleScroll* c : all) apply(c);
        });
        dispatcher()->addEventListenerWithFixedPriority(listener, e.priority);
    }
}

ComponentCycleScroll::~ComponentCycleScroll() {
    scheduler()->unschedule(kTimerKey, this);
    removeTouchEventListener();
    if (_scrollView) {
        // The view stays where it is, under its owner, but nothing of it may call back into this
        // carousel any more.
        _scrollView->addEventListener(nullptr);
        // The final Call of this action captures the carousel, and the view can outlive it.
        if (_scrollByAction) _scrollView->getInnerContainer()->stopAction(_scrollByAction.get());
        _scrollView = nullptr;
    }
    clearLinks();
    if (_cycleScrollsVector) {
        auto& all = *_cycleScrollsVector;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
}

bool ComponentCycleScroll::init() {
    if (!Component::init()) return false;
    _scrollView = ScrollView::create();
    if (!_scrollView) return false;
    _scrollView->setDirection(ScrollView::Direction::HORIZONTAL);
    _scrollView->setBounceEnabled(true);
    _scrollView->setScrollBarEnabled(false);
    _scrollView->addEventListener([this](Ref*, ui::ScrollEvent event) {
        if (event != ui::ScrollEvent::ContainerMoved) return;
        // Wrapping comes before the callback, so that scrollingCall sees the items in their new
        // places.
        scrollMove();
        fire(scrollingCall);
    });
    return true;
}

void ComponentCycleScroll::onAdd() {
    ComponentBase::onAdd();
    if (_scrollView && !_scrollView->getParent()) _owner->addChild(_scrollView.get());
    addTouchEventListener();
}

void ComponentCycleScroll::onRemove() {
    // The touch listener belongs to this carousel; the view stays with the node it leaves.
    removeTouchEventListener();
    _touchedItem = nullptr;
    _isDraggingItem = false;
    ComponentBase::onRemove();
}

bool ComponentCycleScroll::isHorizontal() const {
    return _scrollView && _scrollView->getDirection() == ScrollView::Direction::HORIZONTAL;
}

void ComponentCycleScroll::setScrollViewTouch(bool enabled) {
    if (_scrollView) _scrollView->setTouchEnabled(enabled);
}

// ---------------------------------------------------------------- layout

void ComponentCycleScroll::setCycleScrollSize(const Size& size) {
    if (!_scrollView) return;
    _scrollView->setContentSize(size);
    _scrollView->setPosition(Point(-size.width / 2, -size.height / 2));
    setInnerContainerSize();
    resetLink();
}

void ComponentCycleScroll::setCycleScrollDirection(ScrollView::Direction direction) {
    if (!_scrollView) return;
    if (direction != ScrollView::Direction::HORIZONTAL && direction != ScrollView::Direction::VERTICAL)
        assertFailed("* ComponentCycleScroll: 不支持的方向! *", __func__, __FILE__, __LINE__);
    _scrollView->setDirection(direction);
    // Wrapping is off until start is called again, which also has the container centred anew for
    // the new axis.
    _isStarted = false;
    setInnerContainerSize();
    resetLink();
}

// The argument is ignored: the length along the axis is _innerLength and the other side matches
// the view.
void ComponentCycleScroll::setInnerContainerSize(const Size&) {
    if (!_scrollView) return;
    const Size view = _scrollView->getContentSize();
    _scrollView->getInnerContainer()->setContentSize(isHorizontal() ? Size(_innerLength, view.height)
                                                                    : Size(view.width, _innerLength));
}

void ComponentCycleScroll::setItemMoveDirection(unsigned int flags) {
    // At least one flag must point across the scroll axis, since only those are looked at when an
    // item is dragged out. The check uses the current direction, so set that first.
    const unsigned across = isHorizontal() ? (kItemMoveUp | kItemMoveDown) : (kItemMoveLeft | kItemMoveRight);
    if ((flags & across) == 0)
        assertFailed("* ComponentCycleScroll: 不支持的拖动方向! *", __func__, __FILE__, __LINE__);
    _itemMoveDirection = flags;
}

void ComponentCycleScroll::pushCustomItem(Widget* item) {
    if (!item) {
        assertFailed("* ComponentCycleScroll: item不能为空! *", __func__, __FILE__, __LINE__);
        return;
    }
    if (!_scrollView) return;
    _scrollView->addChild(item);
    _items.push_back(item);
    // Rebuilds the whole ring and puts all items back in their starting row, also those that
    // wrapping has moved.
    resetLink();
}

void ComponentCycleScroll::clearLinks() {
    for (_Link* link : _links) delete link;
    _links.clear();
}

void ComponentCycleScroll::resetLink() {
    clearLinks();
    if (!_scrollView) return;
    const Size view = _scrollView->getContentSize();
    const bool horizontal = isHorizontal();
    for (size_t i = 0; i < _items.size(); ++i) {
        // The row begins at the middle of the inner container, leaving room to scroll both ways:
        // with _innerLength 10000 and _margin 100 the items stand at 5050, 5150, 5250.
        const float along = _margin / 2 + static_cast<float>(i) * _margin + _innerLength / 2;
        _items[i]->setPosition(horizontal ? Point(along, view.height / 2) : Point(view.width / 2, along));
        auto* link = new _Link();
        link->item = _items[i];
        link->index = static_cast<int>(i) + 1;
        _links.push_back(link);
    }
    const size_t n = _links.size();
    for (size_t j = 0; j < n; ++j) {
        // Adding n first keeps the unsigned index from going below zero: with 3 items, item 0 gets
        // (0 + 2) % 3 = 2 as prev, and item 2 gets 0 as next. A single item is its own neighbour
        // on both sides.
        _links[j]->prev = _links[(j + n - 1) % n];
        _links[j]->next = _links[(j + 1) % n];
    }
}

// ---------------------------------------------------------------- control

void ComponentCycleScroll::start() {
    ComponentBase::start();
    if (_scrollView) {
        const Size view = _scrollView->getContentSize();
        // Example: with a view of 400 and _margin 100, four items give 450, which is not more than
        // 400 + 50, and five give 550, which is. A shorter strip could not fill the view while
        // items are moved round.
        const float strip = _margin / 2 + static_cast<float>(_items.size()) * _margin;
        const float length = isHorizontal() ? view.width : view.height;
        if (!(strip > length + kScrollSlack))
            assertFailed("* ComponentCycleScroll: item太少或margin太小，无法占满一个scroll，无法循环滑动! *", __func__,
                         __FILE__, __LINE__);
    }
    _isStarted = true;
    _isLaidOut = false;
}

void ComponentCycleScroll::stop() {
    removeTouchEventListener();
    setScrollEnable(false);
    ComponentBase::stop();
}

void ComponentCycleScroll::setScrollEnable(bool enabled) {
    if (!_scrollView) return;
    _scrollEnable = enabled;
    _scrollView->setEnabled(enabled);
}

void ComponentCycleScroll::scrollBy(float duration, const Point& offset, std::function<void()> done) {
    if (!_owner || !_scrollView) return;
    // Lets timerUpdate do the wrapping; the view's touch goes off so that a finger does not pull
    // against the action.
    _isAutoScrolling = true;
    setScrollViewTouch(false);
    _scrollByAction = Sequence::create(MoveBy::create(duration, offset), Call::create([this, done]() {
                                           // State is restored before done runs, so done may start
                                           // the next scrollBy.
                                           _isAutoScrolling = false;
                                           setScrollViewTouch(true);
                                           fire(done);
                                       }));
    _scrollView->getInnerContainer()->runAction(_scrollByAction.get());
}

// ---------------------------------------------------------------- wrapping

void ComponentCycleScroll::timerUpdate(float dt) {
    // The timer runs on by itself and a move does not restart it, so a move blocks new touches for
    // at most about 0.3 s: one that comes 0.1 s into a round is cleared 0.2 s later. During
    // scrollBy the call below sets the flag again on each tick.
    _scrollTimer += dt;
    if (_scrollTimer >= kScrollWindow - kTimeEps) {
        _isScrolling = false;
        _scrollTimer = 0.f;
    }
    // Actions on the inner container raise no container move, so the strip wraps from here.
    if (_isAutoScrolling) scrollMove();
}

void ComponentCycleScroll::scrollMove() {
    _isScrolling = true;
    if (!_isStarted) {
        log("* ComponentCycleScroll: 请调用start()! *");
        return;
    }
    if (isHorizontal())
        horizontalScrollMove();
    else
        verticalScrollMove();
}

void ComponentCycleScroll::horizontalScrollMove() { wrapStep(0); }

void ComponentCycleScroll::verticalScrollMove() { wrapStep(1); }

void ComponentCycleScroll::wrapStep(int axis) {
    if (!_scrollView) return;
    auto along = [axis](const Point& p) { return axis == 0 ? p.x : p.y; };
    auto shifted = [axis](const Point& p, float d) { return axis == 0 ? Point(p.x + d, p.y) : Point(p.x, p.y + d); };

    ui::Layout* inner = _scrollView->getInnerContainer();
    const Size view = _scrollView->getContentSize();
    const Point current = inner->getPosition();
    if (!_lastContainerPosition) _lastContainerPosition = Point(axis == 0 ? -view.width : -view.height, 0.f);
    // Last minus current, so a negative value means that the container went right or up.
    const Point movement = *_lastContainerPosition - current;
    _lastContainerPosition = current;

    // The first pass after start only shifts the container by half its length, which brings the
    // first item to half a _margin from the view's edge: 5050 - 5000 = 50.
    if (!_isLaidOut) {
        inner->setPosition(axis == 0 ? Point(-_innerLength / 2, 0.f) : Point(0.f, -_innerLength / 2));
        _isLaidOut = true;
        return;
    }

    std::vector<_Link*> visible;
    for (_Link* link : _links) {
        Widget* item = link->item;
        const Size size = item->getContentSize();
        const Point anchor = item->getAnchorPointInPoints();
        // The far edge, right or top, is measured from the anchor, as convertToWorldSpaceAR
        // expects.
        const Point edge = axis == 0 ? Point(size.width - anchor.x, 0.f) : Point(0.f, size.height - anchor.y);
        const float at = along(_scrollView->convertToNodeSpace(item->convertToWorldSpaceAR(edge)));
        const float limit = axis == 0 ? view.width + size.width : view.height + size.height;
        // With a view of 400 and an item of 80 the far edge may lie from 0 to 480, so an item
        // still counts when it only touches the border.
        if (at >= 0.f && at <= limit) visible.push_back(link);
    }
    if (visible.empty()) return;
    // After wrapping, ring order no longer matches position, so sorting finds the two ends of the
    // visible row.
    std::sort(visible.begin(), visible.end(),
              [&](const _Link* a, const _Link* b) { return along(a->item->getPosition()) < along(b->item->getPosition()); });

    const size_t bound = _links.size();
    size_t steps = 0;
    if (along(movement) < 0.f) {
        // Moved right (up): the hidden items go, backward in ring order, before the first visible one.
        const Widget* stopAt = visible.back()->item;
        Point placed = visible.front()->item->getPosition();
        // Example: A to E with _margin 100 and B, C, D visible at 200, 300, 400: A goes to 100 and
        // E to 0, then D ends the walk.
        for (_Link* l = visible.front()->prev; l && l->item != stopAt && steps < bound; l = l->prev, ++steps) {
            placed = shifted(placed, -_margin);
            l->item->setPosition(placed);
        }
    } else {
        // Moved left (down) or not at all: forward in ring order, after the last visible one.
        const Widget* stopAt = visible.front()->item;
        Point placed = visible.back()->item->getPosition();
        // Same example the other way: E goes to 500 and A to 600, then B ends the walk. The step
        // bound stops the loop even if that item is never met.
        for (_Link* l = visible.back()->next; l && l->item != stopAt && steps < bound; l = l->next, ++steps) {
            placed = shifted(placed, _margin);
            l->item->setPosition(placed);
        }
    }
}

// ---------------------------------------------------------------- touches

void ComponentCycleScroll::addTouchEventListener() {
    if (_touchListener || !_owner) return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher()->addEventListenerWithFixedPriority(_touchListener.get(), _fixedPriority);
}

void ComponentCycleScroll::removeTouchEventListener() {
    unregister(_touchListener.get());
    _touchListener = nullptr;
}

bool ComponentCycleScroll::onTouchBegan(Touch* touch, Event*) {
    _isDragRefused = false;
    // The one-time ignore ends when the next touch begins, while _ignoreAllTouch stays until its
    // cancel event.
    _ignoreTouchOnce = false;
    if (_isScrolling || !isEnabled() || !_owner || !_owner->isVisible() || _ignoreAllTouch) return false;
    const Point location = touch->getLocation();
    for (Widget* item : _items) {
        const Point anchor = item->getAnchorPointInPoints();
        const Size size = item->getContentSize();
        // The point is relative to the item's anchor, so the rectangle starts at minus the anchor:
        // 80 by 60 anchored at (40, 30) covers -40 to 40 and -30 to 30. The first hit in _items
        // order wins.
        if (Rect(-anchor.x, -anchor.y, size.width, size.height).containsPoint(item->convertToNodeSpaceAR(location))) {
            _touchedItem = item;
            return true;
        }
    }
    return false;
}

void ComponentCycleScroll::onTouchMoved(Touch* touch, Event*) {
    if (!_touchedItem || !_enableMoveItem || _isDragRefused || _ignoreTouchOnce || _ignoreAllTouch) return;
    if (_isDraggingItem) {
        fire(itemDragMovedCall, _touchedItem, touch);
        return;
    }
    const Point d = touch->getLocation() - touch->getStartLocation();
    bool dragOut = false;
    if (isHorizontal()) {
        // Tested before the drag, so (25, 10) is a scroll although 10 exceeds 6. Dropping the item
        // rules out both a drag and a click for the rest of this touch.
        if (std::fabs(d.x) > kScrollAlong) {
            _touchedItem = nullptr;
            return;
        }
        dragOut = ((_itemMoveDirection & kItemMoveUp) && d.y > kDragAcross) ||
                  ((_itemMoveDirection & kItemMoveDown) && d.y < -kDragAcross);
    } else {
        if (std::fabs(d.y) > kScrollAlong) {
            _touchedItem = nullptr;
            return;
        }
        dragOut = ((_itemMoveDirection & kItemMoveRight) && d.x > kDragAcross) ||
                  ((_itemMoveDirection & kItemMoveLeft) && d.x < -kDragAcross);
    }
    if (!dragOut) return;
    // From here the finger moves the item, so the view must not scroll along; the end or cancel of
    // the touch turns it on again.
    setScrollViewTouch(false);
    _isDraggingItem = true;
    if (itemDragBeganCall) {
        auto began = itemDragBeganCall;
        // A refusal stops further drag callbacks from moves, but _touchedItem stays set: a touch
        // that ends within 20 on both axes still counts as a click.
        if (!began(_touchedItem, touch)) _isDragRefused = true;
    }
}

void ComponentCycleScroll::onTouchEnded(Touch* touch, Event*) {
    if (_ignoreTouchOnce || _ignoreAllTouch) return;
    if (_isDraggingItem && !_isDragRefused) {
        fire(itemDragEndedCall, _touchedItem, touch);
    } else if (_touchedItem) {
        const Point d = touch->getLocation() - touch->getStartLocation();
        if (std::fabs(d.x) < kScrollAlong && std::fabs(d.y) < kScrollAlong) fire(itemClickCall, _touchedItem, touch);
    }
    setScrollViewTouch(true);
    _isDraggingItem = false;
    _touchedItem = nullptr;
}

void ComponentCycleScroll::onTouchCancelled(Touch* touch, Event*) {
    if (_ignoreTouchOnce || _ignoreAllTouch) return;
    // Unlike an ended touch, a cancelled one is never taken for a click.
    if (_isDraggingItem) fire(itemDragEndedCall, _touchedItem, touch);
    setScrollViewTouch(true);
    _touchedItem = nullptr;
    _isDraggingItem = false;
}
