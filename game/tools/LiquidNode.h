// A bottle or jug of liquid: the body, an optional front picture, an optional liquid clipped to the
// inside of the body by a stencil, an optional shadow under it and an optional lid. Dragged onto its
// target (the first touch lifts the lid off), it pours by a tilt of the device or a touch: it swings
// to its pouring angle, the liquid sinks and the screen is called back.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class ClippingNode;
class Sprite;
}  // namespace eng

class LiquidNode : public MakeBaseNode {
public:
    static constexpr int kShadowZ = -1;
    static constexpr int kBodyZ = 1;
    static constexpr int kMaskZ = 2;
    static constexpr int kLiquidZ = 3;
    static constexpr int kFrontZ = 4;
    static constexpr int kLidZ = 10;

    // An empty path leaves that part out; without a mask there is no liquid.
    static LiquidNode* create(const std::string& bodyPath, const std::string& frontPath, const std::string& maskPath,
                              const std::string& liquidPath, const std::string& shadowPath,
                              const std::string& lidPath);
    LiquidNode();
    ~LiquidNode() override;
    bool init(const std::string& bodyPath, const std::string& frontPath, const std::string& maskPath,
              const std::string& liquidPath, const std::string& shadowPath, const std::string& lidPath);

    virtual float getRotateDegree() const { return _rotateDegree; }
    virtual void setRotateDegree(float degree) { _rotateDegree = degree; }
    virtual float getDuration() const { return _duration; }
    virtual void setDuration(float seconds) { _duration = seconds; }

    void setLiquidPos(const eng::Point& position);
    // Drag to the world point; on arrival pourBeganCall runs and the tilt pour begins. The callback
    // runs when the bottle has swung to its pouring angle, as the liquid starts to sink.
    void setPourWorldPoint(const eng::Point& worldPoint, std::function<void()> callback);
    void accelerateRotateDone();
    // Upright in 0.5 s, back where setPourWorldPoint found it in 0.3 s, then the callback.
    void backToOriginal(std::function<void()> callback);
    // The lid moves up and fades out in 0.3 s; it stays a child of the bottle.
    void openLid();

    // -75 when the tilt goes left (rotate degree 0 or less), 110 when it goes right.
    float getPourAngle() const { return _rotateDegree <= 0.f ? -75.f : 110.f; }
    eng::Sprite* getBody() const { return _body; }
    eng::Sprite* getFront() const { return _front; }
    eng::Sprite* getLiquid() const { return _liquid; }
    eng::Sprite* getLid() const { return _lid; }
    eng::Sprite* getShadow() const { return _shadow; }
    eng::ClippingNode* getMaskNode() const { return _maskNode; }

    std::function<void()> pourBeganCall;
    std::function<void()> dragBeganCall;
    std::function<void()> pourCall;

protected:
    void onTouchBegan();
    void lift();
    void beginPour();

    eng::Sprite* _body = nullptr;
    eng::Sprite* _front = nullptr;
    eng::Sprite* _maskStencil = nullptr;
    eng::Sprite* _liquid = nullptr;
    eng::Sprite* _lid = nullptr;
    eng::Sprite* _shadow = nullptr;
    eng::ClippingNode* _maskNode = nullptr;
    float _rotateDegree = -45.f;
    float _duration = 6.0f;
};
