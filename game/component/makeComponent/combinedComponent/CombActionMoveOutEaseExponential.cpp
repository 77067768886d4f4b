/*
 * Works out where the node is just out of view on one side, then moves it there with a plain
 * MoveTo followed by the done step. The exit point is fixed at creation, so moving or resizing the
 * node afterwards does not change it.
 */
#include "component/makeComponent/combinedComponent/CombActionMoveOutEaseExponential.h"

#include "engine/actions/Actions.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"

using namespace eng;

namespace CombActionNS {

CombActionMoveOutEaseExponential* CombActionMoveOutEaseExponential::create(Node* node, ActionDirection direction) {
    auto* action = new CombActionMoveOutEaseExponential();
    action->init(node, exitPoint(node, direction), direction);
    action->autorelease();
    return action;
}

Point CombActionMoveOutEaseExponential::exitPoint(const Node* node, int direction) {
    if (!node) return Point(0.f, 0.f);
    const Point origin = Director::getInstance()->getVisibleOrigin();
    const Size visible = Director::getInstance()->getVisibleSize();
    const Point p = node->getPosition();
    const Size size = node->getContentSize();
    const Point anchor = node->getAnchorPoint();
    switch (direction) {
        case kActionDirectionUp:
            // The bottom edge lies size.height * anchor.y below the anchor, so it ends on the
            // visible top: origin 0, visible height 640, node height 100 and anchor 0.5 give y =
            // 690.
            return Point(p.x, origin.y + visible.height + size.height * anchor.y);
        case kActionDirectionDown:
            return Point(p.x, origin.y - size.height * (1 - anchor.y));
        case kActionDirectionLeft:
            return Point(origin.x - size.width * (1 - anchor.x), p.y);
        case kActionDirectionRight:
            return Point(origin.x + visible.width + size.width * anchor.x, p.y);
        default:
            return Point(0.f, 0.f);
    }
}

FiniteTimeAction* CombActionMoveOutEaseExponential::_getAction() { return Sequence::create(_getMoveAction(), _doneStep()); }

}  // namespace CombActionNS
