// The base of the node components: a uniform start / pause / resume / stop interface on top of the
// engine's node component, plus the small helpers the components share.
#pragma once

#include <functional>
#include <utility>

#include "engine/base/Types.h"
#include "engine/node/Component.h"

namespace eng {
class EventDispatcher;
class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Scheduler;
class Touch;
}  // namespace eng

class ComponentBase : public eng::Component {
public:
    ComponentBase();
    ~ComponentBase() override;

    virtual void start() {}
    virtual void pause() {}
    virtual void resume() {}
    virtual void stop() {}

protected:
    static eng::EventDispatcher* dispatcher();
    static eng::Scheduler* scheduler();

    // The node's anchor point in world coordinates.
    static eng::Point worldAnchor(const eng::Node* node);
    // The world point, taken into the node's parent, lies in the node's bounding box (border
    // included). A node without a parent is never hit.
    static bool hitsBoundingBox(const eng::Node* node, const eng::Point& world);
    // The same test on the node, then on each child in child order, recursively; visibility is not
    // looked at.
    static bool hitsNodeTree(const eng::Node* node, const eng::Point& world);
    // Unregisters the listener when it is registered; null is fine.
    static void unregister(eng::EventListener* listener);
    // Unregisters a touch listener and clears its callbacks, so that a listener still held
    // elsewhere no longer calls into the component; null is fine.
    static void detachTouchListener(eng::EventListenerTouchOneByOne* listener);
    // Points the listener at the handlers (a cancel counts as an end) and registers it, not
    // swallowing, at the fixed priority unless it is registered already.
    static void listenAtFixedPriority(eng::EventListenerTouchOneByOne* listener, int priority,
                                      std::function<bool(eng::Touch*)> began, std::function<void(eng::Touch*)> moved,
                                      std::function<void(eng::Touch*)> ended);

    // Calls a callback member through a copy, so the callback may clear or replace itself.
    template <class Fn, class... Args>
    static void fire(const Fn& fn, Args&&... args) {
        if (!fn) return;
        Fn copy = fn;
        copy(std::forward<Args>(args)...);
    }
};
