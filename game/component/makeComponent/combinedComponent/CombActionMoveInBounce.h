// Flies the node in from outside the visible area with a bounce at the end.
#pragma once

#include "component/makeComponent/combinedComponent/CombActionMoveBase.h"

namespace CombActionNS {

class CombActionMoveInBounce : public CombActionMoveBase {
public:
    // Places the node just outside the visible area on the side of the direction.
    static CombActionMoveInBounce* create(eng::Node* node, const eng::Point& position, ActionDirection direction);

protected:
    CombActionMoveInBounce() = default;
    eng::FiniteTimeAction* _getAction() override;
};

}  // namespace CombActionNS
