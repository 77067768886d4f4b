// Moves the node out of the visible area on one side, to where its far edge touches the edge.
#pragma once

#include "component/makeComponent/combinedComponent/CombActionMoveBase.h"

namespace CombActionNS {

class CombActionMoveOutEaseExponential : public CombActionMoveBase {
public:
    static CombActionMoveOutEaseExponential* create(eng::Node* node, ActionDirection direction);
    // The exit point for the node's current position, size and anchor; (0, 0) for an unknown side.
    static eng::Point exitPoint(const eng::Node* node, int direction);

protected:
    CombActionMoveOutEaseExponential() = default;
    eng::FiniteTimeAction* _getAction() override;
};

}  // namespace CombActionNS
