/*
 * Keeps a tree of reference-counted nodes and carries lifecycle, transforms, opacity, colour and
 * drawing through it. A parent holds one reference on each child and keeps its child list sorted
 * by z, then by arrival number, so a visit can draw by walking the list once. Lifecycle walks use
 * retained copies of that list and check the parent link again before each call, because callbacks
 * may change the tree. Actions, timers and listeners live in the director's managers with the node
 * as their target, so cleanup and the destructor have to remove them there.
 */
#include "engine/node/Node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/node/Component.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/Scheduler.h"

namespace eng {

namespace detail {
// While this is null, the visit() overload without arguments draws nothing.
VisitHook visitIntoCurrentTarget = nullptr;
}  // namespace detail

namespace {

// Arrival numbers increase over the whole process, so a later arrival always sorts after an earlier
// one with the same z.
uint64_t s_arrivalCounter = 0;

// Sorts by z, then by arrival: z 0 arrival 7 comes before z 0 arrival 9, and both come before z 1
// arrival 3.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Between two widgets opacity cascades whatever the parent's flag says; a plain node under a
// widget still needs the flag.
bool cascadesOpacity(const Node* parent, const Node* child) {
    return parent->isCascadeOpacityEnabled() || (parent->isWidget() && child->isWidget());
}

bool cascadesColor(const Node* parent, const Node* child) {
    return parent->isCascadeColorEnabled() || (parent->isWidget() && child->isWidget());
}

// A retained copy of a child list, so callbacks may add or remove children while it is walked.
class ChildSnapshot {
public:
    // The retains keep a node alive when a callback removes it mid-walk. Being in the snapshot
    // does not prove that it is still a child, so callers compare _parent before using it.
    explicit ChildSnapshot(const std::vector<Node*>& children) : _nodes(children) {
        for (Node* n : _nodes) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : _nodes) n->release();
    }
    // A copied snapshot would release the same nodes a second time without having retained them.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return _nodes; }

private:
    std::vector<Node*> _nodes;
};

// A parented child, or one that is the parent or an ancestor of it, logs an assertion and is refused.
bool canAdopt(const Node* parent, const Node* child) {
    if (child->getParent()) {
        ASSERT_LOG(false, "child already added. It can't be added again");
        return false;
    }
    // The walk starts at the parent itself, so adding a node to itself is refused too. A cycle
    // would make the loops that climb _parent, as in getScene, run forever.
    for (const Node* p = parent; p; p = p->getParent())
        if (p == child) {
            ASSERT_LOG(false, "a node can't be added under itself");
            return false;
        }
    return true;
}

}  // namespace

// This number orders a node only until insertChild or setLocalZOrder gives it a newer one.
Node::Node() : _orderOfArrival(++s_arrivalCounter) {}

// The result belongs to the autorelease pool, so a caller that wants it beyond the next drain must
// retain it or add it to a parent. A node whose init fails has not reached the pool and is deleted
// directly.
Node* Node::create() {
    Node* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() { return true; }

Node::~Node() {
    Director* director = Director::getInstance();
    // 1. Components, over a snapshot: an onRemove may detach siblings.
    std::vector<ComponentEntry> components = _components;
    for (const ComponentEntry& e : components) {
        auto it = std::find_if(_components.begin(), _components.end(),
                               [&](const ComponentEntry& c) { return c.component == e.component; });
        // An earlier onRemove already detached this one and gave up the node's reference; going on
        // would release it twice.
        if (it == _components.end()) continue;
        Component* c = it->component;
        _components.erase(it);
        c->onRemove();
        c->setOwner(nullptr);
        // Deferred, as for a removal: the component may be inside its own callback now.
        c->autorelease();
    }
    // 2. Listeners. 3. Actions and timers.
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    // The scheduleUpdate callback captures this node as a raw pointer, so a timer left behind
    // would call into freed memory.
    director->getScheduler()->unscheduleAllForTarget(this);
    // 4. Children: parent links cleared, then released.
    std::vector<Node*> children;
    children.swap(_children);
    // A child retained elsewhere outlives this node and must not keep a dangling parent pointer.
    // The links are cleared before the first release, because a release can run a child's
    // destructor.
    for (Node* child : children) child->_parent = nullptr;
    for (Node* child : children) child->release();
    if (_userObject) {
        Ref* o = _userObject;
        // Cleared before the release, so code run by the object's destructor cannot reach it
        // through this node.
        _userObject = nullptr;
        o->release();
    }
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) {
    if (!child) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return;
    }
    // Uses the z the child already has, for example one given by setLocalZOrder before it had a
    // parent.
    addChild(child, child->_localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return;
    }
    // Checked here as well as in the overload called below, so that a refused child keeps its old
    // tag.
    if (!canAdopt(this, child)) return;
    child->_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return;
    }
    // As with the tag, a refused child keeps its old name.
    if (!canAdopt(this, child)) return;
    child->_name = name;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return;
    }
    if (!canAdopt(this, child)) return;
    // This is the parent's reference; detachChild or the parent's destructor gives it up.
    child->retain();
    insertChild(child, localZOrder);
    // Under a parent that is not running the child is only linked; it enters later, when the
    // parent's onEnter walks its children.
    if (_running) {
        RefPtr<Node> hold(child);  // the child may remove itself inside its own onEnter
        child->onEnter();
        // The child's onEnter may have moved it elsewhere, hence the parent check. If this node's
        // own transition has not finished yet, its onEnterTransitionDidFinish will reach the child
        // later.
        if (child->_parent == this && _transitionFinished) child->onEnterTransitionDidFinish();
    }
}

