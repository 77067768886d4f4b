// Delivers touches, keys, accelerometer readings and custom events to listeners.
#pragma once

#include <functional>
#include <string>

namespace eng {

class EventListener;
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Removes, pauses or resumes the listeners bound to node (and to its descendants when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // The rest of the interface (listeners, dispatch, custom events, accelerometer) is declared below
    // by the events module.
private:
    struct Impl;
    Impl* _impl;
};

}  // namespace eng
