// Screen events for the analytics service. On the desktop each event logs
// "Analytics: screen NAME" and is recorded.
#pragma once

#include <string>
#include <vector>

#include "framework/SingleTon.h"

class Analytics : public SingleTon<Analytics> {
    friend class SingleTon<Analytics>;

public:
    using SingleTon<Analytics>::getInstance;
    static void resetForTesting() { destroyInstance(); }

    void sendScreenEvent(const std::string& name);
    // The screen names sent so far, in order.
    const std::vector<std::string>& screenEvents() const { return _screens; }

    ~Analytics() override = default;

private:
    Analytics() = default;
    std::vector<std::string> _screens;
};
