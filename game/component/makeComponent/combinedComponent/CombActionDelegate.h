// Told when a combined action starts and when it ends.
#pragma once

namespace CombActionNS {

class CombActionBase;

class CombActionDelegate {
public:
    virtual ~CombActionDelegate() = default;
    // The action's state reads running at the start and done at the end.
    virtual void onCombActionStateChanged(CombActionBase* action) = 0;
};

}  // namespace CombActionNS
