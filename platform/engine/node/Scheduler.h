// Timers: per-target callbacks with interval, repeat, delay, pause and keys.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Scheduling the same (target, key) again only updates the interval. A node target's entries
    // run only while the node runs and is not paused; other targets' run until unscheduled.
    // interval 0 = every frame; repeat n = n + 1 calls.
    void schedule(const Callback& callback, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& callback, Ref* target, float interval, bool paused, const std::string& key);
    void scheduleOnce(const Callback& callback, Ref* target, float delay, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;
    size_t entryCount() const;

    // Every-frame callback of target (a node's update): called each frame with that frame's dt,
    // before every interval timer. Scheduling it again only keeps the first.
    void scheduleUpdate(const Callback& callback, Ref* target, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // For inspection.
    struct EntryInfo {
        const Ref* target;
        std::string key;  // "" for an every-frame callback
        float interval;
        unsigned repeat;
        float delay;
        bool everyFrame;
        bool targetPaused;
    };
    // Live entries: every-frame callbacks, then timers, each in registration order.
    std::vector<EntryInfo> entries() const;
    std::vector<EntryInfo> entriesForTarget(const Ref* target) const;

    // Phase 3: every-frame callbacks, then interval timers, in registration order.
    // Entries added during it start in the next frame.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace eng
