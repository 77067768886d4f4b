#include "tools/MakeBaseNode.h"

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

using namespace eng;

MakeBaseNode::MakeBaseNode() = default;
MakeBaseNode::~MakeBaseNode() = default;

bool MakeBaseNode::init() { return Node::init(); }

Size MakeBaseNode::getContentSize() const { return _contentNode ? _contentNode->getContentSize() : Size(); }

ComponentTouchMoveToTarget* MakeBaseNode::setupDragToTarget(const Point& worldPoint, bool scaleOnTouch,
                                                           const char* componentName) {
    _originPosition = getPosition();
    RefPtr<ComponentTouchMoveToTarget> drag = ComponentTouchMoveToTarget::create(worldPoint);
    if (componentName) drag->setName(componentName);
    drag->setMaxDistanceForMoveToTarget(getMoveToTargetTriggerDistance());
    if (!addComponent(drag.get())) {
        log("MakeBaseNode: the tool already holds a component named \"%s\"; it cannot be dragged",
            drag->getName().c_str());
        return nullptr;
    }
    drag->start();
    if (scaleOnTouch) {
        drag->touchBeganCall = [this](Touch*) { scaleForTouchBegan(); };
        drag->touchEndedCall = [this](Touch*) { scaleForTouchEnded(); };
    }
    return drag.get();
}

// A shrink started while the grow still runs is stepped after it, so it governs the scale.
void MakeBaseNode::scaleForTouchBegan() { runAction(ScaleTo::create(0.3f, 1.2f)); }

void MakeBaseNode::scaleForTouchEnded() { runAction(ScaleTo::create(0.3f, 1.0f)); }
