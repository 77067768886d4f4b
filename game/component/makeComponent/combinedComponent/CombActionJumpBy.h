// Jumps the node by a distance, a number of times, at a height.
#pragma once

#include "component/makeComponent/combinedComponent/CombActionBase.h"
#include "engine/base/Types.h"

namespace CombActionNS {

class CombActionJumpBy : public CombActionBase {
public:
    static CombActionJumpBy* create(eng::Node* node, float duration, const eng::Point& delta, float height, int jumps);

    // The jump's own duration (the action duration is not used).
    virtual float getDuration() const { return _jumpDuration; }
    virtual void setDuration(float seconds) { _jumpDuration = seconds; }
    virtual int getJumpTimes() const { return _jumpTimes; }
    virtual void setJumpTimes(int jumps) { _jumpTimes = jumps; }
    virtual float getHeight() const { return _jumpHeight; }
    virtual void setHeight(float height) { _jumpHeight = height; }
    const eng::Point& getJumpDelta() const { return _jumpDelta; }

protected:
    CombActionJumpBy() = default;
    eng::FiniteTimeAction* _getAction() override;

    eng::Point _jumpDelta;
    float _jumpDuration = 0.f;
    int _jumpTimes = 0;
    float _jumpHeight = 0.f;
};

}  // namespace CombActionNS
