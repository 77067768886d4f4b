// A snow cone in its cup: the cup's back and front pictures, a shaped block of ice on top in three
// parts that can each be shown, blinked and given a new picture, a picture behind the ice (the
// juice shape), and a masked area in which single ice pictures are stacked. Each part is masked by
// its own stencil picture, so a new picture for a part covers exactly that part.
//
// Use: create; setShape before any part operation; setIceClipping before setIce. Parts are numbered
// 0, 1 and 2; a part operation before setShape, with another part number, or setIce before
// setIceClipping only logs.
#pragma once

#include <string>

#include "tools/MakeBaseNode.h"

namespace eng {
class ClippingNode;
class Sprite;
}  // namespace eng

class SnowConeNode : public MakeBaseNode {
public:
    static constexpr int kCupBackTag = 1;
    static constexpr int kCupFrontTag = 2;
    // The picture inside each part.
    static constexpr int kPartPictureTag = 123;
    static constexpr int kPartCount = 3;

    static SnowConeNode* create(int cup);
    ~SnowConeNode() override;
    using MakeBaseNode::init;
    virtual bool init(int cup);

    void setCupVisible(bool visible);
    // Builds the three invisible parts from the shape picture; only the first call counts.
    void setShape(int shape);
    // Blinks one part three times; it ends fully opaque.
    void showPartAnimation(int part);
    // Gives a part a new picture, at once or fading in over 1.5 s. Stops every part's actions and
    // drops the juice shape.
    void showPart(int part, const std::string& picturePath, bool animated);
    // A picture behind the ice parts (until the next showPart).
    void showJuiceShape(const std::string& picturePath);
    // The opacity of all three parts at once.
    void setShapeOpacity(uint8_t opacity);
    // The masked area for single ice pictures; only the first call counts.
    void setIceClipping(const std::string& stencilPath, const eng::Point& position);
    // Adds a picture to the masked area, over every one added before (by any snow cone).
    void setIce(const std::string& picturePath, const eng::Point& position);
    // Has no effect.
    void showIce(const eng::Point& position, bool flag);

    eng::Node* getShapeParts() const { return _shapeParts; }
    // The part's clipping node, or null.
    eng::ClippingNode* getPart(int part) const;
    eng::ClippingNode* getIceClip() const { return _iceClip; }
    eng::Sprite* getJuiceShape() const { return _juiceShape; }
    // The drawing order the next setIce uses.
    static int nextIceZOrder() { return s_iceZOrder; }

protected:
    SnowConeNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // A clipping node masked by the part's stencil holding a sprite of the picture; cascade opacity
    // on, opacity 0, alpha threshold 0.2.
    eng::ClippingNode* makePartClip(int part, const std::string& picturePath, int pictureTag) const;
    // False (logged) before setShape or for a part number other than 0 to 2.
    bool checkPart(int part) const;
    void stopPartActions();

    std::string _coneFolder = "res/snow_cone/7-9/";
    std::string _shapeFolder = "res/snow_cone/10-14/";
    eng::ClippingNode* _iceClip = nullptr;
    eng::Node* _shapeParts = nullptr;
    eng::Sprite* _juiceShape = nullptr;

    static int s_iceZOrder;
};
