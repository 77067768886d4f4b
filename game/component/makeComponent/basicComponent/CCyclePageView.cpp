/*
 * Keeps three layouts side by side and rotates their roles, so the logical index can run on
 * without end. scrollPages hands each offset to movePages, which shifts all three layouts and
 * turns them when needed; handleMoveLogic then refills the neighbour that is being uncovered. On
 * release, handleReleaseLogic picks a target and scrollToPage sets distance, speed and direction
 * for the timed scroll. Each layout's tag holds the logical index it shows. SetPageSize has to
 * come first: until the layouts exist, layout and moves do nothing.
 */
#include "component/makeComponent/basicComponent/CCyclePageView.h"

#include <cmath>

#include "engine/events/Touch.h"

using namespace eng;
using eng::ui::Layout;

namespace {

constexpr float kRecycleShare = 0.75f;  // how far out the shown page goes before the pages rotate
constexpr float kTurnSeconds = 0.2f;

}  // namespace

CCyclePageView* CCyclePageView::create() { return ui::detail::initOrDelete(new CCyclePageView()); }

CCyclePageView::CCyclePageView() {
    _curPageIdx = 0;
    _isAutoScrolling = false;
    _touchEnabled = false;
}

CCyclePageView::~CCyclePageView() = default;

void CCyclePageView::SetPageSize(long count) {
    for (RefPtr<Layout>* page : {&_curPage, &_nextPage, &_prevPage}) {
        if (*page) continue;
        Layout* layout = Layout::create();
        layout->setContentSize(getStoredContentSize());
        addChild(layout);
        *page = layout;
    }
    _pageCount = count;
    if (_pageCount < 1) return;
    // The real pages show their logical pages from the start, not only after the first drag.
    UpdateShowLayout(_curPageIdx, _curPage.get(), false);
    // One past either end is fine here because UpdateShowLayout wraps it: with 5 pages and index 0
    // the neighbours show 1 and 4, and with a single page all three show 0.
    UpdateShowLayout(_curPageIdx + 1, _nextPage.get(), false);
    UpdateShowLayout(_curPageIdx - 1, _prevPage.get(), false);
}

void CCyclePageView::CopyProp(ui::Widget* model) {
    if (!model) return;
    copyProperties(model);
}

bool CCyclePageView::onTouchBegan(Touch* touch, Event* event) { return PageView::onTouchBegan(touch, event); }

// ---------------------------------------------------------------- layout

void CCyclePageView::doLayout() {
    if (!_doLayoutDirty) return;
    updateAllPagesPosition();
    updateAllPagesSize();
    _doLayoutDirty = false;
}

void CCyclePageView::updateAllPagesSize() {
    if (!hasAllPages()) return;
    const Size size = getStoredContentSize();
    for (Layout* page : {_curPage.get(), _nextPage.get(), _prevPage.get()}) page->setContentSize(size);
}

void CCyclePageView::updateAllPagesPosition() {
    // The pages are about to be put at rest, so a scroll still running is cancelled; its remaining
    // distance would carry them off again.
    _isAutoScrolling = false;
    if (!hasAllPages()) return;
    const Size size = getStoredContentSize();
    _curPage->setPosition(Point(0.f, 0.f));
    if (_direction == Direction::HORIZONTAL) {
        _nextPage->setPositionX(size.width);
        _prevPage->setPositionX(-size.width);
    } else {
        _nextPage->setPositionY(size.height);
        _prevPage->setPositionY(-size.height);
    }
}

// An overshoot lands on the opposite end, not on a remainder: with 5 pages, -1 gives 4 and 5 gives
// 0. That is enough for callers that step by one.
long CCyclePageView::wrapIndex(long index) const {
    if (index < 0) index = _pageCount - 1;
    if (index >= _pageCount) index = 0;
    return index;
}

void CCyclePageView::UpdateShowLayout(long index, Layout* page, bool force) {
    // Without logical pages there is nothing to show.
    if (!page || _pageCount < 1) return;
    const long wrapped = wrapIndex(index);
    if (!force && page->getTag() == static_cast<int>(wrapped)) return;
    page->setTag(static_cast<int>(wrapped));
    if (showPageCall) {
        // Calling a copy lets the callback replace showPageCall while it runs. The tag is already
        // set by then, so a nested unforced update of the same page returns early.
        auto call = showPageCall;
        call(page, static_cast<unsigned>(wrapped));
    }
}

// ---------------------------------------------------------------- moving

bool CCyclePageView::scrollPages(float offset) {
    if (_pageCount < 1) return false;
    movePages(offset);
    return true;
}

