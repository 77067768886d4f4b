// Keeps the developer list's "MainScene" button on whatever scene is running: once made, it checks
// every frame (after a first delay of 0.7 s) and adds the button to a scene that has none.
#pragma once

#include "engine/base/Ref.h"

class CheckMainBtn : public eng::Ref {
public:
    static constexpr const char* kScheduleKey = "CheckMainBtn";
    static constexpr float kFirstDelay = 0.7f;

    // The one instance, made (and started) by the first call.
    static CheckMainBtn* getInstance();
    static CheckMainBtn* instance;

private:
    CheckMainBtn();
};