// Links the child at its sorted place without retaining it, which lets setLocalZOrder reuse it for
// a child already owned. The binary search needs a sorted list: with z values -1, 0, 0, 2, a new
// child at z 0 goes in at index 3, just before the 2.
void Node::insertChild(Node* child, int z) {
    child->_localZOrder = z;
    child->_orderOfArrival = ++s_arrivalCounter;
    child->_parent = this;
    // The new arrival is the latest, so it goes after every sibling with z <= its own.
    auto pos = std::upper_bound(_children.begin(), _children.end(), child, drawsBefore);
    _children.insert(pos, child);
}

const std::vector<Node*>& Node::getChildren() const { return _children; }

// Looks at direct children only. If several share the tag, the first in draw order wins: lowest z,
// then earliest arrival.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

// Climbs to the root and returns null when that root is not a Scene, as in a subtree that has not
// been added to one.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null or a node that is not a direct child is ignored without a log, unlike a failed lookup
    // by tag or name.
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Hooks run while the child is still in the tree; it is unlinked afterwards.
    child->retain();
    // Exit comes before cleanup, so onExit can still see the node's actions and timers. Without
    // cleanup they stay registered, which suits a node that will be added again.
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // A hook may already have unlinked the child; the check keeps the parent's reference from
    // being released twice.
    if (child->_parent == this) {
        auto it = std::find(_children.begin(), _children.end(), child);
        if (it != _children.end()) {
            _children.erase(it);
            child->_parent = nullptr;
            child->release();
        }
    }
    // Drops the temporary hold, which may delete the child if nobody else retains it.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* c = getChildByTag(tag);
    if (!c) {
        log("removeChildByTag(tag = %d): child not found!", tag);
        return;
    }
    removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* c = getChildByName(name);
    if (!c) {
        log("removeChildByName(name = %s): child not found!", name.c_str());
        return;
    }
    removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// The parent check skips children that an earlier sibling's hooks already removed. A child added
// by a hook during the walk is not in the snapshot and stays.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        if (child->_parent == this) detachChild(child, cleanup);
}

void Node::setLocalZOrder(int z) {
    // Without a parent there is no list to reorder; the value waits for addChild(child).
    if (!_parent) {
        _localZOrder = z;
        _orderOfArrival = ++s_arrivalCounter;
        return;
    }
    Node* parent = _parent;
    auto it = std::find(parent->_children.begin(), parent->_children.end(), this);
    // Erased and reinserted with no release, retain or lifecycle call, so the parent's reference
    // carries over and a running node stays running. Even an unchanged z gives a new arrival
    // number: with A and B both at z 0, setting A to 0 again draws A after B.
    if (it != parent->_children.end()) parent->_children.erase(it);
    parent->insertChild(this, z);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->setLocalZOrder(localZOrder);
}

