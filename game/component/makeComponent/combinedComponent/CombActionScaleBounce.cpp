/*
 * Chains a repeated grow-and-shrink pulse, a return to the starting scale and the done step into
 * one sequence.
 */
#include "component/makeComponent/combinedComponent/CombActionScaleBounce.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/node/Node.h"

using namespace eng;

namespace CombActionNS {

CombActionScaleBounce* CombActionScaleBounce::create(Node* node, unsigned times) {
    auto* action = new CombActionScaleBounce();
    action->setTargetNode(node);
    action->_bounceTimes = times;
    action->autorelease();
    return action;
}

FiniteTimeAction* CombActionScaleBounce::_getAction() {
    const float d = _actionDuration;
    // Both factors are relative to this scale: a node at 2 pulses between 2.1 and 1.9 by default.
    const float s = _targetNode ? _targetNode->getScale() : 1.f;
    std::vector<FiniteTimeAction*> steps;
    if (_bounceTimes > 0) {
        auto* pulse = Sequence::create(ScaleTo::create(d * 0.5f, _bigFactor * s), ScaleTo::create(d * 0.5f, _smallFactor * s));
        steps.push_back(Repeat::create(pulse, _bounceTimes));
    }
    // Runs even with zero bounces. The whole takes d * (times + 0.25): 1.3 s for d = 0.4 and 3
    // bounces.
    steps.push_back(ScaleTo::create(d * 0.25f, s));
    steps.push_back(_doneStep());
    return Sequence::create(steps);
}

}  // namespace CombActionNS
