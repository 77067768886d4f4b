/*
 * Keeps one entry per target with its registered actions as slots, and steps them from update().
 * addAction appends a slot; update starts it just before its first step, steps it, and unregisters
 * it once done, through the same path the remove calls take. Callbacks may add, remove or pause in
 * the middle of a step, so update walks copies of the lists and rechecks the flags as it goes.
 * Entries and slots are shared pointers, so a removed one stays readable through such a copy.
 * References are dropped last, when the lists are consistent again.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"

namespace eng {

namespace {

// One registration of an action, not the action itself: an action removed and added again within
// one step gets a new slot, and the old slot's removed flag still tells update to leave it alone.
struct Slot {
    Action* action = nullptr;
    bool started = false;
    bool removed = false;
};

struct Entry {
    Node* target = nullptr;
    std::vector<std::shared_ptr<Slot>> slots;  // start order
    bool paused = false;
    bool removed = false;  // gone from the manager (the target may be dead)
};

// References to drop once the manager's state is consistent again: a release may destroy a node
// or an action whose destructor calls back into the manager.
struct PendingReleases {
    std::vector<Ref*> refs;
    // Runs at the end of the declaring scope, so a caller must finish its changes to the lists
    // before that point.
    ~PendingReleases() {
        for (Ref* r : refs) r->release();
    }
};

}  // namespace

struct ActionManager::Impl {
    // Targets in first-action order; removed entries are compacted away outside of update.
    std::vector<std::shared_ptr<Entry>> order;
    // Holds the same entries as order, except for removed ones that still await compaction.
    std::unordered_map<const Node*, std::shared_ptr<Entry>> byTarget;
    size_t removedInOrder = 0;
    // Counts nested update calls, so compaction waits until the outermost one has ended.
    int updating = 0;

    std::shared_ptr<Entry> find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    std::shared_ptr<Entry> findOrCreate(Node* target) {
        if (auto e = find(target)) return e;
        auto e = std::make_shared<Entry>();
        e->target = target;
        byTarget.emplace(target, e);
        order.push_back(e);
        return e;
    }

    void dropEntry(std::shared_ptr<Entry> e) {
        if (e->removed) return;
        // The entry leaves the map at once, so an addAction for the same target during an update
        // makes a fresh entry at the end of order.
        e->removed = true;
        byTarget.erase(e->target);
        ++removedInOrder;
        compact();
    }

    void compact() {
        if (updating > 0 || removedInOrder == 0) return;
        order.erase(std::remove_if(order.begin(), order.end(), [](const auto& e) { return e->removed; }),
                    order.end());
        removedInOrder = 0;
    }

    // Unregisters one action; the references go into pending. Both pointers are taken by value: the
    // caller's may live in the containers this erases from.
    void unregister(std::shared_ptr<Entry> e, std::shared_ptr<Slot> s, PendingReleases& pending) {
        // A second pass would release the action twice.
        if (s->removed) return;
        s->removed = true;
        auto it = std::find(e->slots.begin(), e->slots.end(), s);
        if (it != e->slots.end()) e->slots.erase(it);
        Action* a = s->action;
        a->_registered = false;
        // A started action has a run to end; one still waiting for its first step just loses its
        // target.
        if (s->started)
            a->stop();
        else
            a->setTarget(nullptr);
        pending.refs.push_back(a);
        if (e->slots.empty()) {
            // The entry held the target while it had actions.
            pending.refs.push_back(e->target);
            // A paused entry outlives its last action, so the pause also holds actions added
            // later.
            if (!e->paused) dropEntry(e);
        }
    }

    std::shared_ptr<Slot> slotOf(const std::shared_ptr<Entry>& e, const Action* a) const {
        for (const auto& s : e->slots)
            if (s->action == a) return s;
        return nullptr;
    }
};

ActionManager::ActionManager() : _impl(new Impl) {}

ActionManager::~ActionManager() {
    // Must come before the delete: the removals work on _impl, and their releases may call back
    // into the manager.
    removeAllActions();
    delete _impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ASSERT_LOG(false, "action and target must be non-null");
        return;
    }
    if (action->_registered) {
        ASSERT_LOG(false, "action is already running");
        return;
    }
    auto e = _impl->findOrCreate(target);
    if (paused) e->paused = true;
    // One reference per entry, taken with the first action however many follow; unregister gives
    // it back with the last.
    if (e->slots.empty()) target->retain();
    action->retain();
    action->_registered = true;
    // Set before the start, so removeAction can find the entry through getTarget() while the
    // action still waits.
    action->setTarget(target);
    auto s = std::make_shared<Slot>();
    s->action = action;
    e->slots.push_back(std::move(s));
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto e = _impl->find(target);
    if (!e) return;
    PendingReleases pending;
    // With the pause cleared, unregister drops the entry along with its last slot; the dropEntry
    // below covers an entry that had no actions.
    e->paused = false;
    std::vector<std::shared_ptr<Slot>> slots = e->slots;
    for (const auto& s : slots) _impl->unregister(e, s, pending);
    _impl->dropEntry(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->_registered) return;
    PendingReleases pending;
    // The action's target is the registered one until it is stopped, which unregisters it.
    if (auto e = _impl->find(action->getTarget())) {
        if (auto s = _impl->slotOf(e, action)) {
            _impl->unregister(e, s, pending);
            return;
        }
    }
    // Falls back to a scan when getTarget() does not lead to the action's slot.
    for (const auto& e : std::vector<std::shared_ptr<Entry>>(_impl->order)) {
        if (e->removed) continue;
        if (auto s = _impl->slotOf(e, action)) {
            _impl->unregister(e, s, pending);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto e = _impl->find(target);
    if (!e) return;
    for (const auto& s : e->slots) {
        if (s->action->getTag() == tag) {
            PendingReleases pending;
            _impl->unregister(e, s, pending);
            // The loop cannot go on: unregister has just erased from the vector it walks.
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto e = _impl->find(target);
    if (!e) return nullptr;
    for (const auto& s : e->slots)
        if (s->action->getTag() == tag) return s->action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto e = _impl->find(target);
    return e ? e->slots.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    // Actions of paused targets count too, as their slots stay in the entry.
    for (const auto& kv : _impl->byTarget) n += kv.second->slots.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    _impl->findOrCreate(target)->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto e = _impl->find(target);
    if (!e) return;
    e->paused = false;
    // An entry without actions exists just to remember a pause, so it goes once the pause ends.
    if (e->slots.empty()) _impl->dropEntry(e);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto e = _impl->find(target);
    return e && e->paused;
}

void ActionManager::removeAllActions() {
    // A copy, because dropping an entry may compact order during the loop.
    std::vector<std::shared_ptr<Entry>> entries = _impl->order;
    for (const auto& e : entries)
        if (!e->removed) removeAllActionsFromTarget(e->target);
}

void ActionManager::update(float dt) {
    ++_impl->updating;
    // Targets and actions that arrive during this step wait for the next one.
    std::vector<std::shared_ptr<Entry>> entries = _impl->order;
    std::vector<std::shared_ptr<Slot>> slots;
    for (const auto& e : entries) {
        if (e->removed || e->slots.empty() || e->paused) continue;
        Node* target = e->target;
        if (!target->isRunning()) continue;
        target->retain();
        slots = e->slots;
        for (const auto& s : slots) {
            if (s->removed) continue;
            // A callback may have paused, stopped or taken the target off stage meanwhile.
            if (e->removed || e->paused || !target->isRunning()) break;
            Action* a = s->action;
            a->retain();
            if (!s->started) {
                // Set before the call, so a removal from inside startWithTarget ends the run with
                // stop().
                s->started = true;
                a->startWithTarget(target);
            }
            a->step(dt);
            // If a callback removed the action during the step, its references are already settled
            // and it may even be registered again under another slot.
            if (!s->removed && a->isDone()) {
                PendingReleases pending;
                _impl->unregister(e, s, pending);
            }
            a->release();
        }
        target->release();
    }
    --_impl->updating;
    _impl->compact();
}

}  // namespace eng