void Node::sortAllChildren() {
    // Children are kept in order on every insertion; this only mends a list marked dirty.
    if (!_reorderDirty) return;
    std::stable_sort(_children.begin(), _children.end(), drawsBefore);
    _reorderDirty = false;
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Point& p) { _position = p; }
void Node::setAnchorPoint(const Point& anchor) { _anchorPoint = anchor; }
// Turns the fractional anchor into points: anchor (0.5, 0.5) on a 200 by 100 node gives (100, 50).
Point Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
void Node::setScale(float s) { _scaleX = _scaleY = s; }
void Node::setScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
}
void Node::setScaleX(float sx) { _scaleX = sx; }
void Node::setScaleY(float sy) { _scaleY = sy; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setSkewX(float degrees) { _skewX = degrees; }
void Node::setSkewY(float degrees) { _skewY = degrees; }
void Node::setVisible(bool visible) { _visible = visible; }

// ---------------------------------------------------------------- opacity and colour

void Node::setOpacity(uint8_t opacity) { _opacity = opacity; }

// Multiplies up the chain in floating point and stops at the first link that does not cascade.
// Rounding waits for getDisplayedOpacity, so depth adds no rounding steps: 128 under a parent of
// 128 gives about 0.252, shown as 64.
float Node::getDisplayedOpacityF() const {
    float own = _opacity / 255.f;
    if (_parent && cascadesOpacity(_parent, this)) return own * _parent->getDisplayedOpacityF();
    return own;
}

uint8_t Node::getDisplayedOpacity() const {
    return static_cast<uint8_t>(std::lround(std::clamp(getDisplayedOpacityF(), 0.f, 1.f) * 255.f));
}

void Node::setColor(const Color3B& color) { _color = color; }

// Unlike opacity, colour is rounded to a byte at each level: 200 under a parent channel of 128
// gives 100.39, stored as 100.
Color3B Node::getDisplayedColor() const {
    if (!_parent || !cascadesColor(_parent, this)) return _color;
    Color3B p = _parent->getDisplayedColor();
    auto mul = [](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(a) * static_cast<float>(b) / 255.f));
    };
    return {mul(_color.r, p.r), mul(_color.g, p.g), mul(_color.b, p.b)};
}

// ---------------------------------------------------------------- transforms

AffineTransform Node::getNodeToParentTransform() const {
    // The rightmost factor acts first: a point is shifted by minus the anchor, scaled, skewed,
    // rotated, then moved to the position. With size 100 by 50, anchor (0.5, 0.5), position (200,
    // 100) and scale 2, local (0, 0) becomes (-50, -25), then (-100, -50), then (100, 50).
    Point ap = getAnchorPointInPoints();
    Point pos = _position;
    // The position now places the node's origin corner instead of the anchor, when unscaled and
    // unrotated. Scaling and rotation still pivot on the anchor.
    if (_ignoreAnchorPointForPosition) pos += ap;
    AffineTransform m = AffineTransform::translation(pos.x, pos.y) * AffineTransform::rotation(_rotation);
    if (_skewX != 0.f || _skewY != 0.f) {
        AffineTransform skew;
        // std::tan takes radians, hence the conversion; a skewX of 45 degrees gives c = 1.
        skew.c = std::tan(_skewX * static_cast<float>(M_PI) / 180.f);
        skew.b = std::tan(_skewY * static_cast<float>(M_PI) / 180.f);
        m = m * skew;
    }
    m = m * AffineTransform::scale(_scaleX, _scaleY);
    if (ap.x != 0.f || ap.y != 0.f) m = m * AffineTransform::translation(-ap.x, -ap.y);
    return m;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

// Each ancestor goes on the left, so the node's own transform acts first. Nothing is cached, which
// is why the geometry setters can simply store their values; the cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    AffineTransform w = getNodeToWorldTransform();
    // A zero scale on the node or an ancestor flattens the matrix, and no inverse exists. FLT_MAX
    // in both coordinates marks the failure and lies outside any ordinary rectangle.
    if (!w.isInvertible()) return {FLT_MAX, FLT_MAX};
    Point p = w.inverted().apply(worldPoint);
    // A tiny but nonzero scale can still overflow in the inverse, so the result is tested as well.
    if (!p.isFinite()) return {FLT_MAX, FLT_MAX};
    return p;
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    Point p = convertToNodeSpace(worldPoint);
    // The failure marker is passed on untouched, so callers can test for it here too.
    if (p.x == FLT_MAX && p.y == FLT_MAX) return p;
    return p - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    if (!touch) return {FLT_MAX, FLT_MAX};
    return convertToNodeSpace(touch->getLocation());
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    if (!touch) return {FLT_MAX, FLT_MAX};
    return convertToNodeSpaceAR(touch->getLocation());
}

