/*
 * Samples the owner's world anchor on a repeating timer and reports the result through
 * distanceCall. The init() overload used by create() fixes the target kind in _kindFlags, which
 * measure() reads on each tick. Nothing is measured until start(), and both removal from the owner
 * and destruction cancel the timer.
 */
#include "component/makeComponent/basicComponent/ComponentDistanceToTarget.h"

#include <cfloat>
#include <typeinfo>

#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"

using namespace eng;

namespace {
const char* const kMeasureKey = "ComponentDistanceToTarget.measure";
}

ComponentDistanceToTarget* ComponentDistanceToTarget::create(const Point& worldPoint) {
    return createAndInit<ComponentDistanceToTarget>(worldPoint);
}

ComponentDistanceToTarget* ComponentDistanceToTarget::create(const Rect& worldRect) {
    return createAndInit<ComponentDistanceToTarget>(worldRect);
}

ComponentDistanceToTarget::ComponentDistanceToTarget() : _currentDis(FLT_MAX) {
    setName(typeid(ComponentDistanceToTarget).name());
}

ComponentDistanceToTarget::~ComponentDistanceToTarget() { scheduler()->unschedule(kMeasureKey, this); }

bool ComponentDistanceToTarget::init(const Point& worldPoint) {
    _targetPoint = worldPoint;
    _kindFlags = kKindPoint;
    return true;
}

bool ComponentDistanceToTarget::init(const Rect& worldRect) {
    _targetRect = worldRect;
    _kindFlags = kKindRect;
    return true;
}

void ComponentDistanceToTarget::start() {
    scheduler()->schedule([this](float dt) { measure(dt); }, this, 0.05f, false, kMeasureKey);
}

void ComponentDistanceToTarget::stop() { scheduler()->unschedule(kMeasureKey, this); }

void ComponentDistanceToTarget::pause() { scheduler()->pauseTarget(this); }

// Continues a timer held by pause(); after stop() only start() brings measuring back.
void ComponentDistanceToTarget::resume() { scheduler()->resumeTarget(this); }

void ComponentDistanceToTarget::onRemove() {
    stop();
    Component::onRemove();
}

void ComponentDistanceToTarget::measure(float) {
    // Without an owner the last value stays and distanceCall is not called.
    if (!_owner || _kindFlags == 0) return;
    _currentDis = FLT_MAX;
    const Point anchor = worldAnchor(_owner);
    // For a point, anchor (30, 40) and target (0, 0) give 50. For a rect the result is a flag, so
    // a larger value means inside, not farther away.
    if (_kindFlags & kKindPoint)
        _currentDis = anchor.distance(_targetPoint);
    else if (_kindFlags & kKindRect)
        _currentDis = _targetRect.containsPoint(anchor) ? 1.0f : 0.0f;
    fire(distanceCall, _currentDis);
}
