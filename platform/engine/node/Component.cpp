#include "engine/node/Component.h"

#include "engine/node/Director.h"
#include "engine/node/Scheduler.h"

namespace eng {

Component* Component::create() {
    Component* c = new Component();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

// A component's own timers die with it, so a component never leaves the scheduler a dangling target.
Component::~Component() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

}  // namespace eng
