/*
 * Shared plumbing for the node components: access to the Director's dispatcher and scheduler, hit
 * tests in world coordinates and the life of event listeners. A component passes its handlers to
 * listenAtFixedPriority to begin and can call detachTouchListener, which builds on unregister, to
 * end.
 */
#include "component/makeComponent/basicComponent/ComponentBase.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"

using namespace eng;

ComponentBase::ComponentBase() = default;
ComponentBase::~ComponentBase() = default;

EventDispatcher* ComponentBase::dispatcher() { return Director::getInstance()->getEventDispatcher(); }

Scheduler* ComponentBase::scheduler() { return Director::getInstance()->getScheduler(); }

Point ComponentBase::worldAnchor(const Node* node) {
    return node ? node->convertToWorldSpace(node->getAnchorPointInPoints()) : Point();
}

bool ComponentBase::hitsBoundingBox(const Node* node, const Point& world) {
    if (!node || !node->getParent()) return false;
    // A bounding box is given in the parent's space, so the point goes there and not into the
    // node's own space.
    const Point local = node->getParent()->convertToNodeSpace(world);
    return node->getBoundingBox().containsPoint(local);
}

bool ComponentBase::hitsNodeTree(const Node* node, const Point& world) {
    if (!node || !node->getParent()) return false;
    if (hitsBoundingBox(node, world)) return true;
    // Children may reach outside their parent's box, so a miss on the node itself does not end the
    // search.
    for (const Node* child : node->getChildren())
        if (hitsNodeTree(child, world)) return true;
    return false;
}

void ComponentBase::unregister(EventListener* listener) {
    if (listener && listener->isRegistered()) dispatcher()->removeEventListener(listener);
}

void ComponentBase::detachTouchListener(EventListenerTouchOneByOne* listener) {
    if (!listener) return;
    unregister(listener);
    listener->onTouchBegan = nullptr;
    listener->onTouchMoved = nullptr;
    listener->onTouchEnded = nullptr;
    listener->onTouchCancelled = nullptr;
}

void ComponentBase::listenAtFixedPriority(EventListenerTouchOneByOne* listener, int priority,
                                          std::function<bool(Touch*)> began, std::function<void(Touch*)> moved,
                                          std::function<void(Touch*)> ended) {
    // The handlers are called without a check, so all three must be set; an empty one would throw
    // when its event comes.
    listener->onTouchBegan = [began = std::move(began)](Touch* t, Event*) { return began(t); };
    listener->onTouchMoved = [moved = std::move(moved)](Touch* t, Event*) { moved(t); };
    listener->onTouchEnded = [ended](Touch* t, Event*) { ended(t); };
    // ended was copied for the end callback above, so it can be moved here; moving it first could
    // leave that one empty.
    listener->onTouchCancelled = [ended = std::move(ended)](Touch* t, Event*) { ended(t); };
    listener->setSwallowTouches(false);
    if (!listener->isRegistered()) dispatcher()->addEventListenerWithFixedPriority(listener, priority);
}
