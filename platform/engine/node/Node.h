// The scene-graph node: tree with z-order, transform, opacity and colour, lifecycle,
// actions, timers and components.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class Component;
class Renderer;
class Scene;
class Touch;

class Node;

namespace detail {
// Draws a subtree into the render target that is current now, using the node's own local transform
// only. The render module installs it; while it is null, Node::visit() draws nothing.
using VisitHook = void (*)(Node* node);
extern VisitHook visitIntoCurrentTarget;
}  // namespace detail

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // ---- tree ----
    // Adding a node that already has a parent logs an assertion and is ignored.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Direct children only, first match in child order.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in draw order: (local z, arrival).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene at the root of this node's tree, or null when it is not in one.
    Scene* getScene() const;

    void removeFromParent();  // with cleanup
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();  // with cleanup
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // Re-sorts among the siblings and places the node after its equal-z siblings.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void reorderChild(Node* child, int localZOrder);
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    // Sorts the children by (z, arrival) if needed.
    void sortAllChildren();

    virtual void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // ---- geometry ----
    virtual void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Point(x, _position.y)); }
    void setPositionY(float y) { setPosition(Point(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return _anchorPoint; }
    // anchor x stored size
    Point getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    // Virtual: tool nodes answer their content node's size. Hit tests use the stored size.
    virtual Size getContentSize() const { return _contentSize; }
    const Size& getStoredContentSize() const { return _contentSize; }

    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // ---- opacity and colour ----
    // displayed(n) = opacity(n) * (cascades(parent -> n) ? displayed(parent) / 255 : 1);
    // cascades(p -> n) when p's cascade flag is on, or when p and n are both widgets.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const;
    // The same as a fraction 0..1, unrounded.
    float getDisplayedOpacityF() const;
    virtual void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    virtual void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // Widgets cascade opacity and colour to child widgets.
    virtual bool isWidget() const { return false; }

    // ---- transforms ----
    // M = T(position + (ignoreAnchor ? anchorPts : 0)) * R * Skew * S(sx, sy) * T(-anchorPts)
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // A singular chain gives (FLT_MAX, FLT_MAX), never NaN.
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    // Axis-aligned box, in parent space, of Rect(0, 0, stored size) under the node-to-parent transform.
    virtual Rect getBoundingBox() const;

    // ---- lifecycle ----
    // Overrides call the base first.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Recursive: stops actions, unschedules timers, removes listeners.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    bool hasFinishedTransition() const { return _transitionFinished; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // Pauses or resumes this node's actions, timers and listeners.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }

    // ---- timers ----
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // ---- components ----
    // Refused (false, no hook runs) when the component has an owner or its name is a key here already.
    // The key is the name at attach time.
    bool addComponent(Component* component);
    Component* getComponent(const std::string& key) const;
    bool removeComponent(const std::string& key);
    bool removeComponent(Component* component);
    void removeAllComponents();
    std::vector<std::string> getComponentKeys() const;

    // ---- drawing ----
    // Draws the subtree into the renderer's current target: children with z < 0, the node, the rest.
    // parentTransform maps the parent's space to the target. Invisible nodes skip their subtree.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
    // Draws the node itself; transform maps this node's space to the target.
    virtual void draw(Renderer* renderer, const AffineTransform& transform);
    // Draws the subtree into the current render target with the node's own local transform only
    // (ancestors ignored).
    void visit();

    // ---- user data ----
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // Short type name for inspection and logs ("Node", "Sprite", ...).
    virtual const char* typeName() const { return "Node"; }

protected:
    Node();

    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderDirty = false;
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;

    Point _position;
    Point _anchorPoint;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    float _rotation = 0.f;
    float _skewX = 0.f;
    float _skewY = 0.f;
    bool _visible = true;

    uint8_t _opacity = 255;
    Color3B _color;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    bool _running = false;
    bool _transitionFinished = false;
    bool _paused = false;

    struct ComponentEntry {
        std::string key;
        Component* component;
    };
    std::vector<ComponentEntry> _components;

    void* _userData = nullptr;
    Ref* _userObject = nullptr;
};

}  // namespace eng
