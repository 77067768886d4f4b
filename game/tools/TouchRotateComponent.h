// Turns its owner (a dial) with a circular finger movement around the owner's anchor point. A
// touch is claimed when it begins on the owner's bounding box; every move of at most 20 degrees
// turns the owner by the same angle (larger jumps, as when the finger crosses the centre, are
// ignored) with a ratchet sound. When the touch ends with the summed turn, taken modulo 360,
// within 14 degrees of the target, the owner snaps onto the target, the component stops listening,
// reports it and plays a ding. The sum carries over from one touch to the next.
//
// The listener sits at fixed priority -1 and does not swallow: it sees touches before the
// listeners bound to nodes, and they still get them.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

class TouchRotateComponent : public ComponentBase {
public:
    static constexpr const char* kName = "P20TouchRotateComponent";
    static constexpr float kMaxStepDegrees = 20.f;
    static constexpr int kToleranceDegrees = 14;
    static constexpr const char* kTurnSound = "sound/sound1/Gears.mp3";
    static constexpr const char* kDoneSound = "sound/sound1/microwaveding_1.mp3";

    static TouchRotateComponent* create();
    TouchRotateComponent();
    ~TouchRotateComponent() override;

    // Registers the listener; nothing without an owner.
    void start() override;
    void onRemove() override;

    virtual bool getIsClockWiseRotate() const { return _isClockWiseRotate; }
    virtual void setIsClockWiseRotate(bool clockwise) { _isClockWiseRotate = clockwise; }
    // The angle (degrees, positive clockwise) at which the owner counts as set; set before start.
    virtual int getRotateTargetDegree() const { return _rotateTargetDegree; }
    virtual void setRotateTargetDegree(int degrees) { _rotateTargetDegree = degrees; }

    // The sum of the applied steps (positive clockwise).
    float getRotatedDegree() const { return _rotatedDegree; }
    // False once the owner has been set.
    bool isListening() const { return _listener->isEnabled() && _listener->isRegistered(); }

    // A touch ended with the owner within the tolerance of the target.
    std::function<void()> touchRotateDoneCall;

protected:
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    bool _isClockWiseRotate = true;
    int _rotateTargetDegree = 0;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
    float _rotatedDegree = 0.f;
};
