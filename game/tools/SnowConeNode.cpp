/*
 * Stacks a snow cone from layers between the back and the front picture of a cup: the juice shape
 * low down, the three shape parts above it, then the clipped ice. The shape parts carry the same
 * picture, each cut by its own mask, and start out invisible; the part functions reveal, blink or
 * repaint them one at a time. setShape has to come before the part functions and setIceClipping
 * before setIce; otherwise the call logs and does nothing. The stacking order of the ice is one
 * counter shared by all cones.
 */
#include "tools/SnowConeNode.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {
const Point kShapePosition(10, 230);
// Stencil pixels count from this alpha up. The parts' low value lets the soft edges of a mask
// through, while the ice's high one keeps to its nearly opaque area.
constexpr float kPartAlphaThreshold = 0.2f;
constexpr float kIceAlphaThreshold = 0.9f;
constexpr float kBlinkHalfSeconds = 0.3f;
constexpr unsigned kBlinkCount = 3;
constexpr float kNewPictureFadeSeconds = 1.5f;
constexpr int kNewPictureZOrder = 10;
}  // namespace

// Static, so it goes on counting from one cone to the next until the reset handler added in setIce
// puts it back to 1.
int SnowConeNode::s_iceZOrder = 1;

SnowConeNode* SnowConeNode::create(int cup) { return createAndInit<SnowConeNode>(cup); }

SnowConeNode::SnowConeNode() = default;
SnowConeNode::~SnowConeNode() = default;

bool SnowConeNode::init(int cup) {
    if (!MakeBaseNode::init()) return false;
    // Cup 2, for example, gives cones2_0.png for the back and cones2_1.png for the front, both in
    // _coneFolder.
    const std::string cupName = _coneFolder + "cones" + std::to_string(cup);
    Sprite* back = Sprite::create(cupName + "_0.png");
    addChild(back, 1, kCupBackTag);
    // Orders 2 and 3 are taken by the shape parts and the ice; they must stay below 5 to appear
    // inside the cup.
    addChild(Sprite::create(cupName + "_1.png"), 5, kCupFrontTag);
    _contentNode = back;
    return true;
}

void SnowConeNode::setCupVisible(bool visible) {
    for (int tag : {kCupBackTag, kCupFrontTag})
        if (Node* cup = getChildByTag(tag)) cup->setVisible(visible);
}

ClippingNode* SnowConeNode::makePartClip(int part, const std::string& picturePath, int pictureTag) const {
    // `part` chooses the mask alone; the picture is the caller's, in full size. The opacity set on
    // the clip reaches the picture through the cascade, so both start invisible.
    ClippingNode* clip =
        ClippingNode::create(Sprite::create(_shapeFolder + "cut_shadow" + std::to_string(part) + ".png"));
    clip->addChild(Sprite::create(picturePath), 0, pictureTag);
    clip->setCascadeOpacityEnabled(true);
    clip->setOpacity(0);
    clip->setAlphaThreshold(kPartAlphaThreshold);
    return clip;
}

void SnowConeNode::setShape(int shape) {
    // The first shape stays: a later call with another number changes nothing.
    if (_shapeParts) return;
    _shapeParts = Node::create();
    _shapeParts->setPosition(kShapePosition);
    addChild(_shapeParts, 2);
    const std::string picture = _shapeFolder + "ice_" + std::to_string(shape) + ".png";
    for (int part = 0; part < kPartCount; ++part) {
        ClippingNode* clip = makePartClip(part, picture, kPartPictureTag);
        // The tag is the part number, by which getPart finds the clip again.
        clip->setTag(part);
        _shapeParts->addChild(clip);
    }
}

ClippingNode* SnowConeNode::getPart(int part) const {
    if (!_shapeParts || part < 0 || part >= kPartCount) return nullptr;
    // The cast relies on setShape giving the tags 0 to 2 to clipping nodes; the covers of showPart
    // are added without a part number.
    return static_cast<ClippingNode*>(_shapeParts->getChildByTag(part));
}

bool SnowConeNode::checkPart(int part) const {
    return ASSERT_LOG(_shapeParts, "SnowConeNode: setShape must come before the part operations") &&
           ASSERT_LOG(part >= 0 && part < kPartCount, "SnowConeNode: the part number must be 0, 1 or 2");
}

