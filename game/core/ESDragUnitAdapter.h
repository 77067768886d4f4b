// An ESUnitAdapter whose units are dragged out of the list instead of tapped. A touch on a unit
// that first moves (beyond 10 points) mainly along the list scrolls the list for the rest of the
// touch; one that moves steeply away from it becomes a drag of that unit, reported through
// dragBeganCall, dragMovedCall and dragEndedCall.
//
// The adapter hands the touches that are not drags to the list's own touch handling, so the list
// must be set with setScrollView before its units are touched; until then no unit claims a touch.
// The adapter does not keep the list alive (the list keeps the adapter).
#pragma once

#include <functional>

#include "core/ESUnitAdapter.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class ScrollView;
}  // namespace ui
}  // namespace eng

class ESDragUnitAdapter : public ESUnitAdapter {
public:
    using DragCallback = std::function<void(eng::ui::Widget* unit, eng::Touch* touch)>;

    // The distance a touch must move before it is judged, and the slopes beyond which it drags.
    static constexpr float kDecideDistance = 10.f;
    static constexpr float kDragSlopeUp = 0.8f;
    static constexpr float kDragSlopeDown = -2.4f;

    static ESDragUnitAdapter* create(const std::string& pathFormat, int startIndex, int endIndex);
    ~ESDragUnitAdapter() override;

    // An image view of the item's picture, tagged with the item number, with its own touch listener.
    eng::ui::Widget* getUnit(int index) override;

    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnd(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);

    // The list that receives the touches that are not drags (not retained).
    void setScrollView(eng::ui::ScrollView* scrollView) { _scrollView = scrollView; }
    eng::ui::ScrollView* getScrollView() const { return _scrollView; }
    bool isDragging() const { return _isDragging; }
    bool canStartDrag() const { return _canStartDrag; }

    DragCallback dragMovedCall;
    DragCallback dragBeganCall;
    DragCallback dragEndedCall;

protected:
    ESDragUnitAdapter() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
    // Makes the prototype listener once.
    void initListener();
    // Back to idle for the next touch.
    void resetTouchState();
    static void fire(const DragCallback& call, eng::ui::Widget* unit, eng::Touch* touch);
    // The unit whose listener is being called (the dispatcher keeps it alive meanwhile).
    static eng::ui::Widget* unitOf(eng::Event* event);

    eng::RefPtr<eng::EventListenerTouchOneByOne> _touchListener;
    bool _canStartDrag = true;
    bool _isDragging = false;
    eng::ui::ScrollView* _scrollView = nullptr;
    float _moveDisX = 0.f;
    float _moveDisY = 0.f;
};
