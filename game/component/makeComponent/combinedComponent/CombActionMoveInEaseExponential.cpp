/*
 * Builds a fly-in that covers most of the distance early and brakes towards the target; the done
 * step comes after the eased move, when the node has arrived.
 */
#include "component/makeComponent/combinedComponent/CombActionMoveInEaseExponential.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"

using namespace eng;

namespace CombActionNS {

CombActionMoveInEaseExponential* CombActionMoveInEaseExponential::create(Node* node, const Point& position, ActionDirection direction) {
    return _flyIn(new CombActionMoveInEaseExponential(), node, position, direction);
}

FiniteTimeAction* CombActionMoveInEaseExponential::_getAction() { return Sequence::create(EaseExponentialOut::create(_getMoveAction()), _doneStep()); }

}  // namespace CombActionNS
