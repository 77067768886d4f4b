// A combined action: builds one ready-made animation of a node, starts it by a trigger (at once, on
// each posting of a named custom event, or once after a delay), and announces its start and end by
// the custom events "<name>_begin" and "<name>_end", a delegate and callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {
class Action;
class EventListenerCustom;
class FiniteTimeAction;
class Node;
}  // namespace eng

namespace CombActionNS {

class CombActionDelegate;

enum CombActionTriggerType {
    kCombActionTriggerImmediately = 0,
    kCombActionTriggerCustomEvent = 1,
    kCombActionTriggerDelay = 2,
};

enum CombActionState {
    kCombActionStateNotStarted = 0,
    kCombActionStateRunning = 1,
    kCombActionStateDone = 2,
};

class CombActionBase : public eng::Ref {
public:
    ~CombActionBase() override;

    // Arms the trigger.
    virtual void start();
    // Stops the running action on its target; the state stays as it is.
    virtual void stop();

    virtual CombActionTriggerType getTriggerType() const { return _triggerType; }
    virtual void setTriggerType(CombActionTriggerType type) { _triggerType = type; }
    virtual std::string getActionName() const { return _actionName; }
    virtual void setActionName(std::string name) { _actionName = std::move(name); }
    virtual std::string getTriggerParam() const { return _triggerParam; }
    virtual void setTriggerParam(std::string param) { _triggerParam = std::move(param); }
    virtual eng::Node* getTargetNode() const { return _targetNode; }
    virtual void setTargetNode(eng::Node* node) { _targetNode = node; }
    virtual CombActionDelegate* getCombActionDelegate() const { return _combActionDelegate; }
    virtual void setCombActionDelegate(CombActionDelegate* delegate) { _combActionDelegate = delegate; }
    virtual CombActionState getCombActionState() const { return _combActionState; }
    virtual void setCombActionState(CombActionState state) { _combActionState = state; }
    virtual float getActionDuration() const { return _actionDuration; }
    virtual void setActionDuration(float seconds) { _actionDuration = seconds; }

    eng::Action* getRunningAction() const { return _runningAction.get(); }

    std::function<void()> delayTriggerCall;
    std::function<void()> actionDoneCall;

protected:
    CombActionBase();

    virtual void _scheduleCallback(float dt);
    // Builds the engine action; it ends with a step made by _doneStep().
    virtual eng::FiniteTimeAction* _getAction() = 0;
    virtual void _actionRealDo();
    virtual void _actionDone();

    // The closing step of every built action: calls _actionDone while this object lives.
    eng::FiniteTimeAction* _doneStep();

    CombActionTriggerType _triggerType = kCombActionTriggerImmediately;
    std::string _actionName;
    std::string _triggerParam;
    eng::Node* _targetNode = nullptr;                    // not retained
    CombActionDelegate* _combActionDelegate = nullptr;  // not retained
    CombActionState _combActionState = kCombActionStateNotStarted;
    float _actionDuration = 1.0f;
    eng::RefPtr<eng::Action> _runningAction;

private:
    // The event listeners and timer this action armed, and nothing else, are removed with it.
    std::vector<eng::RefPtr<eng::EventListenerCustom>> _eventListeners;
    bool _delayArmed = false;
    std::shared_ptr<bool> _alive;
};

}  // namespace CombActionNS
