// Drag-and-drop of the owner onto a world point. Built from an inner drag component and an inner
// distance component on the same node: released (or, in mode 0, brought) within the trigger
// distance, the owner glides onto the target in 0.3 s; released further away, it glides back.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/Touch.h"

class ComponentTouchMove;
class ComponentDistanceToTarget;

class ComponentTouchMoveToTarget : public ComponentBase {
public:
    // Any back point x below this means "no back point".
    static constexpr float kNoBackPointLimit = -1000000.0f;

    static ComponentTouchMoveToTarget* create(const eng::Point& targetWorld);
    ComponentTouchMoveToTarget();
    ~ComponentTouchMoveToTarget() override;
    bool init(const eng::Point& targetWorld);

    void start() override;
    void pause() override;
    void resume() override;

    virtual int getWhenMoveToTarget() const { return _whenMoveToTarget; }
    virtual void setWhenMoveToTarget(int mode) { _whenMoveToTarget = mode; }
    virtual float getMaxDistanceForMoveToTarget() const { return _maxDistanceForMoveToTarget; }
    virtual void setMaxDistanceForMoveToTarget(float distance) { _maxDistanceForMoveToTarget = distance; }
    virtual eng::Point getBackToPointLocal() const { return _backToPointLocal; }
    virtual void setBackToPointLocal(const eng::Point& point) { _backToPointLocal = point; }
    virtual eng::Point getTargetPointWorld() const { return _targetPointWorld; }
    virtual void setTargetPointWorld(const eng::Point& point) { _targetPointWorld = point; }
    virtual void doMoveToTarget();
    virtual void moveToTargetDone();
    virtual void doBackToAction();
    virtual void backToDone();

    // Switches the inner drag component on or off; nothing once it is gone.
    void setEnableMove(bool enable);

    void onRemove() override;

    // The inner components while they are attached (for inspection).
    ComponentTouchMove* getTouchMoveComponent() const { return _touchMove.get(); }
    ComponentDistanceToTarget* getDistanceComponent() const { return _distance.get(); }

    std::function<void(eng::Touch*)> touchBeganCall;
    std::function<void(eng::Touch*)> touchMovedCall;
    std::function<void(eng::Touch*)> touchEndedCall;
    std::function<void()> moveToTargetCall;
    std::function<void()> backToCall;

protected:
    void onInnerBegan(eng::Touch* touch);
    void onInnerMoved(eng::Touch* touch);
    void onInnerEnded(eng::Touch* touch);
    bool inRange() const;
    void logDistance() const;
    void detachDistance();
    void detachTouchMove();

    int _whenMoveToTarget = 1;
    float _maxDistanceForMoveToTarget = 600.0f;
    eng::Point _backToPointLocal;
    eng::Point _targetPointWorld;
    eng::RefPtr<ComponentTouchMove> _touchMove;
    eng::RefPtr<ComponentDistanceToTarget> _distance;
    bool _backBusy = false;
};
