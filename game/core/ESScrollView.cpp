/*
 * Fills a scrolling list with units from an adapter and lays them out as a row, a column or a
 * grid. The adapter is set first; loadScrollView() then empties the inner container, picks the
 * layout from the direction and column count, and records each placed unit in _items.
 * scrollToIdx() and removeItem() rely on that record and on _marginX as the distance between
 * neighbours in a row. While show() or scrollToIdx() runs, the list is disabled, and a later step
 * of the same action sequence enables it again.
 */
#include "core/ESScrollView.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

using namespace eng;

ESScrollView* ESScrollView::create() { return ui::detail::initOrDelete(new ESScrollView()); }

ESScrollView::~ESScrollView() = default;

void ESScrollView::setItemAdapter(ESUnitAdapter* adapter) {
    _adapter = adapter;
    setBounceEnabled(true);
}

int ESScrollView::getRowNumber(int columns) {
    const int count = _adapter ? _adapter->getUnitCount() : 0;
    if (columns <= 0 || count <= 0) return 0;
    // Rounds up so that a partly filled last row counts: 7 units in 3 columns give (7 + 2) / 3 = 3
    // rows. The test above also keeps a column count of 0 from dividing.
    return (count + columns - 1) / columns;
}

void ESScrollView::loadScrollView(int columns) {
    setScrollBarEnabled(false);
    const int count = _adapter ? _adapter->getUnitCount() : 0;
    if (count <= 0) log("unit count error, please check");

    // Each load builds new units: forget the previous ones entirely.
    getInnerContainer()->removeAllChildren();
    _items.clear();
    if (!_adapter) return;

    const int rows = getRowNumber(columns);
    // With one column, getRowNumber() equals the unit count, which is the number of units
    // loadRow() then walks through.
    if (getDirection() == Direction::HORIZONTAL) {
        // An empty list still gets its (empty) container.
        loadRow(rows);
    } else if (count <= 0) {
        return;
    } else if (getDirection() == Direction::VERTICAL && columns == 1) {
        loadColumn(rows, count);
    } else {
        loadGrid(rows, columns, count);
    }
}

void ESScrollView::placeUnit(ui::Widget* unit, const Point& position, int tag) {
    unit->setPosition(position);
    getInnerContainer()->addChild(unit);
    // Replaces any tag the adapter gave the unit. removeItem() later compares these tags to find
    // the units that come after the removed one.
    unit->setTag(tag);
    _items.pushBack(unit);
}

void ESScrollView::loadRow(int rows) {
    // In a row _marginX is the full distance from one unit to the next, not a gap, and _marginY is
    // the height of the container. With _marginX 101 the centres lie at 50, 151 and so on.
    setInnerContainerSize(Size(static_cast<float>(_marginX * rows), static_cast<float>(_marginY)));
    const int start = _adapter->getStartIndex();
    for (int k = 0; k < rows; ++k) {
        ui::Widget* unit = _adapter->getUnit(start + k);
        if (!unit) continue;
        // Whole-number halves, truncated toward zero.
        const Point position(static_cast<float>(_marginX * k + _marginX / 2), static_cast<float>(_marginY / 2));
        placeUnit(unit, position, start + k);
        const Rect box = unit->getBoundingBox();
        log("unit %d pos (%f, %f) box (%f, %f, %f, %f)", start + k, position.x, position.y, box.origin.x,
            box.origin.y, box.size.width, box.size.height);
    }
}

void ESScrollView::loadColumn(int rows, int count) {
    const float mx = static_cast<float>(_marginX);
    const float my = static_cast<float>(_marginY);
    const float width = _adapter->getItemSize(0).width + mx;
    float total = 0.f;
    float visible = 0.f;
    // The total height has to be known before anything is placed, because y grows upward and the
    // first unit belongs at the top.
    for (int j = 0; j < rows; ++j) {
        const Size size = _adapter->getItemSize(j);
        total += size.height + my;
        const float row = static_cast<float>(j);
        if (_maxVisibleRows >= row + 1.f) {
            visible = total;
            if (_maxVisibleRows > row + 1.f && _maxVisibleRows < row + 2.f)
                visible += (row + 2.f - _maxVisibleRows) * size.height;
        }
    }
    setContentSize(Size(width, visible));
    setInnerContainerSize(Size(width, total));

    float used = 0.f;
    for (int k = 0; k < rows && k < count; ++k) {
        ui::Widget* unit = _adapter->getUnit(k);
        const Size size = _adapter->getItemSize(k);
        // Heights 100 and 50 with a margin of 10 make a total of 170: the first centre is at 170 -
        // 0 - 50 = 120 and the second at 170 - 110 - 25 = 35.
        const Point position(size.width / 2, total - used - size.height / 2);
        used += size.height + my;
        if (!unit) continue;
        placeUnit(unit, position, k);
        log("unit %d pos (%f, %f)", k, position.x, position.y);
    }
    setContentSize(Size(width, visible));
    setInnerContainerSize(Size(width, total));
}

