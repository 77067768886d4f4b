// Turns the owner like a crank: a finger circling the owner's position rotates it by the swept
// angle, counted in one sense of rotation only.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

enum kComponentTurningDirection {
    kComponentTurningDirectionClockwise = 0,         // only steps with a positive angle count
    kComponentTurningDirectionCounterClockwise = 1,  // only steps with a negative angle count
};

class ComponentTurning : public ComponentBase {
public:
    static ComponentTurning* create();
    ComponentTurning();
    ~ComponentTurning() override;

    virtual kComponentTurningDirection getDirection() const { return _direction; }
    virtual void setDirection(kComponentTurningDirection direction) { _direction = direction; }

    // Unregisters every listener registered for the owner, other components' included.
    void stop() override;

    void onAdd() override;
    void onRemove() override;

    float getTurnRotation() const { return _rotation; }

    std::function<void(float)> turnAngleCall;
    std::function<void()> turnCall;

protected:
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void dropListener();

    float _rotation = 0.f;
    kComponentTurningDirection _direction = kComponentTurningDirectionClockwise;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
};
