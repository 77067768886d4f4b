/*
 * Turns a touch held on the owner into a percentage. The touch handlers only read the owner's
 * position, so something else has to move it. In the distance type onTouchMoved() feeds the total;
 * in the time type a 0.1 s timer does, paused while the effect point is outside the area. Both
 * totals survive the end of a touch, so progress carries over to the next one.
 */
#include "component/makeComponent/basicComponent/ComponentMixer.h"

#include <algorithm>
#include <typeinfo>

#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"

using namespace eng;

namespace {
const char* const kTickKey = "ComponentMixer.tick";
}

ComponentMixer* ComponentMixer::create() { return createAndInit<ComponentMixer>(); }

ComponentMixer::ComponentMixer() : _listener(EventListenerTouchOneByOne::create()) {
    setName(typeid(ComponentMixer).name());
    Director* director = Director::getInstance();
    // Until setEffectiveArea() is called, the whole visible screen counts.
    _effectiveArea = Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

ComponentMixer::~ComponentMixer() {
    detachTouchListener(_listener.get());
    scheduler()->unschedule(kTickKey, this);
}

void ComponentMixer::start() {
    if (!_owner) return;
    listenAtFixedPriority(
        _listener.get(), -1, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
        [this](Touch* t) { onTouchEnded(t); });
}

void ComponentMixer::stop() {
    _listener->setEnabled(false);
    if (_mixerType == kMixerTypeTime) scheduler()->unschedule(kTickKey, this);
}

void ComponentMixer::onRemove() {
    // A fixed-priority listener is not bound to the node: it leaves with the component.
    unregister(_listener.get());
    // The timer calls back into this component, so it must not outlive its place on the owner.
    scheduler()->unschedule(kTickKey, this);
    Component::onRemove();
}

bool ComponentMixer::onTouchBegan(Touch* touch) {
    if (!_owner) return false;
    const bool hit = hitsNodeTree(_owner, touch->getLocation());
    if (hit && _mixerType == kMixerTypeTime) {
        scheduler()->schedule([this](float dt) { onTick(dt); }, this, 0.1f, false, kTickKey);
        // An earlier touch may have left this target paused outside the area.
        scheduler()->resumeTarget(this);
    }
    _referencePosition = _owner->getPosition();
    return hit;
}

void ComponentMixer::onTouchMoved(Touch*) {
    if (!_owner) return;
    const Point effect = _owner->convertToWorldSpaceAR(_effectLocalPosition);
    if (_effectiveArea.containsPoint(effect)) {
        if (_mixerType == kMixerTypeDistance) {
            _movedLength += (_owner->getPosition() - _referencePosition).length();
            computeAndReport();
        } else if (_mixerType == kMixerTypeTime) {
            scheduler()->resumeTarget(this);
        }
    } else {
        // Following the owner while it is outside keeps that part of its path out of the total
        // when it comes back.
        _referencePosition = _owner->getPosition();
        scheduler()->pauseTarget(this);
    }
}

// Runs mixDoneCall at the end of the touch, whatever the percentage is by then.
void ComponentMixer::onTouchEnded(Touch*) {
    if (_mixerType == kMixerTypeTime) scheduler()->unschedule(kTickKey, this);
    fire(mixDoneCall);
}

void ComponentMixer::onTick(float dt) {
    _elapsedTime += dt;
    computeAndReport();
}

// _mixDoneLength is a distance or a number of seconds, depending on the type. With 25000, a moved
// length of 5000 reports 20, and 24980 reports 99.92 and stops. A done length of zero or less
// counts as complete at once.
void ComponentMixer::computeAndReport() {
    if (!mixPercentCall) return;
    float fraction = 0.f;
    if (_mixerType == kMixerTypeTime)
        fraction = _mixDoneLength > 0.f ? _elapsedTime / _mixDoneLength : 1.f;
    else if (_mixerType == kMixerTypeDistance)
        fraction = _mixDoneLength > 0.f ? _movedLength / _mixDoneLength : 1.f;
    _mixPercent = std::clamp(fraction, 0.f, 1.f) * 100.f;
    fire(mixPercentCall, _mixPercent);
    if (_mixPercent > 99.9f) stop();
}
