/*
 * Wraps the engine's JumpBy in a combined action whose closing step reports the end.
 */
#include "component/makeComponent/combinedComponent/CombActionJumpBy.h"

#include "engine/actions/Actions.h"

using namespace eng;

namespace CombActionNS {

CombActionJumpBy* CombActionJumpBy::create(Node* node, float duration, const Point& delta, float height, int jumps) {
    auto* action = new CombActionJumpBy();
    action->setTargetNode(node);
    action->_jumpDuration = duration;
    action->_jumpDelta = delta;
    action->_jumpHeight = height;
    action->_jumpTimes = jumps;
    action->autorelease();
    return action;
}

// Built anew from the current fields at each trigger, so a setter called between two triggers
// shapes the next jump.
FiniteTimeAction* CombActionJumpBy::_getAction() {
    return Sequence::create(JumpBy::create(_jumpDuration, _jumpDelta, _jumpHeight, _jumpTimes), _doneStep());
}

}  // namespace CombActionNS
