// Pulses the node's scale: up by the big factor and down by the small one, a number of times, then
// back to the scale it had when the action was built.
#pragma once

#include "component/makeComponent/combinedComponent/CombActionBase.h"

namespace CombActionNS {

class CombActionScaleBounce : public CombActionBase {
public:
    static CombActionScaleBounce* create(eng::Node* node, unsigned times);

    virtual float getBigFactor() const { return _bigFactor; }
    virtual void setBigFactor(float factor) { _bigFactor = factor; }
    virtual float getsmallFactor() const { return _smallFactor; }
    virtual void setsmallFactor(float factor) { _smallFactor = factor; }
    unsigned getBounceTimes() const { return _bounceTimes; }

protected:
    CombActionScaleBounce() = default;
    eng::FiniteTimeAction* _getAction() override;

    float _bigFactor = 1.05f;
    float _smallFactor = 0.95f;
    unsigned _bounceTimes = 0;
};

}  // namespace CombActionNS
