// Fills a masked area layer by layer: each appended picture rises from below the current fill level
// until its top edge lies at the new level, inside a clipping node shaped by the mask.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"

namespace eng {
class ClippingNode;
class Sprite;
}  // namespace eng

class ComponentMultiLayer : public ComponentBase {
public:
    static ComponentMultiLayer* create(eng::Sprite* mask);
    ComponentMultiLayer();
    ~ComponentMultiLayer() override;
    bool init(eng::Sprite* mask);

    virtual bool getEnableAnimation() const { return _enableAnimation; }
    virtual void setEnableAnimation(bool enable) { _enableAnimation = enable; }
    virtual float getAnimationSpeed() const { return _animationSpeed; }
    virtual void setAnimationSpeed(float pointsPerSecond) { _animationSpeed = pointsPerSecond; }

    void setClippingZorder(int z);
    // The clipping node's position in the owner.
    void setPosition(const eng::Point& position);
    void appendLayer(eng::Sprite* sprite, int zOrder, float height, std::function<void()> callback,
                     const eng::Point& offset = eng::Point());

    float getFillLevel() const { return _fillLevel; }
    bool isBusy() const { return _busy; }
    eng::ClippingNode* getClippingNode() const { return _clipping.get(); }

    void onAdd() override;

protected:
    bool _enableAnimation = true;
    float _animationSpeed = 50.0f;
    eng::RefPtr<eng::Sprite> _mask;
    eng::RefPtr<eng::ClippingNode> _clipping;
    float _fillLevel = 0.f;
    bool _busy = false;
};
