// Bite-by-bite eating: the owner moves into an inverted stencil clipping node; every tap on it adds a
// bite shape to the stencil, shows crumbs and measures how much of the owner is still visible. Below
// the eat rate the food is reported finished, once until reset.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

namespace eng {
class ClippingNode;
class Node;
class Sprite;
}  // namespace eng

class ComponentEat : public ComponentBase {
public:
    static ComponentEat* create();
    ComponentEat();
    ~ComponentEat() override;
    bool init() override;

    virtual float getEatRate() const { return _eatRate; }
    virtual void setEatRate(float rate) { _eatRate = rate; }
    virtual int getAlphaThreshold() const { return _alphaThreshold; }
    virtual void setAlphaThreshold(int threshold) { _alphaThreshold = threshold; }
    virtual bool getIsFinishEat() const { return _isFinishEat; }

    void setEatShape(eng::Sprite* shape);
    // Two or more shapes switch to a random shape per bite, for good.
    void setEatShapeVec(const std::vector<eng::Sprite*>& shapes);

    void start() override;
    // All bites gone, the owner whole and in the clipping node, enabled, not finished.
    void reset();
    void removeTouchEventListener();

    // The visible share of the owner now: the measurement each bite takes.
    float measureVisibleShare();

    eng::ClippingNode* getClippingNode() const;
    eng::Node* getStencilNode() const;

    std::function<void()> eatFinishCall;
    std::function<void(eng::Touch*)> eatBeganCall;

protected:
    bool onTouchBegan(eng::Touch* touch);

    float _eatRate = 0.005f;
    int _alphaThreshold = 0;
    bool _isFinishEat = false;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
    // The clipping node holds the owner, and the owner holds this component, so the component only
    // watches it: the clipping node clears this slot when it dies. The stencil is the clipping's.
    std::shared_ptr<eng::ClippingNode*> _clipping;
    eng::RefPtr<eng::Sprite> _eatShape;
    eng::RefVector<eng::Sprite> _eatShapes;
    bool _isSeveralShapes = false;
};
