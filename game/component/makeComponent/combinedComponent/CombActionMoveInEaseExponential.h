// Flies the node in from outside the visible area, slowing down exponentially.
#pragma once

#include "component/makeComponent/combinedComponent/CombActionMoveBase.h"

namespace CombActionNS {

class CombActionMoveInEaseExponential : public CombActionMoveBase {
public:
    // Places the node just outside the visible area on the side of the direction.
    static CombActionMoveInEaseExponential* create(eng::Node* node, const eng::Point& position, ActionDirection direction);

protected:
    CombActionMoveInEaseExponential() = default;
    eng::FiniteTimeAction* _getAction() override;
};

}  // namespace CombActionNS
