// Runtime permissions (the storage permission asked before a photo is saved).
//
// Every request is answered exactly once through onPermissionGrantedResult, at the end of phase 3
// of a later frame, never inside the call. The desktop grants on the next frame and logs
// "Permission: storage granted". In test mode requests wait until the test answers them; the
// answer then arrives on the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/FrameAnswer.h"
#include "framework/SingleTon.h"

class RuntimePermissionManager : public SingleTon<RuntimePermissionManager> {
    friend class SingleTon<RuntimePermissionManager>;

public:
    // The mask of the external-storage write permission.
    static constexpr uint32_t kStoragePermission = 0x800000u;

    struct Request {
        int code = 0;
        uint32_t mask = 0;
    };

    using SingleTon<RuntimePermissionManager>::getInstance;
    // Drops the instance; answers it still owed are never delivered.
    static void resetForTesting() { destroyInstance(); }

    // Called with (request code, granted) once per request. Read when the answer is delivered.
    std::function<void(int, bool)> onPermissionGrantedResult;

    void requestRuntimePermissions(int requestCode, uint32_t permissionMask);

    // ---- test double ----
    // On: requests wait for answerNextRequest instead of being granted.
    void setTestMode(bool on) { _testMode = on; }
    bool isTestMode() const { return _testMode; }
    // Answers the oldest waiting request; the result is delivered at the end of phase 3 of the next
    // frame. False when nothing waits.
    bool answerNextRequest(bool granted);
    size_t waitingCount() const { return _waiting.size(); }
    // Every request made, in order.
    const std::vector<Request>& requests() const { return _requests; }

    ~RuntimePermissionManager() override = default;

private:
    RuntimePermissionManager() = default;
    void deliver(const Request& request, bool granted);

    bool _testMode = false;
    std::vector<Request> _waiting;
    std::vector<Request> _requests;
    framework_detail::FrameAnswers _answers;
};
