// An endless carousel: item widgets in a row (or column) inside a scroll view under the owner,
// linked into a ring; whenever the inner container moves, the items out of sight are laid out again
// on the side the strip moves toward. A touch on an item becomes a tap or a drag of the item out of
// the carousel across the scroll direction.
//
// Every carousel of the process obeys three custom events: "CSIgnoreTouchOnceNotification" drops the
// rest of the touch in progress, "CSIgnoreAllTouchNotification" refuses every touch until
// "CSCancelIgnoreAllTouchNotification".
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventListener.h"
#include "engine/ui/ScrollView.h"

namespace eng {
class Action;
class Touch;
namespace ui {
class Widget;
}
}  // namespace eng

class ComponentCycleScroll : public ComponentBase {
public:
    // Drag-out direction flags.
    enum ItemMoveDirection : unsigned int {
        kItemMoveUp = 1,
        kItemMoveDown = 2,
        kItemMoveLeft = 4,
        kItemMoveRight = 8,
    };

    // One element of the ring of items.
    struct _Link {
        eng::ui::Widget* item = nullptr;
        int index = 0;  // 1-based place in the item list at the last layout
        _Link* prev = nullptr;
        _Link* next = nullptr;
    };

    static constexpr const char* kIgnoreTouchOnceEvent = "CSIgnoreTouchOnceNotification";
    static constexpr const char* kIgnoreAllTouchEvent = "CSIgnoreAllTouchNotification";
    static constexpr const char* kCancelIgnoreAllTouchEvent = "CSCancelIgnoreAllTouchNotification";

    static ComponentCycleScroll* create();
    ComponentCycleScroll();
    ~ComponentCycleScroll() override;
    bool init() override;
    void onAdd() override;
    void onRemove() override;

    // Checks that the strip is longer than the view and marks the carousel started.
    void start() override;
    // No touch listener, scroll view disabled; only a new attach registers the listener again.
    void stop() override;

    virtual float getMargin() const { return _margin; }
    virtual void setMargin(float margin) { _margin = margin; }
    virtual bool getEnableMoveItem() const { return _enableMoveItem; }
    virtual void setEnableMoveItem(bool enable) { _enableMoveItem = enable; }
    virtual int getFixedPriority() const { return _fixedPriority; }
    virtual void setFixedPriority(int priority) { _fixedPriority = priority; }
    virtual bool getIgnoreAllTouch() const { return _ignoreAllTouch; }
    virtual void setIgnoreAllTouch(bool ignore) { _ignoreAllTouch = ignore; }
    virtual bool getScrollSoundEable() const { return _scrollSoundEable; }
    virtual void setScrollSoundEable(bool enable) { _scrollSoundEable = enable; }

    // The visible window, centred on the owner's origin.
    void setCycleScrollSize(const eng::Size& size);
    void setCycleScrollDirection(eng::ui::ScrollView::Direction direction);
    // Sizes the inner container along the scroll axis; the argument is not used.
    void setInnerContainerSize(const eng::Size& size = eng::Size());
    void setItemMoveDirection(unsigned int flags);
    void pushCustomItem(eng::ui::Widget* item);
    void setScrollEnable(bool enabled);
    // Moves the strip by the offset over the duration, then calls done.
    void scrollBy(float duration, const eng::Point& offset, std::function<void()> done = nullptr);

    eng::ui::ScrollView* getScrollView() const { return _scrollView.get(); }
    const std::vector<eng::ui::Widget*>& getItems() const { return _items; }
    const std::vector<_Link*>& getLinks() const { return _links; }
    bool isStarted() const { return _isStarted; }
    bool isLaidOut() const { return _isLaidOut; }
    bool isScrolling() const { return _isScrolling; }
    bool isIgnoringTouchOnce() const { return _ignoreTouchOnce; }
    bool isDraggingItem() const { return _isDraggingItem; }
    bool hasTouchListener() const { return _touchListener && _touchListener->isRegistered(); }

    // Every constructed carousel of the process (null before the first).
    static const std::vector<ComponentCycleScroll*>* cycleScrolls() { return _cycleScrollsVector; }

    std::function<bool(eng::ui::Widget*, eng::Touch*)> itemDragBeganCall;
    std::function<void(eng::ui::Widget*, eng::Touch*)> itemDragMovedCall;
    std::function<void(eng::ui::Widget*, eng::Touch*)> itemDragEndedCall;
    std::function<void(eng::ui::Widget*, eng::Touch*)> itemClickCall;
    std::function<void()> scrollingCall;

protected:
    void resetLink();
    void clearLinks();
    void scrollMove();
    void horizontalScrollMove();
    void verticalScrollMove();
    // The wrap step along one axis (0 = x, 1 = y).
    void wrapStep(int axis);
    void timerUpdate(float dt);
    void addTouchEventListener();
    void removeTouchEventListener();
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    bool isHorizontal() const;
    void setScrollViewTouch(bool enabled);

    static void registerProcessListeners();

    float _margin = 150.f;
    bool _enableMoveItem = true;
    int _fixedPriority = -1;
    bool _ignoreAllTouch = false;
    bool _scrollSoundEable = true;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _touchListener;
    eng::RefPtr<eng::ui::ScrollView> _scrollView;
    std::vector<eng::ui::Widget*> _items;  // held by the scroll view as children
    std::vector<_Link*> _links;
    float _innerLength = 10000000.f;
    bool _isScrolling = false;
    bool _scrollEnable = true;
    bool _ignoreTouchOnce = false;
    eng::ui::Widget* _touchedItem = nullptr;
    bool _isDraggingItem = false;
    bool _isLaidOut = false;
    unsigned int _itemMoveDirection = kItemMoveUp;
    bool _isAutoScrolling = false;
    bool _isStarted = false;
    bool _isDragRefused = false;
    float _scrollTimer = 0.f;
    std::optional<eng::Point> _lastContainerPosition;
    eng::RefPtr<eng::Action> _scrollByAction;

    static std::vector<ComponentCycleScroll*>* _cycleScrollsVector;
    static bool _hasAddListener;
};
