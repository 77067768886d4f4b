/*
 * Lowers a sprite behind a clipping mask step by step to show a drink going down. The constructor
 * schedules tick() for the whole life of the object, and the flags _touching, _drinking,
 * _autoDrink and _finished decide what each tick does. In touch mode start() only registers the
 * listener and a long enough hold begins the drinking; in auto mode start() begins it at once.
 * After a finish, start() refuses until reset().
 */
#include "component/makeComponent/basicComponent/ComponentDrink.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {
const char* const kTickKey = "ComponentDrink.tick";
}

ComponentDrink* ComponentDrink::create(Sprite* mask) { return createAndInit<ComponentDrink>(mask); }

ComponentDrink::ComponentDrink() {
    scheduler()->schedule([this](float dt) { tick(dt); }, this, 1.0f / 60.0f, false, kTickKey);
}

ComponentDrink::~ComponentDrink() {
    scheduler()->unschedule(kTickKey, this);
    detachTouchListener(_listener.get());
}

bool ComponentDrink::init(Sprite* mask) {
    if (!mask) {
        assertFailed("* ComponentDrink: 遮罩不能为空! *", __func__, __FILE__, __LINE__);
    } else {
        _mask = mask;
        _finishDrinkHeight = 3.0f - mask->getContentSize().height;
    }
    // Created even when the mask is null, because setDrinkSprite() and onAdd() use it without a
    // check.
    if (!_clipping) _clipping = ClippingNode::create();
    const Size win = Director::getInstance()->getWinSize();
    _triggerDrinkArea = Rect(0, 0, win.width, win.height);
    return true;
}

void ComponentDrink::setDrinkSpeed(float speed) {
    // The speed is a distance per tick, not per second: 2 at 60 ticks a second is about 120 units
    // a second. Clearing the flag lets a new bad value be reported once more.
    _drinkSpeed = speed;
    _speedReported = false;
}

void ComponentDrink::setTriggerDrinkTime(float seconds) {
    _triggerDrinkTime = seconds;
    _triggerTimeReported = false;
}

void ComponentDrink::onAdd() {
    Component::onAdd();
    if (_owner && _mask && !_clipping->getParent()) {
        _owner->addChild(_clipping.get());
        _clipping->setStencil(_mask.get());
        _clipping->setAlphaThreshold(0.9f);
    }
}

void ComponentDrink::setDrinkSprite(Sprite* sprite) {
    if (!sprite) {
        assertFailed("* ComponentDrink: drinkSprite不能为空! *", __func__, __FILE__, __LINE__);
        return;
    }
    // The old parent may hold the sprite's last reference.
    RefPtr<Sprite> keep(sprite);
    if (_drinkSprite && _drinkSprite->getParent()) _drinkSprite->removeFromParent();
    if (sprite->getParent()) sprite->removeFromParent();
    _clipping->addChild(sprite);
    _drinkSprite = sprite;
    // The position at this moment is what reset() restores, so place the sprite before handing it
    // over.
    _homePosition = sprite->getPosition();
}

void ComponentDrink::registerListener() {
    if (!_owner) return;
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->onTouchBegan = [this](Touch* t, Event*) {
            if (!_triggerDrinkArea.containsPoint(t->getLocation())) return false;
            _touching = true;
            return true;
        };
        _listener->onTouchMoved = [](Touch*, Event*) {};
        _listener->onTouchEnded = [this](Touch*, Event*) {
            _touching = false;
            stop();
        };
        // A cancelled touch counts as a release. The copy has to come after onTouchEnded is
        // assigned, or it would be empty.
        _listener->onTouchCancelled = _listener->onTouchEnded;
        _listener->setSwallowTouches(true);
    }
    if (!_listener->isRegistered()) dispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), _owner);
}

void ComponentDrink::unregisterListener() {
    if (_listener) unregister(_listener.get());
}

// Turning auto mode off registers the listener at once if there is an owner, without waiting for
// start().
void ComponentDrink::setEnableAutoDrink(bool enable) {
    _autoDrink = enable;
    if (enable)
        unregisterListener();
    else
        registerListener();
}

void ComponentDrink::start() {
    if (!_owner) {
        assertFailed("* ComponentDrink: owner不能为空! *", __func__, __FILE__, __LINE__);
        return;
    }
    if (_finished) {
        log("* ComponentDrink: 已经喝完, 请重置 *");
        return;
    }
    if (!_autoDrink) {
        registerListener();
    } else {
        _drinking = true;
        fire(drinkStartCall);
    }
}

void ComponentDrink::stop() {
    if (!_owner) {
        assertFailed("* ComponentDrink: owner不能为空! *", __func__, __FILE__, __LINE__);
        return;
    }
    const bool wasDrinking = _drinking;
    _heldTime = 0.f;
    _drinking = false;
    // A release before the hold time is up only clears the count, and the listener stays for
    // another try. Once drinking has begun, stopping also takes the listener off, so start() is
    // needed before touches count again.
    if (wasDrinking) {
        unregisterListener();
        fire(drinkStopCall);
    }
}

void ComponentDrink::reset() {
    if (!_drinkSprite) return;
    _heldTime = 0.f;
    _drinking = false;
    // The listener can be taken off in mid-touch by drinkStep(); a flag left set would count as a
    // hold with no finger down.
    _touching = false;
    _finished = false;
    _drinkSprite->setPosition(_homePosition);
}

void ComponentDrink::tick(float dt) {
    if (_triggerDrinkTime <= 0.f) {
        if (!_triggerTimeReported)
            assertFailed("* ComponentDrink: _triggerDrinkTime必须大于0 *", __func__, __FILE__, __LINE__);
        _triggerTimeReported = true;
    }
    if (_touching && !_drinking && !_autoDrink && !_finished) {
        _heldTime += dt;
        // With a trigger time of 0.5 s and ticks of 1/60 s this takes about 30 ticks. The return
        // below means the sprite first moves on the following tick.
        if (_heldTime >= _triggerDrinkTime) {
            _drinking = true;
            fire(drinkStartCall);
        }
        return;
    }
    if (_drinking) drinkStep();
}

void ComponentDrink::drinkStep() {
    if (_drinkSpeed <= 0.f) {
        if (!_speedReported) assertFailed("* ComponentDrink: _drinkSpeed必须大于0 *", __func__, __FILE__, __LINE__);
        _speedReported = true;
        return;
    }
    if (!_drinkSprite) return;
    const Point before = _drinkSprite->getPosition();
    _drinkSprite->setPosition(Point(before.x, before.y - _drinkSpeed));
    if (before.y < -_finishDrinkHeight) {
        // The state is complete before drinkFinishCall runs, so the callback may call reset()
        // without having it overwritten here.
        _finished = true;
        _heldTime = 0.f;
        _drinking = false;
        unregisterListener();
        fire(drinkFinishCall);
    }
}
