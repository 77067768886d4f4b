/*
 * Stacks items downwards and sizes the inner container to hold them. _items keeps their order
 * while addChild() puts them in the node tree, so adding and removing change both and then call
 * doLayout(). That method works out the total height, places the items from the top and restores
 * the scroll position as measured from the view's top. scrollRange() pins a list shorter than the
 * view.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"

namespace eng::ui {

ListView* ListView::create() { return detail::initOrDelete(new ListView()); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    _direction = Direction::VERTICAL;
    return true;
}

void ListView::setDirection(Direction direction) {
    // A refused direction returns before the base class is called, so the old one stays in force.
    if (direction != Direction::VERTICAL) {
        ASSERT_LOG(false, "ListView: only the vertical direction is supported");
        return;
    }
    ScrollView::setDirection(direction);
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    if (_inner) doLayout();
}

// ---------------------------------------------------------------- items

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) {
        ASSERT_LOG(false, "ListView: the item must not be null");
        return;
    }
    if (item->getParent()) {
        ASSERT_LOG(false, "ListView: the item already has a parent");
        return;
    }
    _items.pushBack(item);
    addChild(item, item->getLocalZOrder());
    doLayout();
}

void ListView::insertCustomItem(Widget* item, size_t index) {
    if (!item || item->getParent()) {
        ASSERT_LOG(false, "ListView: the item must be a widget without a parent");
        return;
    }
    // An index past the end appends: 9 in a list of three items becomes 3.
    _items.insert(std::min(index, _items.size()), item);
    addChild(item, item->getLocalZOrder());
    doLayout();
}

void ListView::removeItem(size_t index) {
    if (index >= _items.size()) return;
    // Holds the item until it is out of both _items and the node tree, which may drop the last
    // other references.
    RefPtr<Widget> item(_items.at(index));
    _items.erase(index);
    item->removeFromParentAndCleanup(true);
    doLayout();
}

void ListView::removeLastItem() {
    if (!_items.empty()) removeItem(_items.size() - 1);
}

void ListView::removeAllItems() {
    // The copy keeps the items alive and gives the loop a list of its own, as _items is emptied
    // before the nodes are removed.
    RefVector<Widget> old = _items;
    _items.clear();
    for (Widget* w : old) w->removeFromParentAndCleanup(true);
    doLayout();
}

Widget* ListView::getItem(size_t index) const { return index < _items.size() ? _items.at(index) : nullptr; }

size_t ListView::getIndex(Widget* item) const {
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items.at(i) == item) return i;
    return SIZE_MAX;
}

// ---------------------------------------------------------------- layout

void ListView::scrollRange(Point& lo, Point& hi) const {
    ScrollView::scrollRange(lo, hi);
    // A short list rests with its top at the view's top.
    float top = getStoredContentSize().height - _inner->getStoredContentSize().height;
    // Equal limits leave no vertical room to scroll. With a view 300 high and items of 120 the
    // container rests at 180, its top edge at 300.
    if (top > 0.f) lo.y = hi.y = top;
}

void ListView::doLayout() {
    if (!_inner) return;
    Size view = getStoredContentSize();
    Size oldInner = _inner->getStoredContentSize();
    // The gap between the view's top and the container's top, kept across layouts.
    float topGap = _laidOut ? view.height - (_inner->getPositionY() + oldInner.height) : 0.f;

    float total = 0.f;
    // The total must be known before placing, because y grows upwards and the first item starts at
    // the top. Margins count between items only: three of height 50 with a margin of 10 make 170.
    for (size_t i = 0; i < _items.size(); ++i) {
        Widget* w = _items.at(i);
        total += w->getStoredContentSize().height * std::fabs(w->getScaleY());
        if (i > 0) total += _itemsMargin;
    }
    _inner->setContentSize(Size(view.width, total));

    float top = total;
    for (Widget* w : _items) {
        Size s = w->getStoredContentSize();
        float ww = s.width * std::fabs(w->getScaleX()), hh = s.height * std::fabs(w->getScaleY());
        Point a = w->getAnchorPoint();
        float left = 0.f;
        switch (_gravity) {
            case Gravity::LEFT: left = 0.f; break;
            case Gravity::RIGHT: left = view.width - ww; break;
            case Gravity::CENTER_HORIZONTAL: left = (view.width - ww) * 0.5f; break;
        }
        // A position refers to the anchor point. A 100 x 40 item with anchor (0.5, 0.5), left 0
        // and top 170 goes to (50, 150); one that ignores its anchor is placed by its lower left
        // corner instead.
        Point pos(left + a.x * ww, top - hh + a.y * hh);
        if (w->isIgnoreAnchorPointForPosition()) pos = Point(left, top - hh);
        w->setPosition(pos);
        top -= hh + _itemsMargin;
    }
    // Keeps the top edge where it was. In a view 300 high, 400 of items scrolled to y = -50 have a
    // gap of -50; growing to 500 gives y = -150, and the top edge stays at 350.
    _inner->setPositionY(view.height - total - topGap);
    // Until this is set the gap counts as 0, so the first layout starts at the top of the list.
    _laidOut = true;
}

// ---------------------------------------------------------------- cloning

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copyClonedChildren(Widget* model) {
    auto* lv = dynamic_cast<ListView*>(model);
    if (!lv) {
        ScrollView::copyClonedChildren(model);
        return;
    }
    // Copies go through pushBackCustomItem() to enter both _items and the node tree. Children of
    // the model that are not items are not copied.
    for (Widget* item : lv->_items)
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
}

void ListView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* lv = dynamic_cast<ListView*>(model);
    if (!lv) return;
    _gravity = lv->_gravity;
    _itemsMargin = lv->_itemsMargin;
    // Gravity and margin were set directly, so that one layout serves both.
    doLayout();
}

}  // namespace eng::ui
