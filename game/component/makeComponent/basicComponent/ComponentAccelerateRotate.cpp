/*
 * Maps the device's sideways acceleration to the owner's rotation. start reads the owner's current
 * rotation and hooks one acceleration listener to the owner; onReading then logs and forwards each
 * reading, turns the owner and, at the end rotation, reports and disables the listener. pause and
 * resume only switch that listener and leave its registration alone.
 */
#include "component/makeComponent/basicComponent/ComponentAccelerateRotate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Node.h"

using namespace eng;

ComponentAccelerateRotate* ComponentAccelerateRotate::create(float endRotation) {
    return createAndInit<ComponentAccelerateRotate>(endRotation);
}

ComponentAccelerateRotate::ComponentAccelerateRotate() {
    setName(typeid(ComponentAccelerateRotate).name());
    log("name:%s", getName().c_str());
}

ComponentAccelerateRotate::~ComponentAccelerateRotate() {
    if (_listener) {
        unregister(_listener.get());
        // The callback captures this, and the listener may still be held elsewhere, so it is
        // cleared before the component goes.
        _listener->onAccelerationEvent = nullptr;
    }
}

bool ComponentAccelerateRotate::init(float endRotation) {
    _endRotation = endRotation;
    return true;
}

void ComponentAccelerateRotate::start() {
    if (!_owner) return;
    _lowestRotation = std::min(_startRotation, _endRotation);
    _highestRotation = std::max(_startRotation, _endRotation);
    _startRotation = _owner->getRotation();
    if (!_listener)
        _listener = EventListenerAcceleration::create([this](const Acceleration& a, Event* e) { onReading(a, e); });
    if (!_listener->isRegistered()) dispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), _owner);
}

void ComponentAccelerateRotate::pause() {
    if (_listener) _listener->setEnabled(false);
}

void ComponentAccelerateRotate::resume() {
    if (_listener) _listener->setEnabled(true);
}

void ComponentAccelerateRotate::stop() { pause(); }

void ComponentAccelerateRotate::onRemove() {
    if (_listener) unregister(_listener.get());
    Component::onRemove();
}

void ComponentAccelerateRotate::onReading(const Acceleration& acc, Event* event) {
    char text[96];
    std::snprintf(text, sizeof text, "x:%.2f, y:%.2f, z:%.2f", acc.x, acc.y, acc.z);
    log("%s : %s", "_acclerateCall", text);
    fire(accelerateCall, acc, event);
    if (!_owner || _endRotation == 0.f) return;
    // Example with start 0 and end -45: x = -0.3 gives -27, while x = -0.6 gives -54, is clamped
    // to -45 and so counts as reached.
    float candidate = static_cast<float>(static_cast<double>(_startRotation) + acc.x * 90.0);
    candidate = std::clamp(candidate, _lowestRotation, _highestRotation);
    if (std::fabs(candidate - _endRotation) <= _deviationRotation) {
        _owner->setRotation(_endRotation);
        fire(rotateDoneCall);
        stop();
    } else {
        _owner->setRotation(candidate);
    }
}
