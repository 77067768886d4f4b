#include "tools/TouchRotateComponent.h"

#include <cmath>
#include <cstdlib>

#include "core/SoundConfig.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Node.h"
#include "framework/CMAudioUtil.h"

using namespace eng;

TouchRotateComponent* TouchRotateComponent::create() { return createAndInit<TouchRotateComponent>(); }

TouchRotateComponent::TouchRotateComponent() : _listener(EventListenerTouchOneByOne::create()) { setName(kName); }

TouchRotateComponent::~TouchRotateComponent() { detachTouchListener(_listener.get()); }

void TouchRotateComponent::start() {
    if (!_owner) return;
    listenAtFixedPriority(
        _listener.get(), -1, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
        [this](Touch* t) { onTouchEnded(t); });
}

void TouchRotateComponent::onRemove() {
    // A fixed-priority listener is not bound to the node: it leaves with the component.
    unregister(_listener.get());
    Component::onRemove();
}

bool TouchRotateComponent::onTouchBegan(Touch* touch) { return _owner && hitsBoundingBox(_owner, touch->getLocation()); }

void TouchRotateComponent::onTouchMoved(Touch* touch) {
    if (!_owner) return;
    const Point current = _owner->convertToNodeSpaceAR(touch->getLocation());
    const Point previous = _owner->convertToNodeSpaceAR(touch->getPreviousLocation());
    // The signed angle from the current point to the previous one: positive for a clockwise move.
    const float cross = current.x * previous.y - current.y * previous.x;
    const float dot = current.x * previous.x + current.y * previous.y;
    const float step = std::atan2(cross, dot) * 57.29578f;
    // A jump this large is no circling (the finger crossed the centre, or the point was lost),
    // in either direction.
    if (std::fabs(step) > kMaxStepDegrees) return;
    _rotatedDegree += step;
    _owner->setRotation(_owner->getRotation() + step);
    SoundConfig::getInstance()->playLoopEffect(kTurnSound);
}

void TouchRotateComponent::onTouchEnded(Touch*) {
    const int d = ((static_cast<int>(_rotatedDegree) % 360) + 360) % 360;
    log("%s : %s", "operator()", ("_degreeRotated end:" + std::to_string(d)).c_str());
    if (_owner && std::abs(d - _rotateTargetDegree) <= kToleranceDegrees) {
        _owner->setRotation(_owner->getRotation() + static_cast<float>(_rotateTargetDegree - d));
        _listener->setEnabled(false);
        fire(touchRotateDoneCall);
        CMAudioUtil::getInstance()->playEffect(kDoneSound, false);
    }
    SoundConfig::getInstance()->stopLoopEffect();
}
