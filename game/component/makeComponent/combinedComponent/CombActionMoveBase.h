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

    eng::Point _targetPosition;
    ActionDirection _direction = kActionDirectionUp;
};

}  // namespace CombActionNS
