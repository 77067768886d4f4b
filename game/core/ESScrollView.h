// The scrolling bar of item buttons: a scroll view whose units come from an ESUnitAdapter.
//
// Build order used by the screens: create the list and an adapter (pattern and item range) and set
// the adapter's unitTouchCall; setItemAdapter; set the horizontal direction, the list's size and the
// margins; loadScrollView(1); set the anchor to the centre and loadScrollView(1) again; place it.
//
// Layouts: a horizontal list puts unit k (item _startIndex + k) at (marginX k + marginX/2,
// marginY/2) in an inner container of marginX x count by marginY, whatever the pictures' widths. A
// vertical list with one column stacks the units top-down; any other case lays out a grid. In
// those two the units are numbered from 0.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ESUnitAdapter.h"
#include "engine/base/Ref.h"
#include "engine/ui/ScrollView.h"

class ESScrollView : public eng::ui::ScrollView {
public:
    using Callback = std::function<void()>;

    static constexpr float kShowWaitSeconds = 0.3f;
    static constexpr float kShowScrollSeconds = 1.2f;
    static constexpr float kShowRestSeconds = 0.8f;

    static ESScrollView* create();
    ~ESScrollView() override;

    void setMarginX(int margin) { _marginX = margin; }
    void setMarginY(int margin) { _marginY = margin; }
    int getMarginX() const { return _marginX; }
    int getMarginY() const { return _marginY; }
    void setMaxVisibleRows(float rows) { _maxVisibleRows = rows; }

    // Keeps the adapter (releasing the previous one) and turns bouncing on.
    void setItemAdapter(ESUnitAdapter* adapter);
    ESUnitAdapter* getItemAdapter() const { return _adapter.get(); }

    // Rebuilds every unit from the adapter and lays them out (see above).
    virtual void loadScrollView(int columns);
    // The unit count divided by columns, rounded up.
    virtual int getRowNumber(int columns);

    // The scroll hint: jump to the right end, input off; after 0.3 s scroll back to the left end
    // over 1.2 s; 0.8 s after that start, input comes back on and done runs (1.1 s in all).
    void show(Callback done = nullptr);
    // Moves the inner container of a horizontal list over `duration` so that the unit of item
    // `index` stands in the middle of the list (input off meanwhile), and answers the world position
    // that unit takes at the end. An item outside the range, or a list that is not horizontal,
    // moves nothing and answers the list's centre.
    eng::Point scrollToIdx(int index, float duration);
    // Removes every unit and loads the list again with one column.
    void reload();
    // Takes one unit out of a horizontal list; the units after it slide left by marginX in 0.2 s.
    void removeItem(eng::ui::Widget* unit);
    // A white layer at alpha 155, 10000 x 10000 points, at z-order -10.
    void initGrayLayer();
    // Logs the scroll position each time the list moves its container.
    void setEnablePageflow();
    void scrolled(eng::Ref* sender, eng::ui::ScrollEvent type);

    // The units in the order they were added by the last load.
    const eng::RefVector<eng::ui::Widget>& getItems() const { return _items; }

    const char* typeName() const override { return "ESScrollView"; }

protected:
    ESScrollView() = default;

    void loadRow(int rows);
    void loadColumn(int rows, int count);
    void loadGrid(int rows, int columns, int count);
    // Adds the unit to the inner container, tags it and keeps it in _items.
    void placeUnit(eng::ui::Widget* unit, const eng::Point& position, int tag);
    eng::Point worldCentre() const;

    eng::RefVector<eng::ui::Widget> _items;
    int32_t _marginX = 0;
    int32_t _paddingStart = 0;
    int32_t _paddingEnd = 0;
    int32_t _marginY = 0;
    int32_t _spareInt = 0;
    float _maxVisibleRows = 3.f;
    eng::RefPtr<ESUnitAdapter> _adapter;
};
