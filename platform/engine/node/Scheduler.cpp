/*
 * Runs timed callbacks for targets, driven by one update call per frame. An entry sits in an
 * ordered list, which decides when it runs, and in an index by target, which serves lookup and
 * unscheduling. While update walks the lists they keep their length: removal only marks an entry
 * and new entries wait in a side list, and both are settled once the walk ends. Pausing is kept
 * per target, not per entry. Entries hold no reference on their target outside a call, so a target
 * must be unscheduled before it is destroyed.
 */
#include "engine/node/Scheduler.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/node/Node.h"

namespace eng {

namespace {

struct Entry {
    Scheduler::Callback callback;
    Ref* target = nullptr;
    Node* node = nullptr;  // the target as a node, decided once at schedule time
    std::string key;
    float interval = 0.f;
    unsigned repeat = Scheduler::kRepeatForever;
    float delay = 0.f;
    bool useDelay = false;
    bool everyFrame = false;

    // Seconds gathered since the last call, or since the first phase. An entry that may not run
    // gathers nothing, so a pause freezes its progress.
    double elapsed = 0.0;
    unsigned executed = 0;
    bool fresh = true;    // the first phase the entry takes part in adds 0
    bool removed = false;  // unscheduled; dropped from the lists when no update is walking them
};

using EntryPtr = std::shared_ptr<Entry>;

// Holds a reference on the target while its callback runs, so a target removed (or released) inside
// its own callback lives until the callback returns.
class TargetGuard {
public:
    explicit TargetGuard(Ref* r) : _r(r) { _r->retain(); }
    ~TargetGuard() { _r->release(); }
    TargetGuard(const TargetGuard&) = delete;
    TargetGuard& operator=(const TargetGuard&) = delete;

private:
    Ref* _r;
};

}  // namespace

struct Scheduler::Impl {
    std::vector<EntryPtr> updates;  // every-frame callbacks, registration order
    std::vector<EntryPtr> timers;   // interval timers, registration order
    std::vector<EntryPtr> added;    // registered while update() runs; join the lists afterwards
    std::unordered_map<const Ref*, std::vector<EntryPtr>> byTarget;  // live entries only
    // May hold targets without entries, since pauseTarget does not look for any; entries scheduled
    // later for such a target start paused.
    std::unordered_set<const Ref*> paused;
    bool inUpdate = false;
    size_t liveCount = 0;

    // A target has at most one every-frame entry, so the key is ignored when looking for it.
    // Timers need a matching key, and a timer with an empty key is never mistaken for the
    // every-frame entry.
    EntryPtr find(const Ref* target, const std::string& key, bool everyFrame) const {
        auto it = byTarget.find(target);
        if (it == byTarget.end()) return nullptr;
        for (const EntryPtr& e : it->second)
            if (e->everyFrame == everyFrame && (everyFrame || e->key == key)) return e;
        return nullptr;
    }

    void add(const EntryPtr& e) {
        byTarget[e->target].push_back(e);
        ++liveCount;
        // The index is updated at once, so an entry added in mid-update can already be found,
        // retimed or unscheduled, although it cannot run before the next update.
        if (inUpdate)
            added.push_back(e);
        else
            (e->everyFrame ? updates : timers).push_back(e);
    }

    // Marks e removed and unlinks it from the target index. The ordered lists are purged at once
    // when no update walks them, so callbacks (and what they capture) are freed promptly.
    void remove(const EntryPtr& e) {
        // A second removal must do nothing, or liveCount would be decremented twice for one entry.
        if (e->removed) return;
        e->removed = true;
        --liveCount;
        auto it = byTarget.find(e->target);
        if (it != byTarget.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), e), v.end());
            if (v.empty()) byTarget.erase(it);
        }
        if (!inUpdate) {
            auto& list = e->everyFrame ? updates : timers;
            list.erase(std::remove(list.begin(), list.end(), e), list.end());
        }
    }

    void purge() {
        auto dead = [](const EntryPtr& e) { return e->removed; };
        updates.erase(std::remove_if(updates.begin(), updates.end(), dead), updates.end());
        timers.erase(std::remove_if(timers.begin(), timers.end(), dead), timers.end());
    }

    // Asked right before an entry's turn, so a callback that pauses or stops a target also holds
    // back that target's later entries in the same phase.
    bool canRun(const Entry& e) const {
        if (paused.count(e.target)) return false;
        if (e.node && !e.node->isRunning()) return false;
        return true;
    }

    void runList(std::vector<EntryPtr>& list, float dt) {
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            EntryPtr e = list[i];  // keeps the entry and its callback alive through the call
            if (e->removed || !canRun(*e)) continue;
            if (e->everyFrame) {
                TargetGuard guard(e->target);
                Callback cb = e->callback;
                cb(dt);
                continue;
            }
            // Time that passed before the timer existed is not counted. With interval 1 and dt
            // 0.5, the phases bring elapsed to 0, 0.5 and 1, so the first call comes in the third
            // phase.
            if (e->fresh) {
                e->fresh = false;
                e->elapsed = 0.0;
                continue;
            }
            e->elapsed += dt;
            // A delay replaces the interval for the first call instead of adding to it: delay 0.5
            // with interval 2 waits 0.5 s once, then 2 s between calls.
            const double due = (e->executed == 0 && e->useDelay) ? e->delay : e->interval;
            if (e->elapsed + kTimeEps < due) continue;
            // The callback gets the whole time gathered, and the excess is not carried over. With
            // interval 1 and dt 0.4, elapsed reaches 1.2, one call receives 1.2, and counting
            // restarts at 0. A long frame therefore gives one call, not several.
            const float callDt = static_cast<float>(e->elapsed);
            e->elapsed = 0.0;
            // Counted before the comparison below: with repeat 2, the third call makes executed 3,
            // which exceeds 2 and ends the timer.
            ++e->executed;
            // The last call unschedules first, so the callback may schedule the same key anew.
            if (e->repeat != kRepeatForever && e->executed > e->repeat) remove(e);
            TargetGuard guard(e->target);
            Callback cb = e->callback;
            cb(callDt);
        }
    }
};

