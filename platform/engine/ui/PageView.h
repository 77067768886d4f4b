// A paging widget built on a layout: pages (layouts the size of the view) stand side by side and
// the finger drags them; a release turns to the next, the previous or the same page, and an
// auto-scroll moves the pages there.
//
// Made to be subclassed: the state below is protected and the steps are virtual.
// - Move handling sets the touch-move code from the motion since the previous touch position
//   (0 left, 1 right for a horizontal view; 2 up, 3 down for a vertical one) and calls
//   scrollPages(delta along the axis).
// - The auto-scroll moves speed x dt per frame, capped by the distance left, toward negative x or
//   y for codes 0 and 2 and toward positive x or y for codes 1 and 3, through scrollPages, and
//   clears its flag when the distance is used up.
// - doLayout runs before drawing (and before touches and updates) while the layout is dirty.
// - Pages: horizontal, page i + 1 to the right of page i; vertical, page i + 1 above page i.
// - Widgets inside propagate their touches to the page view, which takes a touch over once it
//   moves more than 10 points along the axis (the widget gets CANCELED).
#pragma once

#include <functional>

#include "engine/ui/Layout.h"

namespace eng::ui {

class PageView : public Layout {
public:
    enum class Direction { HORIZONTAL, VERTICAL };
    enum class EventType { TURNING };
    using PageCallback = std::function<void(Ref* sender, EventType event)>;

    // Touch-move and auto-scroll direction codes.
    static constexpr int kMoveLeft = 0;
    static constexpr int kMoveRight = 1;
    static constexpr int kMoveUp = 2;
    static constexpr int kMoveDown = 3;
    static constexpr float kTakeoverDistance = 10.f;
    static constexpr float kPageTurnSeconds = 0.2f;

    static PageView* create();
    bool init() override;
    const char* typeName() const override { return "PageView"; }

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    // ---- pages ----
    void addPage(Layout* page);
    void insertPage(Layout* page, long index);
    void removePage(Layout* page);
    void removePageAtIndex(long index);
    void removeAllPages();
    const RefVector<Layout>& getPages() const { return _pages; }
    Layout* getPage(long index) const;
    long getCurrentPageIndex() const { return _curPageIdx; }
    // Shows the page at once.
    void setCurrentPageIndex(long index);
    // Turns to the page (clamped to the pages) over 0.2 s.
    virtual void scrollToPage(long index);

    // ---- release threshold (default: half the view along the axis) ----
    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return _customScrollThreshold; }
    void setUsingCustomScrollThreshold(bool use) { _usingCustomScrollThreshold = use; }
    bool isUsingCustomScrollThreshold() const { return _usingCustomScrollThreshold; }

    // Raised when a page turn ends.
    void addEventListener(PageCallback callback) { _pageCallback = std::move(callback); }

    bool isAutoScrolling() const { return _isAutoScrolling; }
    int getTouchMoveDirection() const { return _touchMoveDirection; }

    // ---- touch ----
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool isScrollContainer() const override { return true; }
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void setContentSize(const Size& size) override;
    using Layout::visit;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void onEnter() override;
    void update(float dt) override;

protected:
    PageView() = default;

    // While the layout is dirty: places and sizes the pages, then clears the flag.
    virtual void doLayout();
    virtual void updateAllPagesPosition();
    virtual void updateAllPagesSize();
    // Moves the pages by offset along the axis; false when there is nothing to move.
    virtual bool scrollPages(float offset);
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    // One frame of the auto-scroll.
    virtual void autoScroll(float dt);
    void firePageEvent();

    Widget* createCloneInstance() override;
    void copyClonedChildren(Widget* model) override;
    void copySpecialProperties(Widget* model) override;

    RefVector<Layout> _pages;
    long _curPageIdx = 0;
    Direction _direction = Direction::HORIZONTAL;
    bool _doLayoutDirty = true;
    // (The touch-enabled flag is Widget::_touchEnabled.)
    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0.f;
    float _autoScrollSpeed = 0.f;
    int _autoScrollDirection = kMoveLeft;
    int _touchMoveDirection = kMoveLeft;
    float _customScrollThreshold = 0.f;
    bool _usingCustomScrollThreshold = false;

    bool _pressed = false;
    bool _moved = false;
    bool _takenOver = false;
    PageCallback _pageCallback;
};

}  // namespace eng::ui
