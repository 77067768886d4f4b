// Delivers touches, keys, accelerometer readings and custom events to listeners.
//
// Order: fixed priorities below 0 ascending; then scene-graph listeners by their node's place in the
// draw order, last drawn first; then fixed priorities above 0 ascending. Ties keep registration
// order. A listener is live when enabled, not paused and (for scene-graph listeners) its node runs.
// Touch, key and accelerometer input reach only scene-graph listeners whose node lies under the
// director's running scene, and nothing while the dispatcher is off or the director's loop is
// stopped. Custom events always dispatch.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/EventListener.h"
#include "engine/events/Keyboard.h"
#include "engine/events/Touch.h"

namespace eng {

class Node;

// What one injected event did, for tests. Pointers are for identity only: a listener may be gone
// once the dispatch returns.
struct DispatchReport {
    std::vector<EventListener*> reached;   // listeners whose callback was called, in order
    EventListener* claimer = nullptr;      // the first claimer of the touch (began), or its claimer now
    std::vector<EventListener*> claimers;  // every claimer of the touch, in order
    bool dispatched = false;               // false when the event was dropped (off, stopped, other finger)
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registering a listener twice, a null listener or node, or a fixed priority 0 logs and is refused.
    // The dispatcher retains a listener while it is registered (not its node: the node's cleanup and
    // destruction remove its listeners).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Registers a custom listener at fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    // Removes, pauses or resumes the listeners bound to node (and to its descendants when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    // Removes every listener of the name, whoever added it.
    void removeCustomEventListeners(const std::string& name);
    // Removes every listener of every kind.
    void removeAllEventListeners();

    // Off: no touch, key or accelerometer event reaches anyone. Custom events still dispatch.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Synchronous: every live listener of the name runs, in order, before this returns.
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    // Process-wide: called with the name of every custom event any dispatcher dispatches, before its
    // listeners run, listeners or not (the test host's spy). Null removes it; a reset clears it.
    static void setCustomEventObserver(std::function<void(const std::string&)> observer);

    // Input entry points, called by the director's input phase and by the test host (synchronously).
    // Only the first active finger is dispatched; other fingers are ignored until it lifts.
    DispatchReport dispatchTouch(TouchPhase phase, int touchId, const Point& worldPoint);
    DispatchReport dispatchKey(KeyCode code, bool pressed);
    // Phase 1 of each frame: delivers the accelerometer reading once per elapsed interval.
    void processFrameInput(float dt);

    // Registered listeners.
    size_t listenerCount() const;
    // Every registered listener, in registration order.
    std::vector<EventListener*> allListeners() const;
    // The listeners bound to node, in registration order.
    std::vector<EventListener*> listenersForNode(const Node* node) const;
    bool hasListenersForNode(const Node* node) const;
    // The id of the finger being dispatched, or -1.
    int activeTouchId() const;

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace eng
