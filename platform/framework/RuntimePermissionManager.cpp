/*
 * Records permission requests and queues their answers for a later frame, at once or, in test
 * mode, when answerNextRequest is called.
 */
#include "framework/RuntimePermissionManager.h"

#include "engine/base/Log.h"

namespace {

void logAnswer(uint32_t mask, bool granted) {
    // The storage bit decides even when other bits are set; without it, mask 0x4 logs as
    // "Permission: 0x4 granted".
    if (mask & RuntimePermissionManager::kStoragePermission)
        eng::log("Permission: storage %s", granted ? "granted" : "denied");
    else
        eng::log("Permission: 0x%x %s", mask, granted ? "granted" : "denied");
}

}  // namespace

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
    // Copied first, because the erase would invalidate a reference to the front.
    const Request request = _waiting.front();
    _waiting.erase(_waiting.begin());
    deliver(request, granted);
    return true;
}

void RuntimePermissionManager::deliver(const Request& request, bool granted) {
    // The request is captured by value: the caller's local is gone when this runs.
    _answers.answerNextFrame([this, request, granted] {
        logAnswer(request.mask, granted);
        // A copy: the handler may assign a new one.
        auto handler = onPermissionGrantedResult;
        if (handler) handler(request.code, granted);
    });
}
