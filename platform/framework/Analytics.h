// Screen events for the analytics service. On the desktop each event logs
// "Analytics: screen NAME" and is recorded.
#pragma once

#include <string>
#include <vector>

class Analytics {
public:
    static Analytics* getInstance();
    static void resetForTesting();

    void sendScreenEvent(const std::string& name);
    // The screen names sent so far, in order.
    const std::vector<std::string>& screenEvents() const { return _screens; }

    virtual ~Analytics() = default;

private:
    Analytics() = default;
    std::vector<std::string> _screens;
};
