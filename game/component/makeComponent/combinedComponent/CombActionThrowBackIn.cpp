/*
 * Builds a fly-in whose back-out easing carries the node past the target and returns it before the
 * done step runs.
 */
#include "component/makeComponent/combinedComponent/CombActionThrowBackIn.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"

using namespace eng;

namespace CombActionNS {

CombActionThrowBackIn* CombActionThrowBackIn::create(Node* node, const Point& position, ActionDirection direction) {
    auto* action = new CombActionThrowBackIn();
    action->init(node, position, direction);
    action->_backDuration = 0.15f;
    action->_backDistance = 40.f;
    // MoveTo starts from wherever the node is when the action runs, so this placing makes it fly
    // in.
    if (node) ActionHelper::putNodeToSceneOutBorder(node, position, direction);
    action->autorelease();
    return action;
}

FiniteTimeAction* CombActionThrowBackIn::_getAction() { return Sequence::create(EaseBackOut::create(_getMoveAction()), _doneStep()); }

}  // namespace CombActionNS