// The box is in the parent's space and covers only this node's content size, not children that
// stick out of it.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0.f, 0.f, _contentSize.width, _contentSize.height));
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter() {
    // Set before the callbacks, so a child they add is entered at once by addChild.
    _running = true;
    // Walks a copy because onEnter may add or remove components. A removed one has lost its owner
    // and is skipped; its pointer is still valid, since removal leaves the last release to the
    // autorelease pool.
    for (const ComponentEntry& e : std::vector<ComponentEntry>(_components))
        if (e.component->getOwner() == this) e.component->onEnter();
    ChildSnapshot snapshot(_children);
    // The _running test on the child skips one that addChild already entered, and the test on this
    // node stops the walk if a callback made it exit.
    for (Node* child : snapshot.nodes())
        if (child->_parent == this && _running && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk, so a child added by one of these callbacks gets its notice from
    // addChild.
    _transitionFinished = true;
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
}

// Runs in the opposite order to onEnter: children first, then components, and the flags last, so
// these hooks still see this node as running.
void Node::onExit() {
    {
        ChildSnapshot snapshot(_children);
        for (Node* child : snapshot.nodes())
            if (child->_parent == this && child->_running) child->onExit();
    }
    for (const ComponentEntry& e : std::vector<ComponentEntry>(_components))
        if (e.component->getOwner() == this) e.component->onExit();
    _transitionFinished = false;
    _running = false;
}

// Clears the managers for this node first, then for the subtree below. Children stay linked, and
// the running state and components are left alone.
void Node::cleanup() {
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot.nodes())
        if (child->_parent == this) child->cleanup();
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return nullptr;
    }
    // The pause state goes along, so an action started on a paused node waits for resume.
    Director::getInstance()->getActionManager()->addAction(action, this, _paused);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (tag == INVALID_TAG) {
        ASSERT_LOG(false, "Invalid tag");
        return;
    }
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// The flag is kept as well as passed to the managers, because later runAction and schedule calls
// hand it on for new work. Children are not visited, so pausing a subtree means pausing its nodes
// one by one.
void Node::pause() {
    _paused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- timers

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, Scheduler::kRepeatForever,
                                                      0.f, _paused, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay, _paused, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat count of 0 asks for a single call, and the wait goes in as the delay, not as the
    // interval.
    Director::getInstance()->getScheduler()->schedule(callback, this, 0.f, 0, delay, _paused, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    // The lambda calls the virtual update, so an override is reached. It does not retain the node.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, _paused);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

// ---------------------------------------------------------------- components

bool Node::addComponent(Component* component) {
    if (!component) {
        ASSERT_LOG(false, "Argument must be non-nil");
        return false;
    }
    // A component has at most one owner, so it must be removed from its old node first.
    if (component->getOwner()) return false;
    // The key is copied when the component is added, and lookups use this copy. A second component
    // with the same name is refused.
    const std::string key = component->getName();
    for (const ComponentEntry& e : _components)
        if (e.key == key) return false;
    component->retain();
    _components.push_back({key, component});
    // Owner and list entry are in place before onAdd, which can therefore use getOwner or look the
    // component up.
    component->setOwner(this);
    component->onAdd();
    return true;
}

Component* Node::getComponent(const std::string& key) const {
    for (const ComponentEntry& e : _components)
        if (e.key == key) return e.component;
    return nullptr;
}

namespace {

// Detaches the entry at `it`: unlinked first (so a re-entrant removal finds nothing), then
// onRemove, the owner cleared, and the node's reference handed to the autorelease pool.
template <class It, class Vec>
void detachComponent(Vec& components, It it) {
    // Copied out first, because the erase invalidates the iterator.
    Component* c = it->component;
    components.erase(it);
    c->onRemove();
    c->setOwner(nullptr);
    c->autorelease();
}

}  // namespace

bool Node::removeComponent(const std::string& key) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](const ComponentEntry& e) { return e.key == key; });
    if (it == _components.end()) return false;
    detachComponent(_components, it);
    return true;
}

bool Node::removeComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](const ComponentEntry& e) { return e.component == component; });
    if (it == _components.end()) return false;
    detachComponent(_components, it);
    return true;
}

void Node::removeAllComponents() {
    std::vector<ComponentEntry> snapshot = _components;
    // Removing by pointer finds nothing if an earlier onRemove already detached the entry, so each
    // component gets onRemove once. One added meanwhile stays.
    for (const ComponentEntry& e : snapshot) removeComponent(e.component);
}

std::vector<std::string> Node::getComponentKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_components.size());
    for (const ComponentEntry& e : _components) keys.push_back(e.key);
    return keys;
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    sortAllChildren();
    // A hidden node hides its whole subtree, since its children are reached only from here.
    if (!_visible) return;
    // The finished matrix is handed down, so each node adds one multiplication instead of climbing
    // to the root.
    AffineTransform world = parentTransform * getNodeToParentTransform();
    size_t i = 0;
    // Relies on the sorted list: children at z -1, 0 and 2 draw as -1, this node, 0, 2. The index
    // carries over into the second loop, so no child is drawn twice.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world);
}

void Node::draw(Renderer*, const AffineTransform&) {}

void Node::visit() {
    if (detail::visitIntoCurrentTarget) detail::visitIntoCurrentTarget(this);
}

// ---------------------------------------------------------------- user data

void Node::setUserObject(Ref* object) {
    // The new object is retained before the old one is released. If the same object is set again
    // and this node holds its last reference, the count goes 1, 2, 1 instead of reaching 0.
    if (object) object->retain();
    Ref* old = _userObject;
    _userObject = object;
    if (old) old->release();
}

}  // namespace eng
