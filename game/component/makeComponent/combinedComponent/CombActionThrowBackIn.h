// Throws the node in from outside the visible area; it overshoots and comes back.
#pragma once

#include "component/makeComponent/combinedComponent/CombActionMoveBase.h"

namespace CombActionNS {

class CombActionThrowBackIn : public CombActionMoveBase {
public:
    // Places the node just outside the visible area on the side of the direction.
    static CombActionThrowBackIn* create(eng::Node* node, const eng::Point& position, ActionDirection direction);

    // Kept for callers; the overshoot comes from the back-out easing.
    virtual float getBackDuration() const { return _backDuration; }
    virtual void setBackDuration(float seconds) { _backDuration = seconds; }
    virtual float getBackDistance() const { return _backDistance; }
    virtual void setBackDistance(float distance) { _backDistance = distance; }

protected:
    CombActionThrowBackIn() = default;
    eng::FiniteTimeAction* _getAction() override;

    float _backDuration = 0.15f;
    float _backDistance = 40.f;
};

}  // namespace CombActionNS
