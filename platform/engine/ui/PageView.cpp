/*
 * Shows one page at a time and turns between pages by dragging or by index. The current page rests
 * at 0 and the others at whole view sizes from it, so a turn shifts all pages by one offset.
 * Changes to pages, size or direction mark the layout dirty, and it is redone at the next update,
 * visit or press. On release handleReleaseLogic() picks a page, scrollToPage() prepares the move
 * and update() carries it out, ending with the page callback. Touches arrive directly or through
 * interceptTouchEvent().
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/node/Scheduler.h"

namespace eng::ui {

PageView* PageView::create() { return detail::initOrDelete(new PageView()); }

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    _doLayoutDirty = true;
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    // Turns advance in update(), so it has to be scheduled; the check avoids a second scheduling
    // when the view enters again.
    if (!Director::getInstance()->getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
}

void PageView::setDirection(Direction direction) {
    _direction = direction;
    _doLayoutDirty = true;
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    _doLayoutDirty = true;
}

void PageView::setCustomScrollThreshold(float threshold) {
    _customScrollThreshold = threshold;
    // A separate flag lets any value, 0 included, count as a custom threshold.
    _usingCustomScrollThreshold = true;
}

// ---------------------------------------------------------------- pages

void PageView::addPage(Layout* page) {
    // A page already held is ignored quietly. This comes before the parent test, which would
    // otherwise report it, since its parent is set.
    if (!page || _pages.contains(page)) return;
    if (page->getParent()) {
        ASSERT_LOG(false, "PageView: the page already has a parent");
        return;
    }
    _pages.pushBack(page);
    addChild(page);
    _doLayoutDirty = true;
}

void PageView::insertPage(Layout* page, long index) {
    if (!page || _pages.contains(page)) return;
    if (page->getParent()) {
        ASSERT_LOG(false, "PageView: the page already has a parent");
        return;
    }
    // Negative values are sorted out before the cast, which would turn them into huge ones. With
    // three pages, -2 becomes 0 and 9 becomes 3, the end.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), _pages.size());
    _pages.insert(at, page);
    addChild(page);
    _doLayoutDirty = true;
}

void PageView::removePage(Layout* page) {
    if (!page || !_pages.contains(page)) return;
    // Keeps the page alive while it leaves both _pages and the node tree.
    RefPtr<Layout> keep(page);
    _pages.eraseObject(page);
    page->removeFromParentAndCleanup(true);
    long n = static_cast<long>(_pages.size());
    // Keeps the index on an existing page: removing the last of three while it is current moves
    // the index from 2 to 1. With no pages left it is 0.
    if (_curPageIdx >= n) _curPageIdx = n > 0 ? n - 1 : 0;
    _doLayoutDirty = true;
}

void PageView::removePageAtIndex(long index) {
    if (Layout* p = getPage(index)) removePage(p);
}

void PageView::removeAllPages() {
    RefVector<Layout> old = _pages;
    _pages.clear();
    for (Layout* p : old) p->removeFromParentAndCleanup(true);
    _curPageIdx = 0;
    _doLayoutDirty = true;
}

Layout* PageView::getPage(long index) const {
    if (index < 0 || static_cast<size_t>(index) >= _pages.size()) return nullptr;
    return _pages.at(static_cast<size_t>(index));
}

// Puts the page in place at once, with no animation and no page event; scrollToPage() is the way
// that has both.
void PageView::setCurrentPageIndex(long index) {
    if (_pages.empty()) return;
    _curPageIdx = std::clamp(index, 0L, static_cast<long>(_pages.size()) - 1);
    _doLayoutDirty = true;
    doLayout();
}

// ---------------------------------------------------------------- layout

void PageView::doLayout() {
    if (!_doLayoutDirty) return;
    updateAllPagesPosition();
    updateAllPagesSize();
    _doLayoutDirty = false;
}

void PageView::updateAllPagesPosition() {
    // Positions are set afresh from _curPageIdx, so what remained of a running turn no longer
    // applies. Such a turn ends without a page event.
    _isAutoScrolling = false;
    Size s = getStoredContentSize();
    for (size_t i = 0; i < _pages.size(); ++i) {
        // The index is made signed before subtracting, as pages before the current one need
        // negative offsets. With a width of 320 and page 1 current, pages 0, 1 and 2 stand at
        // -320, 0 and 320; vertically, later pages stand higher.
        float k = static_cast<float>(static_cast<long>(i) - _curPageIdx);
        _pages.at(i)->setPosition(_direction == Direction::HORIZONTAL ? Point(k * s.width, 0.f)
                                                                      : Point(0.f, k * s.height));
    }
}

void PageView::updateAllPagesSize() {
    Size s = getStoredContentSize();
    for (Layout* p : _pages) p->setContentSize(s);
}

void PageView::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // Catches changes made since the last update, so that pages are not drawn at outdated places.
    if (_doLayoutDirty) doLayout();
    Layout::visit(renderer, parentTransform);
}

bool PageView::scrollPages(float offset) {
    if (_pages.empty()) return false;
    Point d = _direction == Direction::HORIZONTAL ? Point(offset, 0.f) : Point(0.f, offset);
    for (Layout* p : _pages) p->setPosition(p->getPosition() + d);
    return true;
}

// ---------------------------------------------------------------- turning

void PageView::scrollToPage(long index) {
    if (_pages.empty()) return;
    long target = std::clamp(index, 0L, static_cast<long>(_pages.size()) - 1);
    Layout* page = getPage(target);
    // The distance is what brings the target page to 0: a page at 320 needs -320, a move to the
    // left.
    float distance = _direction == Direction::HORIZONTAL ? -page->getPositionX() : -page->getPositionY();
    // The index changes when the turn starts, so it already names the target while the pages are
    // still moving.
    _curPageIdx = target;
    if (_direction == Direction::HORIZONTAL)
        _autoScrollDirection = distance <= 0.f ? kMoveLeft : kMoveRight;
    else
        _autoScrollDirection = distance <= 0.f ? kMoveUp : kMoveDown;
    _autoScrollDistance = distance;
    // The speed follows from the distance, so a turn takes kPageTurnSeconds whether it crosses one
    // page or several.
    _autoScrollSpeed = std::fabs(distance) / kPageTurnSeconds;
    _isAutoScrolling = std::fabs(distance) > 1e-6f;
    // A page already in place needs no movement, and the event is sent straight away.
    if (!_isAutoScrolling) firePageEvent();
}

void PageView::autoScroll(float dt) {
    float remaining = std::fabs(_autoScrollDistance);
    float step = _autoScrollSpeed > 0.f ? _autoScrollSpeed * dt : remaining;
    // The last step is cut to what remains so that the page lands on its place: with 30 left and a
    // step of 50, the pages move 30 and the turn ends.
    bool last = step >= remaining;
    if (last) step = remaining;
    bool negative = _autoScrollDirection == kMoveLeft || _autoScrollDirection == kMoveUp;
    _autoScrollDistance = last ? 0.f : std::copysign(remaining - step, _autoScrollDistance);
    if (last) _isAutoScrolling = false;
    scrollPages(negative ? -step : step);
    // Sent after the turn's state is settled, so a callback may call scrollToPage() without its
    // new turn being overwritten here.
    if (last) firePageEvent();
}

void PageView::update(float dt) {
    Layout::update(dt);
    if (_doLayoutDirty) doLayout();
    if (_isAutoScrolling) {
        // The page callback at the end of a turn may release the view, which must last until
        // autoScroll() returns.
        RefPtr<PageView> keep(this);
        autoScroll(dt);
    }
}

void PageView::firePageEvent() {
    if (!_pageCallback) return;
    // Runs a copy, because the callback may replace or clear _pageCallback while it is running.
    PageCallback cb = _pageCallback;
    cb(this, EventType::TURNING);
}

// ---------------------------------------------------------------- touch

void PageView::handlePressLogic(Touch*) {
    // A pending layout is done before the drag; done later, it would reset the positions the drag
    // had reached.
    if (_doLayoutDirty) doLayout();
    _pressed = true;
    _moved = false;
}

void PageView::handleMoveLogic(Touch* touch) {
    // Both points are converted to the view's own space, so the pages keep up with the finger when
    // the view is scaled or turned.
    Point cur = convertToNodeSpace(touch->getLocation());
    Point prev = convertToNodeSpace(touch->getPreviousLocation());
    if (cur.x == FLT_MAX || prev.x == FLT_MAX) return;
    Point d = cur - prev;
    float offset;
    if (_direction == Direction::HORIZONTAL) {
        offset = d.x;
        if (d.x < 0.f)
            _touchMoveDirection = kMoveLeft;
        else if (d.x > 0.f)
            _touchMoveDirection = kMoveRight;
    } else {
        offset = d.y;
        if (d.y > 0.f)
            _touchMoveDirection = kMoveUp;
        else if (d.y < 0.f)
            _touchMoveDirection = kMoveDown;
    }
    scrollPages(offset);
}

// The current page's offset from 0 tells how far it was dragged. With a width of 320 the default
// threshold is 160: at -170 the next page follows, at 170 the previous one, and at -100 the page
// goes back to 0. The first and last pages also go back when there is nothing beyond them.
void PageView::handleReleaseLogic(Touch*) {
    Layout* page = getPage(_curPageIdx);
    if (!page) return;
    Size s = getStoredContentSize();
    float offset = _direction == Direction::HORIZONTAL ? page->getPositionX() : page->getPositionY();
    float half = (_direction == Direction::HORIZONTAL ? s.width : s.height) * 0.5f;
    float t = _usingCustomScrollThreshold ? _customScrollThreshold : half;
    long n = static_cast<long>(_pages.size());
    if (offset <= -t && _curPageIdx + 1 < n)
        scrollToPage(_curPageIdx + 1);
    else if (offset >= t && _curPageIdx > 0)
        scrollToPage(_curPageIdx - 1);
    else
        scrollToPage(_curPageIdx);
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    // The view is still used after the base class call, so a reference is held for the whole
    // handler.
    RefPtr<PageView> keep(this);
    bool claimed = Widget::onTouchBegan(touch, event);
    _takenOver = false;
    if (claimed) handlePressLogic(touch);
    return claimed;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<PageView> keep(this);
    Widget::onTouchMoved(touch, event);
    // Tested after the base class has had its turn, so a change it makes to these flags counts for
    // this move.
    if (!_pressed || !_enabled || !_touchEnabled) return;
    _moved = true;
    handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<PageView> keep(this);
    Widget::onTouchEnded(touch, event);
    if (!_pressed) return;
    _pressed = false;
    handleReleaseLogic(touch);
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<PageView> keep(this);
    Widget::onTouchCancelled(touch, event);
    if (!_pressed) return;
    _pressed = false;
    // A cancelled touch settles like a release; otherwise the pages would stay halfway between two
    // places.
    handleReleaseLogic(touch);
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<PageView> keep(this);
    switch (type) {
        case TouchEventType::BEGAN:
            _takenOver = false;
            if (_touchEnabled && _enabled) handlePressLogic(touch);
            break;
        case TouchEventType::MOVED: {
            if (!_pressed || !_touchEnabled || !_enabled) return;
            const bool horizontal = _direction == Direction::HORIZONTAL;
            // Only movement along the page direction is measured: in a horizontal view a drag of
            // (2, 30) counts as 2. The pages stay put until the touch is taken over.
            if (!detail::takeOverTouch(this, touch, sender, kTakeoverDistance, _takenOver, [horizontal](const Point& d) {
                    return horizontal ? std::fabs(d.x) : std::fabs(d.y);
                }))
                return;
            _moved = true;
            handleMoveLogic(touch);
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (!_pressed) return;
            _pressed = false;
            // A tap on a widget inside leaves the pages alone.
            if (_takenOver) handleReleaseLogic(touch);
            _takenOver = false;
            break;
    }
}

// ---------------------------------------------------------------- cloning

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copyClonedChildren(Widget* model) {
    auto* pv = dynamic_cast<PageView*>(model);
    if (!pv) {
        Layout::copyClonedChildren(model);
        return;
    }
    // Goes through the child nodes rather than _pages, so that widgets added beside the pages are
    // copied too. Pages go through addPage() and other widgets keep their z order; nodes that are
    // not widgets are skipped.
    std::vector<Node*> children = pv->Node::getChildren();
    for (Node* child : children) {
        if (!child->isWidget()) continue;
        Widget* copy = static_cast<Widget*>(child)->clone();
        if (!copy) continue;
        auto* page = dynamic_cast<Layout*>(child);
        if (page && pv->_pages.contains(page))
            addPage(static_cast<Layout*>(copy));
        else
            addChild(copy, child->getLocalZOrder());
    }
}

void PageView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* pv = dynamic_cast<PageView*>(model);
    if (!pv) return;
    _direction = pv->_direction;
    _curPageIdx = pv->_curPageIdx;
    _customScrollThreshold = pv->_customScrollThreshold;
    _usingCustomScrollThreshold = pv->_usingCustomScrollThreshold;
    _pageCallback = pv->_pageCallback;
    // The copy takes its page positions from the copied index at the next layout. A turn running
    // in the model is not carried over.
    _doLayoutDirty = true;
}

}  // namespace eng::ui