void SnowConeNode::stopPartActions() {
    for (Node* child : _shapeParts->getChildren()) child->stopAllActions();
}

void SnowConeNode::showPartAnimation(int part) {
    if (!checkPart(part)) return;
    stopPartActions();
    // Three times 0.3 s out and 0.3 s in, 1.8 s in all. The fade-in comes last, so the part ends
    // fully visible even if it was hidden before.
    getPart(part)->runAction(Repeat::create(
        Sequence::create(FadeOut::create(kBlinkHalfSeconds), FadeIn::create(kBlinkHalfSeconds)), kBlinkCount));
}

void SnowConeNode::showPart(int part, const std::string& picturePath, bool animated) {
    if (!checkPart(part)) return;
    // The juice gives way to the first part shown. Clearing the pointer lets showJuiceShape build
    // a new sprite later.
    if (_juiceShape) {
        _juiceShape->removeFromParent();
        _juiceShape = nullptr;
    }
    stopPartActions();

    // The new picture in the part's mask, over all parts, until it replaces the part's own.
    ClippingNode* cover = makePartClip(part, picturePath, Node::INVALID_TAG);
    _shapeParts->addChild(cover, kNewPictureZOrder);
    // Run at once, or by the cover's own action (which keeps the cover alive while it runs).
    auto replace = [this, part, picturePath, cover] {
        // The part gets its new picture and full opacity while the cover still hides it, so that
        // taking the cover off shows no gap. The new sprite takes over the same tag, by which the
        // next replacement finds it.
        if (ClippingNode* target = getPart(part)) {
            target->removeChildByTag(kPartPictureTag, true);
            target->addChild(Sprite::create(picturePath), 0, kPartPictureTag);
            target->setOpacity(255);
        }
        cover->removeFromParent();
    };
    // Without animation the cover is still transparent and goes again at once; the part changes
    // before showPart returns.
    if (!animated) {
        replace();
        return;
    }
    cover->runAction(Sequence::create(FadeIn::create(kNewPictureFadeSeconds), Call::create(replace)));
}

void SnowConeNode::showJuiceShape(const std::string& picturePath) {
    // One sprite serves every call until showPart removes it; after that just its texture changes.
    // It sits at the shape's position, so that the two line up.
    if (!_juiceShape) {
        _juiceShape = Sprite::create();
        _juiceShape->setPosition(kShapePosition);
        addChild(_juiceShape, 1);
    }
    _juiceShape->setTexture(picturePath);
}

void SnowConeNode::setShapeOpacity(uint8_t opacity) {
    if (!ASSERT_LOG(_shapeParts, "SnowConeNode: setShape must come before the part operations")) return;
    // getPart cannot return null here, since setShape creates all three parts together.
    for (int part = 0; part < kPartCount; ++part) getPart(part)->setOpacity(opacity);
}

void SnowConeNode::setIceClipping(const std::string& stencilPath, const Point& position) {
    // As with setShape, the first call decides; a later stencil or position is ignored.
    if (_iceClip) return;
    _iceClip = ClippingNode::create(Sprite::create(stencilPath));
    _iceClip->setAlphaThreshold(kIceAlphaThreshold);
    _iceClip->setInverted(false);
    _iceClip->setPosition(position);
    _iceClip->setCascadeOpacityEnabled(true);
    addChild(_iceClip, 3);
}

void SnowConeNode::setIce(const std::string& picturePath, const Point& position) {
    if (!ASSERT_LOG(_iceClip, "SnowConeNode: setIceClipping must come before setIce")) return;
    // The check keeps a second handler from being added with each further piece of ice.
    if (!ResetRegistry::has("SnowConeNode.iceZOrder"))
        ResetRegistry::add("SnowConeNode.iceZOrder", [] { s_iceZOrder = 1; });
    Sprite* ice = Sprite::create(picturePath);
    ice->setPosition(position);
    // Each piece goes over the earlier ones: the first gets 1, the second 2, and a piece on
    // another cone after that gets 3. The numbers order pieces inside the clip; the clip as a
    // whole stays at 3 in the cone.
    _iceClip->addChild(ice, s_iceZOrder);
    ++s_iceZOrder;
}

void SnowConeNode::showIce(const Point&, bool) {}
