#include "framework/RuntimePermissionManager.h"

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "framework/FrameAnswer.h"

namespace {

RuntimePermissionManager*& instancePtr() {
    static RuntimePermissionManager* p = nullptr;
    return p;
}

// Bumped at every reset, so answers asked for by an earlier instance are dropped.
unsigned& generation() {
    static unsigned g = 0;
    return g;
}

void logAnswer(uint32_t mask, bool granted) {
    if (mask & RuntimePermissionManager::kStoragePermission)
        eng::log("Permission: storage %s", granted ? "granted" : "denied");
    else
        eng::log("Permission: 0x%x %s", mask, granted ? "granted" : "denied");
}

}  // namespace

RuntimePermissionManager* RuntimePermissionManager::getInstance() {
    RuntimePermissionManager*& p = instancePtr();
    if (!p) {
        p = new RuntimePermissionManager();
        eng::ResetRegistry::add("RuntimePermissionManager", [] { RuntimePermissionManager::resetForTesting(); });
    }
    return p;
}

void RuntimePermissionManager::resetForTesting() {
    ++generation();
    delete instancePtr();
    instancePtr() = nullptr;
}

void RuntimePermissionManager::requestRuntimePermissions(int requestCode, uint32_t permissionMask) {
    const Request request{requestCode, permissionMask};
    _requests.push_back(request);
    if (_testMode) {
        _waiting.push_back(request);
        return;
    }
    deliver(request, true);
}

bool RuntimePermissionManager::answerNextRequest(bool granted) {
    if (_waiting.empty()) return false;
    const Request request = _waiting.front();
    _waiting.erase(_waiting.begin());
    deliver(request, granted);
    return true;
}

void RuntimePermissionManager::deliver(const Request& request, bool granted) {
    const unsigned gen = generation();
    framework_detail::runAfterTimersOfNextFrame([gen, request, granted] {
        if (gen != generation() || !instancePtr()) return;
        logAnswer(request.mask, granted);
        // A copy: the handler may assign a new one.
        auto handler = instancePtr()->onPermissionGrantedResult;
        if (handler) handler(request.code, granted);
    });
}
