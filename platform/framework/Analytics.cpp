#include "framework/Analytics.h"

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"

namespace {

Analytics*& instancePtr() {
    static Analytics* p = nullptr;
    return p;
}

}  // namespace

Analytics* Analytics::getInstance() {
    Analytics*& p = instancePtr();
    if (!p) {
        p = new Analytics();
        eng::ResetRegistry::add("Analytics", [] { Analytics::resetForTesting(); });
    }
    return p;
}

void Analytics::resetForTesting() {
    delete instancePtr();
    instancePtr() = nullptr;
}

void Analytics::sendScreenEvent(const std::string& name) {
    _screens.push_back(name);
    eng::log("Analytics: screen %s", name.c_str());
}
