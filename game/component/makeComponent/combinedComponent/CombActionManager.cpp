/*
 * Configures and starts combined actions and holds them until they are unregistered or the manager
 * is destroyed.
 */
#include "component/makeComponent/combinedComponent/CombActionManager.h"

namespace CombActionNS {

CombActionManager* CombActionManager::create() { return eng::createAndInit<CombActionManager>(); }

CombActionManager::~CombActionManager() { unregisterAllAction(); }

void CombActionManager::registerAction(CombActionBase* action, CombActionTriggerType triggerType,
                                       const std::string& triggerParam) {
    if (!action) return;
    action->setTriggerType(triggerType);
    action->setTriggerParam(triggerParam);
    action->start();
    _actions.pushBack(action);
    action->retain();
}

void CombActionManager::unregisterAction(CombActionBase* action) {
    if (!action || !_actions.contains(action)) return;
    // Holds the action through both removals below, so it is not destroyed before the method ends.
    eng::RefPtr<CombActionBase> keep(action);
    _actions.eraseObject(action);
    action->release();
}

void CombActionManager::unregisterAllAction() {
    eng::RefVector<CombActionBase> old = _actions;
    // Pays back the one explicit retain registerAction made per entry, so an action registered
    // twice is released twice.
    for (CombActionBase* action : old) action->release();
    _actions.clear();
}

}  // namespace CombActionNS
