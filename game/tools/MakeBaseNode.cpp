/*
 * Supplies the drag and pour steps that the tools build on. setupDragToTarget brings a tool to its
 * point; beginTiltPour then listens for a tilt and a touch at once, and both lead to endTiltPour.
 * _tiltPourRunning is the guard they share: the first to arrive clears it, and the other finds
 * nothing to do. The accelerometer stays on after the pour ends until turnToPourAngle switches it
 * off, so the `ended` step has to lead there.
 */
#include "tools/MakeBaseNode.h"

#include "component/makeComponent/basicComponent/ComponentAccelerateRotate.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Accelerometer.h"

using namespace eng;

MakeBaseNode::MakeBaseNode() = default;
MakeBaseNode::~MakeBaseNode() {
    // The components may outlive the tool when something else holds them: they must not call back.
    if (_tiltRotate) _tiltRotate->rotateDoneCall = nullptr;
    if (_tiltTouch) _tiltTouch->touchEndedCall = nullptr;
}

bool MakeBaseNode::init() { return Node::init(); }

Size MakeBaseNode::getContentSize() const { return _contentNode ? _contentNode->getContentSize() : Size(); }

ComponentTouchMoveToTarget* MakeBaseNode::setupDragToTarget(const Point& worldPoint, bool scaleOnTouch,
                                                           const char* componentName) {
    // Stored on each call, before the component is accepted, so a refused drag moves the origin as
    // well.
    _originPosition = getPosition();
    RefPtr<ComponentTouchMoveToTarget> drag = ComponentTouchMoveToTarget::create(worldPoint);
    if (componentName) drag->setName(componentName);
    // The distance is read once here; changing it later does not reach a drag that is already set
    // up.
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
    // The caller gets a bare pointer: once the local reference goes, the node's hold on the
    // component keeps it alive.
    return drag.get();
}

// A shrink started while the grow still runs is stepped after it, so it governs the scale.
void MakeBaseNode::scaleForTouchBegan() { runAction(ScaleTo::create(0.3f, 1.2f)); }

void MakeBaseNode::scaleForTouchEnded() { runAction(ScaleTo::create(0.3f, 1.0f)); }

void MakeBaseNode::beginTiltPour(float angle, bool waitForTilt, std::function<void()> ended) {
    removeTiltPourComponents();
    // The callback and the flag are set before a component can report, so even an end that comes
    // during start() is handled.
    _tiltPourEnded = std::move(ended);
    _tiltPourRunning = true;
    Accelerometer::setEnabled(true);

    RefPtr<ComponentAccelerateRotate> rotate = ComponentAccelerateRotate::create(angle);
    rotate->setStartRotation(0.f);
    if (addComponent(rotate.get())) {
        _tiltRotate = rotate;
        rotate->rotateDoneCall = [this] { endTiltPour(); };
        rotate->start();
    } else {
        log("MakeBaseNode: the tool already holds a component named \"%s\"; it pours by touch only",
            rotate->getName().c_str());
    }

    RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
    touch->setIsCanMove(false);
    if (addComponent(touch.get())) {
        _tiltTouch = touch;
        touch->touchEndedCall = [this](Touch*) { endTiltPour(); };
    } else {
        log("MakeBaseNode: the tool already holds a component named \"%s\"; it pours by tilt only",
            touch->getName().c_str());
    }

    // Goes through the common end, so the components just attached are disabled and paused instead
    // of left listening.
    if (!waitForTilt) endTiltPour();
}

void MakeBaseNode::turnToPourAngle(float finalAngle, std::function<void()> then) {
    Accelerometer::setEnabled(false);
    // Must come before the new turn, which it would otherwise stop too. A grow or shrink still
    // running halts at the scale it has reached.
    stopAllActions();
    if (then)
        runAction(Sequence::create(RotateTo::create(0.5f, finalAngle), Call::create(std::move(then))));
    else
        runAction(RotateTo::create(0.5f, finalAngle));
}

void MakeBaseNode::endTiltPour() {
    if (!_tiltPourRunning) return;
    _tiltPourRunning = false;
    // This may run inside a callback of either component, so they are only switched off here; the
    // next pour removes them.
    if (_tiltTouch) _tiltTouch->setEnabled(false);
    if (_tiltRotate) _tiltRotate->pause();
    // Moved out before the call, so `ended` may begin another pour and store a new callback while
    // it runs. The explicit null is needed because a moved-from function has no specified content.
    std::function<void()> ended = std::move(_tiltPourEnded);
    _tiltPourEnded = nullptr;
    if (ended) ended();
}

void MakeBaseNode::removeTiltPourComponents() {
    // Moving the member into a local keeps the component alive through the steps below, up to its
    // removal.
    if (RefPtr<ComponentAccelerateRotate> rotate = std::move(_tiltRotate)) {
        // Cleared before stop(), so that stopping cannot report an end.
        rotate->rotateDoneCall = nullptr;
        rotate->stop();
        removeComponent(rotate.get());
    }
    if (RefPtr<ComponentTouchMove> touch = std::move(_tiltTouch)) {
        touch->touchEndedCall = nullptr;
        removeComponent(touch.get());
    }
    // A pour taken down before its end never runs its `ended` step.
    _tiltPourRunning = false;
}
