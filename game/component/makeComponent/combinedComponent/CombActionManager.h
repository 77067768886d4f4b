// Starts combined actions by their triggers and keeps them alive until they are unregistered.
#pragma once

#include <string>

#include "component/makeComponent/combinedComponent/CombActionBase.h"
#include "engine/base/Ref.h"

namespace CombActionNS {

class CombActionManager : public eng::Ref {
public:
    static CombActionManager* create();
    CombActionManager() = default;
    ~CombActionManager() override;
    bool init() { return true; }

    // Sets the trigger, starts the action and holds it (with one extra reference).
    void registerAction(CombActionBase* action, CombActionTriggerType triggerType, const std::string& triggerParam);
    void unregisterAction(CombActionBase* action);
    void unregisterAllAction();

    const eng::RefVector<CombActionBase>& getActions() const { return _actions; }

protected:
    eng::RefVector<CombActionBase> _actions;
};

}  // namespace CombActionNS
