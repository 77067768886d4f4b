/*
 * Lets the player drag the owner and decides from the polled distance whether it glides to the
 * target or back. start attaches two inner components to the owner, one for dragging and one for
 * distance, and routes the touch callbacks through this object. Mode 0 tests the distance on each
 * move, mode 1 on release. Once the target is accepted, the distance component is detached so that
 * the glide is not triggered twice, and dragging is switched off or removed. Glide actions hold a
 * reference to this component, while the inner callbacks hold a plain pointer and are cleared on
 * detaching.
 */
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"

#include <typeinfo>

#include "component/makeComponent/basicComponent/ComponentDistanceToTarget.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"

using namespace eng;

namespace {
const char* const kSourceName = "ComponentTouchMoveToTarget.cpp";
}

ComponentTouchMoveToTarget* ComponentTouchMoveToTarget::create(const Point& targetWorld) {
    return createAndInit<ComponentTouchMoveToTarget>(targetWorld);
}

// This x lies far below kNoBackPointLimit, so there is no way back until start or the setter
// provides a point.
ComponentTouchMoveToTarget::ComponentTouchMoveToTarget() : _backToPointLocal(-2147483648.0f, 0.0f) {}

ComponentTouchMoveToTarget::~ComponentTouchMoveToTarget() {
    detachDistance();
    detachTouchMove();
}

bool ComponentTouchMoveToTarget::init(const Point& targetWorld) {
    setName(typeid(*this).name());
    _targetPointWorld = targetWorld;
    return true;
}

void ComponentTouchMoveToTarget::start() {
    if (!_owner) return;
    // A second start replaces the inner components rather than having them refused by name.
    detachDistance();
    detachTouchMove();
    // Overwrites any back point set earlier, so a custom one must be set after start.
    _backToPointLocal = _owner->getPosition();

    RefPtr<ComponentTouchMove> touchMove = ComponentTouchMove::create();
    RefPtr<ComponentDistanceToTarget> distance = ComponentDistanceToTarget::create(_targetPointWorld);
    touchMove->touchBeganCall = [this](Touch* t) { onInnerBegan(t); };
    touchMove->touchMovedCall = [this](Touch* t) { onInnerMoved(t); };
    touchMove->touchEndedCall = [this](Touch* t) { onInnerEnded(t); };

    if (_owner->addComponent(distance.get())) {
        _distance = distance;
        _distance->start();
    } else {
        log("%s: the node already holds a component named \"%s\"; no distance polling", kSourceName,
            distance->getName().c_str());
    }
    if (_owner->addComponent(touchMove.get())) {
        _touchMove = touchMove;
    } else {
        // The refused component is dropped, and its callbacks must not keep pointing at this
        // object.
        touchMove->touchBeganCall = nullptr;
        touchMove->touchMovedCall = nullptr;
        touchMove->touchEndedCall = nullptr;
        log("%s: the node already holds a component named \"%s\"; it cannot be dragged", kSourceName,
            touchMove->getName().c_str());
    }
}

// Pauses dragging only; the distance component and running glides go on.
void ComponentTouchMoveToTarget::pause() {
    if (_touchMove) _touchMove->pause();
}

void ComponentTouchMoveToTarget::resume() {
    if (_touchMove) _touchMove->resume();
}

void ComponentTouchMoveToTarget::setEnableMove(bool enable) {
    if (_touchMove) _touchMove->setEnabled(enable);
}

void ComponentTouchMoveToTarget::onRemove() {
    // The inner components work for this one only: they leave with it.
    detachDistance();
    detachTouchMove();
    Component::onRemove();
}

void ComponentTouchMoveToTarget::onInnerBegan(Touch* touch) { fire(touchBeganCall, touch); }

void ComponentTouchMoveToTarget::onInnerMoved(Touch* touch) {
    // Detaching the distance component makes inRange false, so further moves cannot start a second
    // glide. The distance is logged before that, while it can still be read.
    if (_whenMoveToTarget == 0 && inRange()) {
        logDistance();
        detachDistance();
        // The drag component is in the middle of its own callback here, so it is switched off
        // rather than removed.
        if (_touchMove) _touchMove->setEnabled(false);
        doMoveToTarget();
    }
    fire(touchMovedCall, touch);
}

void ComponentTouchMoveToTarget::onInnerEnded(Touch* touch) {
    // A release that arrives after the drag component was detached is dropped, without a callback.
    if (!_touchMove) return;
    if (_whenMoveToTarget == 1) {
        if (inRange()) {
            logDistance();
            detachDistance();
            // This runs inside the drag component's own touch handling: it leaves at the owner's
            // next action step.
            if (_owner) {
                RefPtr<ComponentTouchMoveToTarget> self(this);
                _owner->runAction(Call::create([self] { self->detachTouchMove(); }));
            }
            doMoveToTarget();
        } else {
            doBackToAction();
        }
    }
    fire(touchEndedCall, touch);
}

bool ComponentTouchMoveToTarget::inRange() const {
    // The limit itself is out of range. Without a distance component the answer is false, so a
    // release in mode 1 sends the owner back.
    return _distance && _distance->getCurrentDis() < _maxDistanceForMoveToTarget;
}

void ComponentTouchMoveToTarget::logDistance() const {
    log("%s dis:%.2f", kSourceName, _distance ? _distance->getCurrentDis() : 0.0f);
}

void ComponentTouchMoveToTarget::doMoveToTarget() {
    if (!_owner) return;
    // The world offset is applied as a move in the parent's space, so it lands on the target when
    // the parent is neither scaled nor rotated. An anchor at (420, 360) and a target at (500, 300)
    // give (80, -60).
    const Point offset = _targetPointWorld - worldAnchor(_owner);
    RefPtr<ComponentTouchMoveToTarget> self(this);
    _owner->runAction(Sequence::create(MoveBy::create(0.3f, offset),
                                       Call::create([self] { fire(self->moveToTargetCall); })));
}

void ComponentTouchMoveToTarget::moveToTargetDone() {
    if (_backToPointLocal.x > kNoBackPointLimit) doBackToAction();
}

void ComponentTouchMoveToTarget::doBackToAction() {
    // The busy flag keeps a second return from starting while one is running.
    if (_backToPointLocal.x < kNoBackPointLimit || _backBusy || !_owner) return;
    _backBusy = true;
    RefPtr<ComponentTouchMoveToTarget> self(this);
    _owner->runAction(Sequence::create(MoveTo::create(0.3f, _backToPointLocal), Call::create([self] {
                                           self->backToDone();
                                           // Cleared after the callback, so a doBackToAction
                                           // called from within backToCall does nothing.
                                           self->_backBusy = false;
                                       })));
}

void ComponentTouchMoveToTarget::backToDone() { fire(backToCall); }

void ComponentTouchMoveToTarget::detachDistance() {
    // Emptying the member first makes a nested call return early, and the local reference keeps
    // the component alive until it has been removed.
    RefPtr<ComponentDistanceToTarget> distance = std::move(_distance);
    if (!distance) return;
    distance->distanceCall = nullptr;
    distance->stop();
    if (Node* owner = distance->getOwner()) owner->removeComponent(distance.get());
}

void ComponentTouchMoveToTarget::detachTouchMove() {
    RefPtr<ComponentTouchMove> touchMove = std::move(_touchMove);
    if (!touchMove) return;
    touchMove->touchBeganCall = nullptr;
    touchMove->touchMovedCall = nullptr;
    touchMove->touchEndedCall = nullptr;
    // The owner is asked for at this point because the component may already have been taken off
    // its node.
    if (Node* owner = touchMove->getOwner()) owner->removeComponent(touchMove.get());
}
