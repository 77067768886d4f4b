/*
 * Stores the destination and side of a move and builds the plain MoveTo that subclasses wrap; for
 * a fly-in it also places the node outside first.
 */
#include "component/makeComponent/combinedComponent/CombActionMoveBase.h"

#include "engine/actions/Actions.h"

using namespace eng;

namespace CombActionNS {

bool CombActionMoveBase::init(Node* node, const Point& position, ActionDirection direction) {
    _targetPosition = position;
    _direction = direction;
    setTargetNode(node);
    return true;
}

void CombActionMoveBase::_initFlyIn(Node* node, const Point& position, ActionDirection direction) {
    init(node, position, direction);
    // A null node is still stored as the target; only the placing is skipped.
    if (node) ActionHelper::putNodeToSceneOutBorder(node, position, direction);
    autorelease();
}

ActionInterval* CombActionMoveBase::_getMoveAction() { return MoveTo::create(_actionDuration, _targetPosition); }

}  // namespace CombActionNS