void CCyclePageView::movePages(float offset) {
    if (!hasAllPages()) return;
    const bool horizontal = _direction == Direction::HORIZONTAL;
    const Point delta = horizontal ? Point(offset, 0.f) : Point(0.f, offset);
    for (Layout* page : {_curPage.get(), _nextPage.get(), _prevPage.get()}) page->setPosition(page->getPosition() + delta);

    const Size size = getStoredContentSize();
    const float w = size.width;
    const float h = size.height;
    // The shown page has gone far enough toward `ahead`: the page `behind` moves on past `ahead`
    // (by `gap` along the x or y axis), the three pages turn one place and the index steps.
    auto turn = [this](RefPtr<Layout>& behind, RefPtr<Layout>& ahead, bool alongX, float gap, int step) {
        // Example: width 100, shown page at -76, next at 24. The previous page moves to 124 and
        // becomes the next one, the page at -76 becomes the previous one and the page at 24 the
        // shown one.
        Layout* moved = behind.get();
        RefPtr<Layout> keep(moved);
        if (alongX)
            moved->setPositionX(ahead->getPositionX() + gap);
        else
            moved->setPositionY(ahead->getPositionY() + gap);
        behind = _curPage;
        _curPage = ahead;
        ahead = moved;
        _curPageIdx += step;
        UpdateShowLayout(_curPageIdx, _curPage.get(), true);
    };

    // At most one turn happens per call, and only in the direction of the current move, so
    // _touchMoveDirection has to be set before the pages are moved.
    switch (_touchMoveDirection) {
        case kMoveLeft:
            if (_curPage->getPositionX() < -kRecycleShare * w) turn(_prevPage, _nextPage, true, w, 1);
            break;
        case kMoveRight:
            if (_curPage->getPositionX() > kRecycleShare * w) turn(_nextPage, _prevPage, true, -w, -1);
            break;
        case kMoveUp:
            if (_curPage->getPositionY() > kRecycleShare * h) turn(_nextPage, _prevPage, false, -h, -1);
            break;
        case kMoveDown:
            if (_curPage->getPositionY() < -kRecycleShare * h) turn(_prevPage, _nextPage, false, h, 1);
            break;
        default:
            break;
    }
    _curPageIdx = wrapIndex(_curPageIdx);
}

void CCyclePageView::handleMoveLogic(Touch* touch) {
    // The base handler runs first because a turn during it changes both the index and which layout
    // is the neighbour, and the refills below must see the result.
    PageView::handleMoveLogic(touch);
    UpdateShowLayout(_curPageIdx, _curPage.get(), false);
    if (_touchMoveDirection == kMoveLeft || _touchMoveDirection == kMoveDown)
        UpdateShowLayout(_curPageIdx + 1, _nextPage.get(), false);
    else
        UpdateShowLayout(_curPageIdx - 1, _prevPage.get(), false);
}

// A vertical view mirrors the horizontal one: the next page lies above, so pulling the pages down
// by at least the threshold turns to the next page and pushing them up to the previous one.
void CCyclePageView::handleReleaseLogic(Touch*) {
    if (_pageCount <= 0 || !_curPage) return;
    const bool horizontal = _direction == Direction::HORIZONTAL;
    const Size size = getStoredContentSize();
    const float offset = horizontal ? _curPage->getPositionX() : _curPage->getPositionY();
    // Without a custom threshold half a page decides: at width 100 an offset of -50 turns on and
    // -49 springs back. The offset belongs to the page that is current now, so after a turn in
    // mid-drag it is measured from the new one.
    if (!_usingCustomScrollThreshold) _customScrollThreshold = (horizontal ? size.width : size.height) / 2;
    const float t = _customScrollThreshold;
    if (offset <= -t)
        scrollToPage(_curPageIdx + 1);
    else if (offset >= t)
        scrollToPage(_curPageIdx - 1);
    else
        scrollToPage(_curPageIdx);
}

void CCyclePageView::scrollToPage(long target) {
    const bool horizontal = _direction == Direction::HORIZONTAL;
    const Size size = getStoredContentSize();
    // The target stays unwrapped, so that going from index 4 of 5 pages to 5 is one page on and
    // not four back. Example: width 100, shown page at -60, target one ahead gives -100 + 60 =
    // -40, run at 200 per second.
    float distance = static_cast<float>(_curPageIdx - target) * (horizontal ? size.width : size.height);
    if (_curPage) distance -= horizontal ? _curPage->getPositionX() : _curPage->getPositionY();
    if (distance <= 0.f) {
        // Pages move toward negative x (y): the next page comes into view.
        _autoScrollDirection = horizontal ? kMoveLeft : kMoveUp;
        _touchMoveDirection = horizontal ? kMoveLeft : kMoveDown;
        UpdateShowLayout(_curPageIdx + 1, _nextPage.get(), false);
    } else {
        _autoScrollDirection = horizontal ? kMoveRight : kMoveDown;
        _touchMoveDirection = horizontal ? kMoveRight : kMoveUp;
        UpdateShowLayout(_curPageIdx - 1, _prevPage.get(), false);
    }
    _autoScrollDistance = distance;
    _autoScrollSpeed = std::fabs(distance) / kTurnSeconds;
    if (std::fabs(distance) > 0.000001f) _isAutoScrolling = true;
    UpdateShowLayout(_curPageIdx, _curPage.get(), true);
}
