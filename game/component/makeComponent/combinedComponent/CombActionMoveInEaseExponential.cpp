#include "component/makeComponent/combinedComponent/CombActionMoveInEaseExponential.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"

using namespace eng;

namespace CombActionNS {

CombActionMoveInEaseExponential* CombActionMoveInEaseExponential::create(Node* node, const Point& position, ActionDirection direction) {
    auto* action = new CombActionMoveInEaseExponential();
    action->init(node, position, direction);
    if (node) ActionHelper::putNodeToSceneOutBorder(node, position, direction);
    action->autorelease();
    return action;
}

FiniteTimeAction* CombActionMoveInEaseExponential::_getAction() { return Sequence::create(EaseExponentialOut::create(_getMoveAction()), _doneStep()); }

}  // namespace CombActionNS