Scheduler::Scheduler() : _impl(new Impl) {}

Scheduler::~Scheduler() { delete _impl; }

void Scheduler::schedule(const Callback& callback, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return;
    }
    // The new callback, repeat, delay and paused arguments are dropped here. Elapsed time is kept,
    // so a shorter interval can come due in the very next phase.
    if (EntryPtr existing = _impl->find(target, key, false)) {
        existing->interval = std::max(0.f, interval);
        return;
    }
    auto e = std::make_shared<Entry>();
    e->callback = callback;
    e->target = target;
    // Stays null for targets that are not nodes, which exempts them from the running check in
    // canRun.
    e->node = dynamic_cast<Node*>(target);
    e->key = key;
    e->interval = std::max(0.f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.f, delay);
    // Without a positive delay, the first call waits for the interval like the others.
    e->useDelay = delay > 0.f;
    // This pauses every entry of the target, including earlier ones. Passing false does not resume
    // a target that is already paused.
    if (paused) _impl->paused.insert(target);
    _impl->add(e);
}

void Scheduler::schedule(const Callback& callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.f, paused, key);
}

void Scheduler::scheduleOnce(const Callback& callback, Ref* target, float delay, const std::string& key) {
    // Repeat 0 ends the timer at its first call, so the zero interval matters only when delay is
    // not positive; the call then comes in the second phase the entry takes part in.
    schedule(callback, target, 0.f, 0, delay, false, key);
}

void Scheduler::scheduleUpdate(const Callback& callback, Ref* target, bool paused) {
    if (!target || !callback) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return;
    }
    if (_impl->find(target, "", true)) return;
    auto e = std::make_shared<Entry>();
    e->callback = callback;
    e->target = target;
    e->node = dynamic_cast<Node*>(target);
    e->everyFrame = true;
    if (paused) _impl->paused.insert(target);
    _impl->add(e);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (EntryPtr e = _impl->find(target, "", true)) _impl->remove(e);
}

bool Scheduler::isUpdateScheduled(const Ref* target) const { return _impl->find(target, "", true) != nullptr; }

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (EntryPtr e = _impl->find(target, key, false)) _impl->remove(e);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = _impl->byTarget.find(target);
    if (it != _impl->byTarget.end()) {
        // Works on a copy because remove() erases from the indexed vector, and drops the vector
        // itself once it is empty.
        std::vector<EntryPtr> entries = it->second;
        for (const EntryPtr& e : entries) _impl->remove(e);
    }
    // Dropped even when the target has no entries, so no stale pause is left to affect a later
    // schedule for the same address.
    _impl->paused.erase(target);
}

void Scheduler::unscheduleAll() {
    std::vector<EntryPtr> all;
    for (auto& kv : _impl->byTarget) all.insert(all.end(), kv.second.begin(), kv.second.end());
    for (const EntryPtr& e : all) _impl->remove(e);
    _impl->paused.clear();
    // During an update the waiting entries stay listed but are marked removed, so the hand-over at
    // the end of update() skips them.
    if (!_impl->inUpdate) _impl->added.clear();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return _impl->find(target, key, false) != nullptr;
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) _impl->paused.insert(target);
}

void Scheduler::resumeTarget(Ref* target) { _impl->paused.erase(target); }

bool Scheduler::isTargetPaused(const Ref* target) const { return _impl->paused.count(target) != 0; }

size_t Scheduler::entryCount() const { return _impl->liveCount; }

std::vector<Scheduler::EntryInfo> Scheduler::entries() const {
    std::vector<EntryInfo> out;
    auto collect = [&](const std::vector<EntryPtr>& list) {
        for (const EntryPtr& e : list)
            if (!e->removed)
                out.push_back({e->target, e->key, e->interval, e->repeat, e->delay, e->everyFrame,
                               isTargetPaused(e->target)});
    };
    collect(_impl->updates);
    collect(_impl->timers);
    collect(_impl->added);
    return out;
}

std::vector<Scheduler::EntryInfo> Scheduler::entriesForTarget(const Ref* target) const {
    std::vector<EntryInfo> all = entries();
    std::vector<EntryInfo> out;
    for (EntryInfo& i : all)
        if (i.target == target) out.push_back(std::move(i));
    return out;
}

void Scheduler::update(float dt) {
    if (_impl->inUpdate) return;  // a re-entrant update would double-step every entry
    _impl->purge();
    _impl->inUpdate = true;
    _impl->runList(_impl->updates, dt);
    _impl->runList(_impl->timers, dt);
    _impl->inUpdate = false;
    _impl->purge();
    std::vector<EntryPtr> added;
    added.swap(_impl->added);
    // An entry both scheduled and unscheduled during this update is still in the waiting list and
    // must not reach the ordered lists.
    for (const EntryPtr& e : added)
        if (!e->removed) (e->everyFrame ? _impl->updates : _impl->timers).push_back(e);
}

}  // namespace eng
