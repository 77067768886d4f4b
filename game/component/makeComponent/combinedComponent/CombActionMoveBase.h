// The base of the combined actions that move their node to a position.
#pragma once

#include "component/makeComponent/combinedComponent/CombActionBase.h"
#include "engine/base/Types.h"
#include "framework/ActionHelper.h"

namespace eng {
class ActionInterval;
}

namespace CombActionNS {

class CombActionMoveBase : public CombActionBase {
public:
    bool init(eng::Node* node, const eng::Point& position, ActionDirection direction);

    const eng::Point& getTargetPosition() const { return _targetPosition; }
    ActionDirection getDirection() const { return _direction; }

protected:
    CombActionMoveBase() = default;

    // A move to the target position over the action duration.
    virtual eng::ActionInterval* _getMoveAction();

    // Sets up a fresh action that flies the node in to position: inits it, places the node just
    // outside the visible area on the side of the direction, and hands it back autoreleased.
    template <class T>
    static T* _flyIn(T* action, eng::Node* node, const eng::Point& position, ActionDirection direction) {
        action->_initFlyIn(node, position, direction);
        return action;
    }
    void _initFlyIn(eng::Node* node, const eng::Point& position, ActionDirection direction);

    eng::Point _targetPosition;
    ActionDirection _direction = kActionDirectionUp;
};

}  // namespace CombActionNS
