/*
 * Forwards frame time from the action system to a callback, beginning with a 0 step after each
 * start and doing nothing once the callback is cleared.
 */
#include "engine/armature/TickAction.h"

#include "engine/actions/ActionManager.h"
#include "engine/node/Director.h"

namespace eng::detail {

TickAction* TickAction::create(Tick tick) {
    auto* a = new TickAction();
    a->_tick = std::move(tick);
    a->autorelease();
    return a;
}

void TickAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Restarting the same action begins with a 0 step again.
    _first = true;
}

void TickAction::step(float dt) {
    float d = _first ? 0.f : dt;
    _first = false;
    if (!_tick) return;
    Tick tick = _tick;  // the owner may detach or replace it inside the call
    tick(d);
}

void TickAction::unregister() {
    if (isRegistered()) Director::getInstance()->getActionManager()->removeAction(this);
}

}  // namespace eng::detail