void ESScrollView::loadGrid(int rows, int columns, int count) {
    if (columns <= 0) return;
    const float mx = static_cast<float>(_marginX);
    const float my = static_cast<float>(_marginY);
    // Item 0 sets the cell size for the whole grid, so the other items are expected to match it.
    const Size size = _adapter->getItemSize(0);
    const float pitchX = size.width + mx;
    const float pitchY = size.height + my;
    // The visible width leaves out the gap after the last column. The height shows at most
    // _maxVisibleRows rows, which may be a fraction.
    setContentSize(Size(pitchX * static_cast<float>(columns) - mx,
                        pitchY * std::min(static_cast<float>(rows), _maxVisibleRows)));
    setInnerContainerSize(Size(pitchX * static_cast<float>(columns), pitchY * static_cast<float>(rows)));
    for (int k = 0; k < rows; ++k) {
        // The second condition ends the last row early when the units do not fill it.
        for (int l = 0; l < columns && k * columns + l < count; ++l) {
            const int place = k * columns + l;
            ui::Widget* unit = _adapter->getUnit(place);
            if (!unit) continue;
            // Five units of 100 by 80 in 2 columns with margins of 10 make 3 rows with steps of
            // 110 and 90. Unit 0 is centred at (50, 220) and unit 4 at (50, 40).
            const Point position(pitchX * static_cast<float>(l) + size.width / 2,
                                 size.height / 2 + pitchY * static_cast<float>(rows - k - 1));
            placeUnit(unit, position, place);
        }
    }
}

void ESScrollView::show(Callback done) {
    // Jumps to the right end without animation, so that the later scroll to the left passes over
    // the whole list.
    scrollToRight(0.f, false);
    setEnabled(false);
    // The scroll is only started by its step, so the rest delay runs alongside it and must be at
    // least as long for input to return after the motion.
    runAction(Sequence::create(Delay::create(kShowWaitSeconds),
                               Call::create([this] { scrollToLeft(kShowScrollSeconds, true); }),
                               Delay::create(kShowRestSeconds), Call::create([this, done] {
                                   setEnabled(true);
                                   // Called after the list is enabled, so the callback may disable
                                   // it again.
                                   if (done) done();
                               })));
}

Point ESScrollView::worldCentre() const {
    const Size size = getContentSize();
    return convertToWorldSpace(Point(size.width / 2, size.height / 2));
}

Point ESScrollView::scrollToIdx(int index, float duration) {
    if (getDirection() != Direction::HORIZONTAL || !_adapter) return worldCentre();
    // The caller passes an item number, which may start above 0, while _items is counted from 0.
    const int place = index - _adapter->getStartIndex();
    if (place < 0 || static_cast<size_t>(place) >= _items.size()) {
        log("scrollToIdx: item %d is not in the list", index);
        return worldCentre();
    }
    // The distance that brings the unit's centre to the middle of the view. With _marginX 100, a
    // view 300 wide and place 4 it is 400 - 150 + 50 = 300, so the container moves to x -300.
    const float deltaX =
        static_cast<float>(place * _marginX) - getContentSize().width / 2 + static_cast<float>(_marginX / 2);
    // Captured by the last step below, which still reads the unit after the move, even if it has
    // left the list by then.
    RefPtr<ui::Widget> unit(_items.at(static_cast<size_t>(place)));
    Layout* inner = getInnerContainer();
    inner->runAction(Sequence::create(Call::create([this] { setEnabled(false); }),
                                      MoveTo::create(duration, Point(-deltaX, 0.f)), Call::create([this, unit] {
                                          setEnabled(true);
                                          log("after %f", unit->convertToWorldSpaceAR(Point()).x);
                                      })));
    // Computed from the target offset, so the caller gets the place where the unit will come to
    // rest before the motion has begun.
    return convertToWorldSpace(Point(unit->getPositionX() - deltaX, unit->getPositionY()));
}

void ESScrollView::reload() {
    getInnerContainer()->removeAllChildren();
    loadScrollView(1);
}

void ESScrollView::removeItem(ui::Widget* unit) {
    if (!unit || !_items.contains(unit)) return;
    // Leaving _items and the parent could drop the last references, and the unit is still used in
    // between.
    RefPtr<ui::Widget> keep(unit);
    for (ui::Widget* item : _items) {
        // Only units with a higher tag slide left by one step to close the gap. The tags are not
        // renumbered; their order is enough for the next removal.
        if (item->getTag() <= unit->getTag()) continue;
        item->runAction(MoveBy::create(0.2f, Point(static_cast<float>(-_marginX), 0.f)));
        log("item %d moves by %d", item->getTag(), -_marginX);
    }
    const Size inner = getInnerContainerSize();
    // One step less, so five units at 100 shrink the container from 500 to 400.
    setInnerContainerSize(Size(inner.width - static_cast<float>(_marginX), static_cast<float>(_marginY)));
    _items.eraseObject(unit);
    unit->removeFromParent();
}

void ESScrollView::initGrayLayer() { addChild(LayerColor::create(Color4B(255, 255, 255, 155), 10000, 10000), -10); }

void ESScrollView::setEnablePageflow() {
    addEventListener([this](Ref* sender, ui::ScrollEvent type) { scrolled(sender, type); });
}

void ESScrollView::scrolled(Ref*, ui::ScrollEvent type) {
    // Other scroll events are ignored. For movement the method only logs figures and changes
    // nothing in the list.
    if (type != ui::ScrollEvent::ContainerMoved) return;
    const float innerWidth = getInnerContainerSize().width;
    const float firstWidth = _items.empty() ? 0.f : _items.at(0)->getContentSize().width;
    const float count = static_cast<float>(_items.size());
    const float x = getInnerContainerPosition().x;
    log("lenth %f", innerWidth - static_cast<float>(_paddingStart) - static_cast<float>(_paddingEnd) - firstWidth -
                        static_cast<float>(_marginX) * count);
    log("posX %f ", x);
    const float span = innerWidth - 2.f * static_cast<float>(_paddingStart);
    // The offset as a number of items: with no padding, a container 500 wide, 5 items and x at
    // -200 this gives -2. The test avoids dividing by a zero span.
    log("curtag %f", span != 0.f ? x / span * count : 0.f);
}
