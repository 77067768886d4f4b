/*
 * Builds a fly-in whose whole move runs through bounce-out easing, so the rebounds happen at the
 * target, and the done step follows once they are over.
 */
#include "component/makeComponent/combinedComponent/CombActionMoveInBounce.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"

using namespace eng;

namespace CombActionNS {

CombActionMoveInBounce* CombActionMoveInBounce::create(Node* node, const Point& position, ActionDirection direction) {
    return _flyIn(new CombActionMoveInBounce(), node, position, direction);
}

FiniteTimeAction* CombActionMoveInBounce::_getAction() { return Sequence::create(EaseBounceOut::create(_getMoveAction()), _doneStep()); }

}  // namespace CombActionNS
