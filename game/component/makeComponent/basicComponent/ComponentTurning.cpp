/*
 * Sums the angle a finger sweeps around the owner and applies the total as the owner's rotation. A
 * touch must begin inside the owner's bounding box; each move then yields a signed step, and only
 * steps in the chosen direction enter the total, so turning the finger back leaves it as it is.
 * The total carries over from one touch to the next.
 */
#include "component/makeComponent/basicComponent/ComponentTurning.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Node.h"

using namespace eng;

ComponentTurning* ComponentTurning::create() { return createAndInit<ComponentTurning>(); }

ComponentTurning::ComponentTurning() = default;

ComponentTurning::~ComponentTurning() { dropListener(); }

void ComponentTurning::onAdd() {
    Component::onAdd();
    if (!_owner) return;
    // A repeated add builds a new listener, so the old one is detached first and a touch is not
    // handled twice.
    dropListener();
    _listener = EventListenerTouchOneByOne::create();
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    _listener->onTouchCancelled = [](Touch*, Event*) {};
    _listener->setSwallowTouches(true);
    dispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), _owner);
}

void ComponentTurning::onRemove() {
    dropListener();
    Component::onRemove();
}

void ComponentTurning::stop() {
    if (_owner) dispatcher()->removeEventListenersForTarget(_owner);
}

void ComponentTurning::dropListener() {
    if (!_listener) return;
    detachTouchListener(_listener.get());
    _listener.reset();
}

bool ComponentTurning::onTouchBegan(Touch* touch) {
    return _owner && hitsBoundingBox(_owner, touch->getLocation());
}

void ComponentTurning::onTouchMoved(Touch* touch) {
    if (!_owner) return;
    // The owner's position is taken as if its parent's space were the world's.
    const Point centre = _owner->getPosition();
    const Point current = touch->getLocation() - centre;
    const Point previous = touch->getPreviousLocation() - centre;
    // Signed angle from the current vector to the previous one: positive for a clockwise motion.
    const float cross = current.x * previous.y - current.y * previous.x;
    const float dot = current.x * previous.x + current.y * previous.y;
    // With previous (0, 10) and current (10, 0), cross is 100 and dot is 0, which gives +90
    // degrees. A finger exactly on the centre gives 0, which counts in neither direction.
    const float theAngle = std::atan2(cross, dot) * 57.29578f;
    const bool counts = (_direction == kComponentTurningDirectionClockwise && theAngle > 0.f) ||
                        (_direction == kComponentTurningDirectionCounterClockwise && theAngle < 0.f);
    if (counts) {
        _rotation += theAngle;
        // Small steps still add up but are reported without a value: from 0, steps of 0.6 and 1.5
        // fire turnCall, then turnAngleCall with the total 2.1.
        if (turnAngleCall && std::fabs(theAngle) > 1.f)
            fire(turnAngleCall, _rotation);
        else
            fire(turnCall);
    }
    log("%f theAngle", theAngle);
    log("%f _orignalRotate", _rotation);
    if (_owner) _owner->setRotation(_rotation);
}

void ComponentTurning::onTouchEnded(Touch*) { fire(turnCall); }
