// Turns the owner with the device's sideways tilt: rotation = start + x * 90, kept between the start
// and the end rotation; within the deviation of the end it snaps there, reports and stops. With an
// end rotation of 0 it only passes the readings on.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/Accelerometer.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

class ComponentAccelerateRotate : public ComponentBase {
public:
    static ComponentAccelerateRotate* create(float endRotation);
    ComponentAccelerateRotate();
    ~ComponentAccelerateRotate() override;
    bool init(float endRotation);

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;

    virtual float getStartRotation() const { return _startRotation; }
    virtual void setStartRotation(float rotation) { _startRotation = rotation; }
    virtual float getEndRotation() const { return _endRotation; }
    virtual void setEndRotation(float rotation) { _endRotation = rotation; }
    virtual float getDeviationRotation() const { return _deviationRotation; }
    virtual void setDeviationRotation(float rotation) { _deviationRotation = rotation; }

    void onRemove() override;

    std::function<void()> rotateDoneCall;
    std::function<void(const eng::Acceleration&, eng::Event*)> accelerateCall;

protected:
    void onReading(const eng::Acceleration& acc, eng::Event* event);

    float _startRotation = 0.f;
    float _endRotation = -45.0f;
    float _deviationRotation = 0.1f;
    eng::RefPtr<eng::EventListenerAcceleration> _listener;
    float _lowestRotation = 0.f;
    float _highestRotation = 0.f;
};
