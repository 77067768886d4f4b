/*
 * Keeps the registered listeners and runs their callbacks for each event. A dispatch first
 * captures the matching live listeners as an ordered list of slots, then checks each slot again
 * just before its call, because callbacks may add, remove or pause listeners, or dispatch again,
 * at any point. A touch has memory between calls: the began phase records which listeners claimed
 * the finger, and the later phases go to those alone. Accelerometer deliveries are paced by
 * Accelerometer::consumeDue, once per frame. Removal detaches listeners from the lists before
 * releasing them, since a release can re-enter the dispatcher.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/Accelerometer.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"

namespace eng {

namespace {

// ---- the director's view of the world ----
// The root under which input is delivered (the running scene), and whether the loop is stopped.
Node* inputRoot() { return Director::getInstance()->getRunningScene(); }
bool loopStopped() { return Director::getInstance()->isLoopStopped(); }

std::function<void(const std::string&)>& customEventObserver() {
    static auto* observer = new std::function<void(const std::string&)>();  // used after static destructors
    return *observer;
}

// Climbs to the topmost ancestor; a node without a parent is its own root. The argument must not
// be null.
Node* rootOf(Node* n) {
    while (n->getParent()) n = n->getParent();
    return n;
}

// One listener as captured when a dispatch starts: it takes part only while this registration lasts.
struct Slot {
    // Retained, so the slot can still be examined after a callback has removed the listener.
    RefPtr<EventListener> listener;
    // Tells a listener that was removed and added again from the one captured: a slot taken at
    // registration 5 no longer matches once the listener returns as 6.
    uint64_t registration;
};

}  // namespace

struct EventDispatcher::Impl {
    std::vector<RefPtr<EventListener>> listeners;  // registration order
    // Index of the scene-graph listeners by node, in registration order. The pointers do not
    // retain; the entries in listeners keep them valid, so both must change together. A node with
    // no listeners has no entry.
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    uint64_t nextRegistration = 1;
    bool enabled = true;

    // The one finger being dispatched.
    int activeTouch = -1;
    // Set together with activeTouch and dropped with it in clearTouch.
    RefPtr<Touch> touch;
    // Listeners that accepted the began phase, in delivery order; they alone receive the moved,
    // ended and cancelled phases.
    std::vector<Slot> claimers;

    static bool current(const Slot& s) {
        return s.listener->_registered && s.listener->_registration == s.registration;
    }
    // Whether the listener may be called now. Fixed-priority listeners have no node and skip the
    // running check.
    static bool live(const EventListener* l) {
        return l->_registered && l->_enabled && !l->_paused && (!l->_node || l->_node->isRunning());
    }
    static bool live(const Slot& s) { return current(s) && live(s.listener.get()); }

    bool inputOpen() const { return enabled && !loopStopped(); }

    void registerListener(EventListener* l, Node* node, int priority) {
        l->_registered = true;
        l->_node = node;
        l->_fixedPriority = priority;
        // A pause does not outlive a registration: a listener paused, removed and added again
        // starts unpaused.
        l->_paused = false;
        l->_registration = nextRegistration++;
        listeners.emplace_back(l);
        if (node) byNode[node].push_back(l);
    }

    void unregister(EventListener* l) {
        if (!l->_registered) return;
        // The index entry must go first, while _node still names its key. Erasing an emptied
        // vector is what lets hasListenersForNode answer from the key alone.
        if (l->_node) {
            auto it = byNode.find(l->_node);
            if (it != byNode.end()) {
                auto& v = it->second;
                v.erase(std::remove(v.begin(), v.end(), l), v.end());
                if (v.empty()) byNode.erase(it);
            }
        }
        l->_registered = false;
        l->_node = nullptr;
        l->_fixedPriority = 0;
        // Take the reference out before erasing, so that a last release (which may destroy nodes
        // and re-enter the dispatcher) happens with the list consistent.
        RefPtr<EventListener> hold;
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->get() == l) {
                hold = std::move(*it);
                listeners.erase(it);
                break;
            }
        }
    }

    template <class Fn>
    void forTarget(Node* node, bool recursive, const Fn& fn) {
        if (!node) return;
        auto it = byNode.find(node);
        if (it != byNode.end()) {
            // Works on retained copies of the listeners, and of the children below, because fn may
            // unregister a listener. That edits this very vector, and the release may destroy
            // callbacks that own nodes.
            std::vector<RefPtr<EventListener>> bound(it->second.begin(), it->second.end());
            for (auto& l : bound) fn(l.get());
        }
        // Reached even when this node has no listeners, as its descendants may have some.
        if (recursive) {
            std::vector<RefPtr<Node>> children(node->getChildren().begin(), node->getChildren().end());
            for (auto& c : children) forTarget(c.get(), true, fn);
        }
    }

    // The live listeners that match, in delivery order. With inputOnly, scene-graph listeners count
    // only under the running scene.
    template <class Match>
    std::vector<Slot> ordered(const Match& match, bool inputOnly) {
        // Fixed priorities are split around the scene graph: listeners at 2, -1, 1 and -5 plus
        // some on nodes come out as -5, -1, the node listeners, 1, 2. The stable sorts keep
        // registration order among equal priorities.
        std::vector<Slot> negative, positive;
        size_t graphCandidates = 0;
        for (auto& l : listeners) {
            if (!match(l.get()) || !live(l.get())) continue;
            if (l->_node)
                ++graphCandidates;
            else if (l->_fixedPriority < 0)
                negative.push_back(Slot{l, l->_registration});
            else
                positive.push_back(Slot{l, l->_registration});
        }
        auto byPriority = [](const Slot& a, const Slot& b) {
            return a.listener->_fixedPriority < b.listener->_fixedPriority;
        };
        std::stable_sort(negative.begin(), negative.end(), byPriority);
        std::stable_sort(positive.begin(), positive.end(), byPriority);

        std::vector<Slot> out = std::move(negative);
        out.reserve(out.size() + graphCandidates + positive.size());
        // With no live match bound to a node, the tree walk and its child sorting are skipped.
        if (graphCandidates > 0) {
            // The running scene's tree first; other trees (custom events only) after it, in the
            // order their listeners were registered.
            Node* running = inputRoot();
            if (running) visitReversed(running, match, out);
            if (!inputOnly) {
                std::vector<Node*> others;
                for (auto& l : listeners) {
                    if (!l->_node || !match(l.get()) || !live(l.get())) continue;
                    Node* root = rootOf(l->_node);
                    // Each root is taken once however many listeners it holds, and the running
                    // tree is left out because it was visited above; otherwise a listener would be
                    // called twice for one event.
                    if (root != running && std::find(others.begin(), others.end(), root) == others.end())
                        others.push_back(root);
                }
                for (Node* root : others) visitReversed(root, match, out);
            }
        }
        for (auto& s : positive) out.push_back(std::move(s));
        return out;
    }

    // Appends the matching live listeners of the subtree, last drawn node first (draw order: children
    // with z < 0, the node, then the rest); the listeners of one node in registration order.
    template <class Match>
    void visitReversed(Node* node, const Match& match, std::vector<Slot>& out) {
        // The count of negative children below relies on z order, so the children are sorted
        // first. For children at z -1, 0 and 2 the visit goes 2, 0, the node itself, then -1.
        node->sortAllChildren();
        const std::vector<Node*>& children = node->getChildren();
        size_t negatives = 0;
        while (negatives < children.size() && children[negatives]->getLocalZOrder() < 0) ++negatives;
        for (size_t i = children.size(); i > negatives; --i) visitReversed(children[i - 1], match, out);
        auto it = byNode.find(node);
        if (it != byNode.end())
            for (EventListener* l : it->second)
                if (match(l) && live(l)) out.push_back(Slot{RefPtr<EventListener>(l), l->_registration});
        for (size_t i = negatives; i > 0; --i) visitReversed(children[i - 1], match, out);
    }

    void clearTouch() {
        activeTouch = -1;
        claimers.clear();
        touch.reset();
    }

    // Calls fn with the listener and its node retained, the event's target set.
    template <class Fn>
    static void call(const Slot& s, Event& ev, const Fn& fn) {
        // The callback may remove its own listener, which clears _node, or drop the last other
        // reference to the node. Both are therefore retained before the call and released after
        // the target is cleared. For a fixed-priority listener the node, and so the target, is
        // null.
        RefPtr<EventListener> keepListener = s.listener;
        RefPtr<Node> keepNode(s.listener->_node);
        ev.setCurrentTarget(keepNode.get());
        fn(keepListener.get());
        ev.setCurrentTarget(nullptr);
    }
};

EventDispatcher::EventDispatcher() : _impl(new Impl()) {}

EventDispatcher::~EventDispatcher() {
    Impl* impl = _impl;
    // Listener callbacks may own nodes whose destruction calls back into the dispatcher; drop
    // everything through the normal path first.
    removeAllEventListeners();
    impl->clearTouch();
    // Cleared before the delete, so that removals, pauses and resumes arriving from objects
    // destroyed with the Impl return at their null check.
    _impl = nullptr;
    delete impl;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!ASSERT_LOG(listener != nullptr, "addEventListenerWithSceneGraphPriority: listener is null")) return;
    if (!ASSERT_LOG(node != nullptr, "addEventListenerWithSceneGraphPriority: node is null")) return;
    // The flag lives in the listener, so a listener cannot be in two dispatchers at once either.
    // Use clone() to bind the same callbacks to another node.
    if (!ASSERT_LOG(!listener->_registered, "addEventListenerWithSceneGraphPriority: listener registered twice"))
        return;
    _impl->registerListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!ASSERT_LOG(listener != nullptr, "addEventListenerWithFixedPriority: listener is null")) return;
    if (!ASSERT_LOG(priority != 0, "addEventListenerWithFixedPriority: priority 0 is reserved for scene-graph listeners"))
        return;
    if (!ASSERT_LOG(!listener->_registered, "addEventListenerWithFixedPriority: listener registered twice")) return;
    _impl->registerListener(listener, nullptr, priority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* l = EventListenerCustom::create(name, std::move(callback));
    // The new listener is autoreleased and the registration retains it, so the returned pointer is
    // not owned by the caller and holds good only while the listener stays registered or is
    // retained elsewhere.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !_impl) return;
    _impl->unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!_impl || !node) return;
    if (!recursive && !_impl->byNode.count(node)) return;
    _impl->forTarget(node, recursive, [this](EventListener* l) { _impl->unregister(l); });
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!_impl) return;
    _impl->forTarget(node, recursive, [](EventListener* l) { l->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!_impl) return;
    _impl->forTarget(node, recursive, [](EventListener* l) { l->_paused = false; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    if (!_impl) return;
    // Collected first, since unregister erases from the list being searched.
    std::vector<RefPtr<EventListener>> matching;
    for (auto& l : _impl->listeners)
        if (l->_type == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == name)
            matching.push_back(l);
    for (auto& l : matching) _impl->unregister(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    if (!_impl) return;
    std::vector<RefPtr<EventListener>> all;
    // Emptying the list by swap means that a callback object destroyed at the end sees no
    // listeners, and may even register new ones without disturbing this loop.
    all.swap(_impl->listeners);
    _impl->byNode.clear();
    for (auto& l : all) {
        l->_registered = false;
        l->_node = nullptr;
        l->_fixedPriority = 0;
    }
    // Claimers hold references too, so they are dropped as well. The active finger is kept:
    // another finger stays locked out until it lifts.
    _impl->claimers.clear();
    // `all` releases here, with the dispatcher already consistent.
}

void EventDispatcher::setEnabled(bool enabled) { _impl->enabled = enabled; }
bool EventDispatcher::isEnabled() const { return _impl->enabled; }

void EventDispatcher::setCustomEventObserver(std::function<void(const std::string&)> observer) {
    customEventObserver() = std::move(observer);
    ResetRegistry::add("eng::EventDispatcher custom event observer", [] { customEventObserver() = nullptr; });
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    if (const auto& observer = customEventObserver()) {
        auto copy = observer;  // the observer may replace itself
        copy(name);
    }
    // The dispatcher's enabled flag is not consulted here. Passing false also admits nodes outside
    // the running scene, as long as they are running themselves.
    auto order = _impl->ordered(
        [&name](const EventListener* l) {
            return l->_type == EventListener::Type::Custom &&
                   static_cast<const EventListenerCustom*>(l)->getEventName() == name;
        },
        false);
    EventCustom ev(name, userData);
    for (const Slot& s : order) {
        // An earlier callback may have removed, paused or disabled this listener. One added during
        // the dispatch is not in the order and waits for the next event.
        if (!Impl::live(s)) continue;
        Impl::call(s, ev, [&ev](EventListener* l) {
            // Called through a copy, so the callback may replace or clear onCustomEvent while it
            // runs.
            auto cb = static_cast<EventListenerCustom*>(l)->onCustomEvent;
            if (cb) cb(&ev);
        });
        if (ev.isStopped()) break;
    }
}

DispatchReport EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Point& worldPoint) {
    DispatchReport report;
    Impl& im = *_impl;
    const bool lifts = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;

    if (!im.inputOpen()) {
        // A finger that lifts while input is shut still ends its touch, so it cannot lock out the next.
        if (lifts && touchId == im.activeTouch) im.clearTouch();
        return report;
    }

    if (phase == TouchPhase::Began) {
        if (im.activeTouch != -1 && im.activeTouch != touchId) return report;  // another finger
        // A second began from the same finger starts over: earlier claimers lose the touch without
        // a cancelled call.
        im.clearTouch();
        im.activeTouch = touchId;
        im.touch = new Touch();
        im.touch->release();  // the RefPtr holds the only reference
        im.touch->startAt(touchId, worldPoint);
        report.dispatched = true;

        // A callback may dispatch a touch itself and replace im.touch. This reference keeps the
        // object alive and lets the code below notice the change.
        RefPtr<Touch> touch = im.touch;
        auto order = im.ordered(
            [](const EventListener* l) { return l->_type == EventListener::Type::TouchOneByOne; }, true);
        Event ev(Event::Type::Touch);
        for (const Slot& s : order) {
            if (!Impl::live(s)) continue;
            bool claimed = false;
            Impl::call(s, ev, [&](EventListener* l) {
                // Recorded before the callback is looked up, so a live listener with no
                // onTouchBegan counts as reached but claims nothing.
                report.reached.push_back(l);
                auto cb = static_cast<EventListenerTouchOneByOne*>(l)->onTouchBegan;
                claimed = cb && cb(touch.get(), &ev);
            });
            if (claimed) {
                // A listener removed inside its own began claims nothing, but its swallow still holds.
                if (Impl::current(s) && im.touch == touch) {
                    im.claimers.push_back(s);
                    report.claimers.push_back(s.listener.get());
                }
                // Only a claim swallows; a swallowing listener that returns false lets the touch
                // pass on. If the first listener claims without swallowing and the second claims
                // with it, both become claimers and a third is not asked.
                if (static_cast<EventListenerTouchOneByOne*>(s.listener.get())->isSwallowTouches()) break;
            }
            if (ev.isStopped()) break;
        }
        if (!report.claimers.empty()) report.claimer = report.claimers.front();
        return report;
    }

    // After a lift activeTouch is -1 and touch is null, so the second test stops even an event
    // carrying the id -1.
    if (touchId != im.activeTouch || !im.touch) return report;  // not the dispatched finger
    report.dispatched = true;
    RefPtr<Touch> touch = im.touch;
    touch->moveTo(worldPoint);
    // Iterates over a copy, because a callback may clear or replace im.claimers by removing all
    // listeners or beginning a new touch.
    std::vector<Slot> claimers = im.claimers;
    // Cleared before the callbacks, so a listener that begins a new touch from its ended callback
    // finds the dispatcher free. The local reference keeps the old touch alive meanwhile.
    if (lifts) im.clearTouch();
    // Tests the registration only: a paused or disabled claimer keeps its claim and is listed,
    // though the loop below does not call it. Once resumed, it receives the later phases of the
    // same touch.
    for (const Slot& s : claimers)
        if (Impl::current(s)) report.claimers.push_back(s.listener.get());
    if (!report.claimers.empty()) report.claimer = report.claimers.front();

    Event ev(Event::Type::Touch);
    for (const Slot& s : claimers) {
        if (!Impl::live(s)) continue;
        Impl::call(s, ev, [&](EventListener* l) {
            report.reached.push_back(l);
            auto* t = static_cast<EventListenerTouchOneByOne*>(l);
            std::function<void(Touch*, Event*)> cb = phase == TouchPhase::Moved   ? t->onTouchMoved
                                                     : phase == TouchPhase::Ended ? t->onTouchEnded
                                                                                  : t->onTouchCancelled;
            if (cb) cb(touch.get(), &ev);
        });
        if (ev.isStopped()) break;
    }
    // Forget claimers removed during the dispatch.
    if (!lifts && im.touch == touch)
        im.claimers.erase(std::remove_if(im.claimers.begin(), im.claimers.end(),
                                         [](const Slot& s) { return !Impl::current(s); }),
                          im.claimers.end());
    return report;
}

DispatchReport EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    DispatchReport report;
    if (!_impl->inputOpen()) return report;
    report.dispatched = true;
    auto order = _impl->ordered(
        [](const EventListener* l) { return l->_type == EventListener::Type::Keyboard; }, true);
    Event ev(Event::Type::Keyboard);
    for (const Slot& s : order) {
        if (!Impl::live(s)) continue;
        Impl::call(s, ev, [&](EventListener* l) {
            report.reached.push_back(l);
            auto* k = static_cast<EventListenerKeyboard*>(l);
            // Copied for the same reason as in dispatchCustomEvent: the handler may be reassigned
            // while it runs.
            auto cb = pressed ? k->onKeyPressed : k->onKeyReleased;
            if (cb) cb(code, &ev);
        });
        if (ev.isStopped()) break;
    }
    return report;
}

void EventDispatcher::processFrameInput(float dt) {
    if (loopStopped()) return;
    // Consumed before the enabled check, so time spent with the dispatcher off is used up and
    // causes no burst when it is switched on again. While the loop is stopped, accelerometer time
    // stands still.
    int due = Accelerometer::consumeDue(dt);
    if (due == 0 || !_impl->enabled) return;
    for (int i = 0; i < due; ++i) {
        if (!Accelerometer::isEnabled()) return;  // a listener switched it off
        // Rebuilt for each delivery, so listeners added or removed by one delivery count in the
        // next. The event is new as well: stopping it ends that delivery, not the remaining ones
        // of the frame.
        auto order = _impl->ordered(
            [](const EventListener* l) { return l->_type == EventListener::Type::Acceleration; }, true);
        // The clock moves only in consumeDue, so several deliveries in one frame carry the same
        // timestamp unless a callback resets the accelerometer.
        Acceleration a = Accelerometer::reading();
        Event ev(Event::Type::Acceleration);
        for (const Slot& s : order) {
            if (!Impl::live(s)) continue;
            Impl::call(s, ev, [&](EventListener* l) {
                auto cb = static_cast<EventListenerAcceleration*>(l)->onAccelerationEvent;
                if (cb) cb(a, &ev);
            });
            if (ev.isStopped()) break;
        }
    }
}

size_t EventDispatcher::listenerCount() const { return _impl->listeners.size(); }

// A snapshot of pointers that are not retained; removing a listener can leave one of them
// dangling.
std::vector<EventListener*> EventDispatcher::allListeners() const {
    std::vector<EventListener*> out;
    out.reserve(_impl->listeners.size());
    for (auto& l : _impl->listeners) out.push_back(l.get());
    return out;
}

std::vector<EventListener*> EventDispatcher::listenersForNode(const Node* node) const {
    auto it = _impl->byNode.find(node);
    return it == _impl->byNode.end() ? std::vector<EventListener*>() : it->second;
}

bool EventDispatcher::hasListenersForNode(const Node* node) const { return _impl->byNode.count(node) != 0; }

int EventDispatcher::activeTouchId() const { return _impl->activeTouch; }

}  // namespace eng
