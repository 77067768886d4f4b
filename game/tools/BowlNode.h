// The mixing bowl, and every container the screens fill, drag or tilt: a bowl picture, a front
// picture drawn over everything, named content pictures between the two (shown and hidden by
// fading) and an optional stencil mask whose named contents are clipped to the bowl's inside.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class ClippingNode;
class Sprite;
}  // namespace eng

class BowlNode : public MakeBaseNode {
public:
    static constexpr int kBottomZ = 1;
    static constexpr int kMaskZ = 2;
    static constexpr int kFrontZ = 99;
    static constexpr int kHeartZ = 999;

    // An empty front path gives an empty front picture (a later updateBowlConfig can fill it).
    static BowlNode* create(const std::string& bowlPath, const std::string& frontPath = "");
    BowlNode();
    ~BowlNode() override;
    bool init(const std::string& bowlPath, const std::string& frontPath);

    // The stencil clipping node (alpha threshold 0) at the position, at z 2. Once per bowl.
    void initMaskNode(const std::string& stencilPath, const eng::Point& position);
    // Placed, named, made transparent and added to the bowl at z: hidden until setContentVisible.
    void addContent(eng::Node* node, const std::string& name, int z, const eng::Point& position);
    void addContent(const std::string& picturePath, const std::string& name, int z, const eng::Point& position);
    // Placed, named and added to the mask at z, its opacity unchanged: drawn only inside the stencil.
    void addContentToMask(eng::Node* node, const std::string& name, int z, const eng::Point& position);
    void addContentToMask(const std::string& picturePath, const std::string& name, int z,
                          const eng::Point& position);

    // The bowl's child of that name fades in (2.2 s) or out (0.3 s), or is set at once, then the
    // callback runs. No such child: nothing happens and the callback is not run.
    void setContentVisible(const std::string& name, std::function<void()> callback, bool visible, bool animated);
    // The same for a content of the mask, fading 0.3 s both ways.
    void setContentInMaskVisible(const std::string& name, std::function<void()> callback, bool visible,
                                 bool animated);
    // The mask content of that name drops by its own height and rises back over the seconds.
    void showContentInMask(const std::string& name, float duration);
    // New bowl and front pictures (empty: blank); the stencil only when its path is not empty.
    void updateBowlConfig(const std::string& bowlPath, const std::string& frontPath, const std::string& stencilPath);

    // The bowl picture's bounding box in the bowl's own space.
    eng::Rect getBowlRect() const;
    // Moves every child of the bowl (pictures, contents, mask) by the offset.
    void adjustPostion(const eng::Point& offset);
    eng::ClippingNode* getMaskNode() const { return _maskNode; }
    eng::Sprite* getBottom() const { return _bottom; }
    eng::Sprite* getFront() const { return _front; }
    eng::Sprite* getMaskStencil() const { return _maskStencil; }
    float getPourAngle() const { return _pourAngle; }

    // Drag to the world point; the bowl does not scale when touched, it runs dragBeganCall and
    // dragEndedCall instead. On arrival the callback runs; the screen then calls beginPour.
    void setPourWorldPoint(const eng::Point& worldPoint, std::function<void()> callback);
    // Tilt pouring towards the angle (or at once when tiltEnabled is false); the bowl turns to the
    // angle in 0.5 s, then the callback runs, once per pour.
    void beginPour(float angle, std::function<void()> callback, bool tiltEnabled);
    void accelerateRotateDone();
    // Three hearts fly up from the position with a praise voice; then the callback.
    void showHeart(const eng::Point& position, std::function<void()> callback);

    std::function<void()> dragBeganCall;
    std::function<void()> dragEndedCall;
    std::function<void()> pourDoneCall;

protected:
    // Fades or sets the node's opacity, then runs the callback (when set).
    static void showOrHide(eng::Node* node, std::function<void()> callback, bool visible, bool animated,
                           float fadeInSeconds);
    static void place(eng::Node* node, const std::string& name, const eng::Point& position);

    eng::Sprite* _bottom = nullptr;
    eng::Sprite* _front = nullptr;
    eng::Sprite* _maskStencil = nullptr;
    eng::ClippingNode* _maskNode = nullptr;
    float _pourAngle = 0.f;
};
