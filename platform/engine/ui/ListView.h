// A vertical scroll view whose items are laid out top-down: the first item at the top, each next
// one below it after the item margin. The inner container is as wide as the view and as high as
// the items plus the margins between them; a list shorter than the view stands at its top.
#pragma once

#include <cstddef>

#include "engine/ui/ScrollView.h"

namespace eng::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL };

    static ListView* create();
    bool init() override;
    const char* typeName() const override { return "ListView"; }

    // Vertical only: other directions are refused (logged).
    void setDirection(Direction direction) override;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    void setItemMargin(float margin) { setItemsMargin(margin); }
    float getItemsMargin() const { return _itemsMargin; }

    // ---- items ----
    void pushBackCustomItem(Widget* item);
    void pushItem(Widget* item) { pushBackCustomItem(item); }
    void insertCustomItem(Widget* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(size_t index) const;
    const RefVector<Widget>& getItems() const { return _items; }
    // SIZE_MAX when the widget is not an item.
    size_t getIndex(Widget* item) const;

    // Lays the items out again (pushing, removing, resizing and margins do it already).
    void doLayout();
    void refreshView() { doLayout(); }

    void setContentSize(const Size& size) override;

protected:
    ListView() = default;
    void scrollRange(Point& lo, Point& hi) const override;
    Widget* createCloneInstance() override;
    void copyClonedChildren(Widget* model) override;
    void copySpecialProperties(Widget* model) override;

    RefVector<Widget> _items;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
    float _itemsMargin = 0.f;
    bool _laidOut = false;
};

}  // namespace eng::ui
