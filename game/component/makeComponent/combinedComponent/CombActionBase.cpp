/*
 * Runs an action on a target node and reports its progress. start turns the trigger type into an
 * immediate call, an event listener or a timer; all three lead to _actionRealDo, which takes the
 * action from the subclass's _getAction and runs it. The closing step from _doneStep leads back to
 * _actionDone. Both methods set the state before telling anyone, so event handlers, the delegate
 * and callbacks read the new one.
 */
#include "component/makeComponent/combinedComponent/CombActionBase.h"

#include <cstdlib>

#include "component/makeComponent/combinedComponent/CombActionDelegate.h"
#include "engine/actions/Action.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"

using namespace eng;

namespace CombActionNS {

namespace {

const char* const kDelayKey = "CombActionBase::delay";

// The delay in seconds, or 0 when the text is no number.
float parseDelay(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    if (end == begin) return 0.f;
    while (*end == ' ' || *end == '\t') ++end;
    // Trailing blanks are accepted, other trailing text is not: "1.5 " gives 1.5, "1.5s" gives 0.
    return *end == '\0' ? value : 0.f;
}

}  // namespace

CombActionBase::CombActionBase() : _alive(std::make_shared<bool>(true)) {}

CombActionBase::~CombActionBase() {
    *_alive = false;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto& listener : _eventListeners)
        if (listener->isRegistered()) dispatcher->removeEventListener(listener.get());
    _eventListeners.clear();
    // The scheduled callback holds a bare this, so it must not outlive the object.
    if (_delayArmed) Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void CombActionBase::start() {
    switch (_triggerType) {
        case kCombActionTriggerImmediately:
            _actionRealDo();
            break;
        case kCombActionTriggerCustomEvent: {
            if (_triggerParam.empty()) break;
            std::weak_ptr<bool> alive = _alive;
            RefPtr<EventListenerCustom> listener = EventListenerCustom::create(_triggerParam, [this, alive](EventCustom*) {
                if (auto a = alive.lock(); a && *a) _actionRealDo();
            });
            Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
            _eventListeners.push_back(listener);
            break;
        }
        case kCombActionTriggerDelay: {
            if (_triggerParam.empty()) break;
            const float delay = parseDelay(_triggerParam);
            // The negated test refuses NaN as well as 0 and negative delays; no timer is armed
            // then.
            if (!(delay > 0.f)) break;
            _delayArmed = true;
            Director::getInstance()->getScheduler()->schedule([this](float dt) { _scheduleCallback(dt); }, this, 0.f, 0,
                                                              delay, false, kDelayKey);
            break;
        }
    }
}

// The closing step is removed along with the rest of the action, so neither the end event nor
// actionDoneCall follows.
void CombActionBase::stop() {
    if (!_runningAction) return;
    if (Node* target = _runningAction->getTarget()) target->stopAction(_runningAction.get());
}

void CombActionBase::_scheduleCallback(float) {
    // Handlers called from here may drop the last outside reference; keep holds the object until
    // the method returns.
    RefPtr<CombActionBase> keep(this);
    _actionRealDo();
    if (delayTriggerCall) {
        // Called through a copy, since the callback may assign a new function to delayTriggerCall
        // and would otherwise destroy the one still running.
        auto call = delayTriggerCall;
        call();
    }
}

void CombActionBase::_actionRealDo() {
    RefPtr<CombActionBase> keep(this);
    _combActionState = kCombActionStateRunning;
    if (!_actionName.empty()) Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(_actionName + "_begin");
    if (_targetNode) {
        if (FiniteTimeAction* action = _getAction()) {
            _runningAction = action;
            _targetNode->runAction(action);
        }
    }
    if (_combActionDelegate) _combActionDelegate->onCombActionStateChanged(this);
}

void CombActionBase::_actionDone() {
    RefPtr<CombActionBase> keep(this);
    _combActionState = kCombActionStateDone;
    _runningAction = nullptr;
    if (!_actionName.empty()) Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(_actionName + "_end");
    if (_combActionDelegate) _combActionDelegate->onCombActionStateChanged(this);
    if (actionDoneCall) {
        auto call = actionDoneCall;
        call();
    }
}

FiniteTimeAction* CombActionBase::_doneStep() {
    // The node can still be running the sequence after this object is gone. The flag reads false
    // once destruction begins, and lock fails after the flag is freed, so the step then does
    // nothing.
    std::weak_ptr<bool> alive = _alive;
    return Call::create([this, alive]() {
        if (auto a = alive.lock(); a && *a) _actionDone();
    });
}

}  // namespace CombActionNS
