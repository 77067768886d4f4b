// Drags its owner with the finger and reports the touches that land on the owner or anything drawn
// under it. With moving switched off it is a plain touch detector.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

class ComponentTouchMove : public ComponentBase {
public:
    static ComponentTouchMove* create();
    ComponentTouchMove();
    ~ComponentTouchMove() override;

    void pause() override;
    void resume() override;
    void stop() override;

    virtual bool getIsRestrictMoveArea() const { return _isRestrictMoveArea; }
    virtual void setIsRestrictMoveArea(bool restrict) { _isRestrictMoveArea = restrict; }
    virtual bool getNeedTouchTarget() const { return _needTouchTarget; }
    virtual void setNeedTouchTarget(bool need) { _needTouchTarget = need; }
    virtual eng::Rect getMoveArea() const { return _moveArea; }
    virtual void setMoveArea(const eng::Rect& area) { _moveArea = area; }
    virtual bool getIsCanMove() const { return _isCanMove; }
    virtual void setIsCanMove(bool canMove) { _isCanMove = canMove; }
    virtual float getMinDistanceForMoveStart() const { return _minDistanceForMoveStart; }
    virtual void setMinDistanceForMoveStart(float distance) { _minDistanceForMoveStart = distance; }

    void onAdd() override;
    void onRemove() override;

    // Finger travel of the current (or last) touch.
    float getMovedDistance() const { return _movedDistance; }
    void setBackToOriginal(bool back, const eng::Point& original);
    // Glides the owner to the original point in 0.3 s, then calls done; nothing when switched off.
    void back(std::function<void()> done);

    std::function<void(eng::Touch*)> touchBeganCall;
    std::function<void(eng::Touch*)> touchMovedCall;
    std::function<void(eng::Touch*)> touchEndedCall;
    std::function<void(eng::Touch*)> touchCancelledCall;  // never called: a cancel reports nothing
    std::function<void(eng::Touch*)> touchTapCall;

protected:
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    bool _isRestrictMoveArea = true;
    bool _needTouchTarget = false;
    eng::Rect _moveArea;
    bool _isCanMove = true;
    float _minDistanceForMoveStart = 5.0f;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
    float _movedDistance = 0.f;
    bool _paused = false;
    bool _backToOriginal = false;
    eng::Point _originalPoint;
};
