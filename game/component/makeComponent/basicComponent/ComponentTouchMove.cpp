/*
 * Follows a finger that went down on the owner and shifts the owner by each touch step. onAdd
 * wires one touch listener to the handlers: onTouchBegan decides whether the touch is taken,
 * onTouchMoved sums the finger's travel and moves the owner, and onTouchEnded uses that sum to
 * tell a tap from a drag. Pausing keeps the listener registered but makes the handlers ignore
 * touches, while stop unregisters it until the component is added again.
 */
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"

using namespace eng;

ComponentTouchMove* ComponentTouchMove::create() { return createAndInit<ComponentTouchMove>(); }

ComponentTouchMove::ComponentTouchMove() : _listener(EventListenerTouchOneByOne::create()) {
    setName("ComponentTouchMove");
}

ComponentTouchMove::~ComponentTouchMove() {
    detachTouchListener(_listener.get());
}

void ComponentTouchMove::onAdd() {
    Component::onAdd();
    // An area equal to the default rectangle counts as not set and is replaced by the visible
    // origin with the window size; an area set before adding is kept.
    if (_moveArea == Rect()) {
        Director* director = Director::getInstance();
        _moveArea = Rect(director->getVisibleOrigin(), director->getWinSize());
    }
    if (!_owner) return;
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    _listener->onTouchCancelled = [](Touch*, Event*) {};
    _listener->setSwallowTouches(!_paused);
    if (!_listener->isRegistered()) dispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), _owner);
}

void ComponentTouchMove::onRemove() {
    unregister(_listener.get());
    Component::onRemove();
}

void ComponentTouchMove::pause() {
    _paused = true;
    _listener->setSwallowTouches(false);
}

void ComponentTouchMove::resume() {
    _paused = false;
    _listener->setSwallowTouches(true);
}

void ComponentTouchMove::stop() { unregister(_listener.get()); }

void ComponentTouchMove::setBackToOriginal(bool back, const Point& original) {
    _backToOriginal = back;
    _originalPoint = original;
}

void ComponentTouchMove::back(std::function<void()> done) {
    if (!_backToOriginal || !_owner) return;
    auto* move = MoveTo::create(0.3f, _originalPoint);
    if (done)
        _owner->runAction(Sequence::create(move, Call::create(std::move(done))));
    else
        _owner->runAction(move);
}

bool ComponentTouchMove::onTouchBegan(Touch* touch) {
    if (_paused || !isEnabled() || !_owner || !_owner->getParent()) return false;
    _movedDistance = 0.f;
    if (!hitsNodeTree(_owner, touch->getLocation())) return false;
    fire(touchBeganCall, touch);
    return true;
}

void ComponentTouchMove::onTouchMoved(Touch* touch) {
    if (_paused || !isEnabled()) return;
    const Point delta = touch->getDelta();
    _movedDistance += delta.length();
    // The sum is path length, not distance from the start, and steps before the threshold are not
    // made up: with the default 5, two steps of 3 give 3 and then 6, so only the second moves the
    // owner.
    if (_movedDistance > _minDistanceForMoveStart && _isCanMove && _owner && _owner->getParent()) {
        const Point candidate = worldAnchor(_owner) + delta;
        const Point finger = _owner->convertToNodeSpace(touch->getLocation());
        const bool onTarget = Rect(Point(), _owner->getStoredContentSize()).containsPoint(finger);
        if ((!_isRestrictMoveArea || _moveArea.containsPoint(candidate)) && (!_needTouchTarget || onTarget))
            _owner->setPosition(_owner->getPosition() + delta);
    }
    fire(touchMovedCall, touch);
}

void ComponentTouchMove::onTouchEnded(Touch* touch) {
    if (_paused || !isEnabled()) return;
    fire(touchEndedCall, touch);
    // A path of exactly the minimum distance is still a tap, and the tap is reported after the
    // touch end.
    if (_movedDistance <= _minDistanceForMoveStart) fire(touchTapCall, touch);
}
