/*
 * Stacks a bowl picture, contents and a front picture, and runs the bowl's show, drag, pour and
 * praise effects. Contents are found again by name, either among the bowl's own children or among
 * those of the clipping mask, which must be set up before anything is put in it. Pouring is a
 * chain: the drag arrives and calls the screen, the screen calls beginPour, the tilt ends in
 * accelerateRotateDone, and the final turn fires pourDoneCall.
 */
#include "tools/BowlNode.h"

#include <vector>

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "core/SoundConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"

using namespace eng;

BowlNode* BowlNode::create(const std::string& bowlPath, const std::string& frontPath) {
    return createAndInit<BowlNode>(bowlPath, frontPath);
}

BowlNode::BowlNode() = default;
BowlNode::~BowlNode() = default;

bool BowlNode::init(const std::string& bowlPath, const std::string& frontPath) {
    if (!MakeBaseNode::init()) return false;
    _bottom = Sprite::create(bowlPath);
    addChild(_bottom, kBottomZ);
    // The front sprite is created even without a picture, so updateBowlConfig can set one later
    // without a null check.
    _front = frontPath.empty() ? Sprite::create() : Sprite::create(frontPath);
    addChild(_front, kFrontZ);
    _contentNode = _bottom;
    return true;
}

void BowlNode::initMaskNode(const std::string& stencilPath, const Point& position) {
    // The first mask stays: contents already added are its children, and _maskStencil must keep
    // pointing at the stencil in use.
    if (_maskNode) {
        log("BowlNode: the bowl already has a mask; \"%s\" is not used", stencilPath.c_str());
        return;
    }
    _maskStencil = Sprite::create(stencilPath);
    _maskNode = ClippingNode::create(_maskStencil);
    _maskNode->setAlphaThreshold(0.f);
    _maskNode->setPosition(position);
    addChild(_maskNode, kMaskZ);
}

void BowlNode::place(Node* node, const std::string& name, const Point& position) {
    node->setPosition(position);
    node->setName(name);
}

void BowlNode::addContent(Node* node, const std::string& name, int z, const Point& position) {
    if (!node) return;
    place(node, name, position);
    // Opacity 0 hides the content but leaves it in place, so the fade in showOrHide has a value to
    // start from.
    node->setOpacity(0);
    addChild(node, z);
}

void BowlNode::addContent(const std::string& picturePath, const std::string& name, int z, const Point& position) {
    addContent(Sprite::create(picturePath), name, z, position);
}

void BowlNode::addContentToMask(Node* node, const std::string& name, int z, const Point& position) {
    if (!node) return;
    // Checked before place(), so a refused node keeps its old name and position.
    if (!_maskNode) {
        log("BowlNode: \"%s\" needs the bowl's mask (initMaskNode); it is not added", name.c_str());
        return;
    }
    place(node, name, position);
    _maskNode->addChild(node, z);
}

void BowlNode::addContentToMask(const std::string& picturePath, const std::string& name, int z,
                                const Point& position) {
    addContentToMask(Sprite::create(picturePath), name, z, position);
}

// fadeInSeconds applies only to fading in; fading out takes 0.3 s whatever is passed. Without
// animation the callback runs before this method returns, with it only after the fade, so callers
// must be ready for both.
void BowlNode::showOrHide(Node* node, std::function<void()> callback, bool visible, bool animated,
                          float fadeInSeconds) {
    if (animated) {
        FiniteTimeAction* fade = visible ? static_cast<FiniteTimeAction*>(FadeIn::create(fadeInSeconds))
                                         : static_cast<FiniteTimeAction*>(FadeOut::create(0.3f));
        if (callback)
            node->runAction(Sequence::create(fade, Call::create(std::move(callback))));
        else
            node->runAction(fade);
        return;
    }
    node->setOpacity(visible ? 255 : 0);
    fireCall(callback);
}

void BowlNode::setContentVisible(const std::string& name, std::function<void()> callback, bool visible,
                                 bool animated) {
    // Mask contents are children of _maskNode, not of the bowl, and are reached through
    // setContentInMaskVisible instead.
    if (Node* content = getChildByName(name)) showOrHide(content, std::move(callback), visible, animated, 2.2f);
}

void BowlNode::setContentInMaskVisible(const std::string& name, std::function<void()> callback, bool visible,
                                       bool animated) {
    if (!_maskNode) return;
    if (Node* content = _maskNode->getChildByName(name))
        showOrHide(content, std::move(callback), visible, animated, 0.3f);
}

void BowlNode::showContentInMask(const std::string& name, float duration) {
    if (!_maskNode) return;
    Node* content = _maskNode->getChildByName(name);
    if (!content) return;
    // The current position is taken as the resting place, so the content must be at rest when this
    // is called. A content 80 high at y 10 jumps to y -70 and rises back to 10.
    const Point home = content->getPosition();
    content->setPosition(home - Point(0, content->getContentSize().height));
    content->runAction(MoveTo::create(duration, home));
}

void BowlNode::updateBowlConfig(const std::string& bowlPath, const std::string& frontPath,
                                const std::string& stencilPath) {
    _bottom->setPicture(bowlPath);
    _front->setPicture(frontPath);
    // An empty stencil path keeps the present stencil, unlike the two pictures above, which are
    // replaced in any case.
    if (stencilPath.empty()) return;
    if (_maskStencil)
        _maskStencil->setPicture(stencilPath);
    else
        log("BowlNode: the bowl has no mask; the stencil \"%s\" is not used", stencilPath.c_str());
}

Rect BowlNode::getBowlRect() const { return _bottom->getBoundingBox(); }

void BowlNode::adjustPostion(const Point& offset) {
    // Mask contents are not children of the bowl; they shift along because the mask itself is
    // moved.
    for (Node* child : getChildren()) child->setPosition(child->getPosition() + offset);
}

void BowlNode::setPourWorldPoint(const Point& worldPoint, std::function<void()> callback) {
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, false);
    // When no drag is set up, the callback is dropped and will not run.
    if (!drag) return;
    drag->touchBeganCall = [this](Touch*) { fireCall(dragBeganCall); };
    drag->touchEndedCall = [this](Touch*) { fireCall(dragEndedCall); };
    drag->moveToTargetCall = std::move(callback);
}

void BowlNode::beginPour(float angle, std::function<void()> callback, bool tiltEnabled) {
    // The angle and the callback are stored before the tilt starts, because accelerateRotateDone
    // reads both and may be reached at once when tilting is disabled.
    _pourAngle = angle;
    pourDoneCall = std::move(callback);
    beginTiltPour(angle, tiltEnabled, [this] { accelerateRotateDone(); });
}

// Second half of the pour: the tilt has ended, and the bowl now turns to the stored angle before
// the screen is told.
void BowlNode::accelerateRotateDone() {
    turnToPourAngle(_pourAngle, [this] { fireCall(pourDoneCall); });
}

void BowlNode::showHeart(const Point& position, std::function<void()> callback) {
    CMAudioUtil::getInstance()->playEffect("sound/sound1/button_general.mp3", false);
    SoundConfig::getInstance()->playRandomStepFinishVoice();
    for (int i = 0; i < 3; ++i) {
        Sprite* heart = Sprite::create("ui/heart.png");
        heart->setPosition(position);
        heart->setScale(0.f);
        addChild(heart, kHeartZ);
        // The hearts spread 90 apart and end 50 higher: from (100, 200) they go to (10, 250),
        // (100, 250) and (190, 250).
        const Point end = position + Point(static_cast<float>((i - 1) * 90), 50.f);
        std::vector<FiniteTimeAction*> steps{
            Together::create(EaseBackOut::create(ScaleTo::create(0.4f, 1.0f)),
                             ActionHelper::moveToPostionByBezier(position, end, 0.8f, Point(90, 120)))};
        // All three hearts take the same 0.8 s, the longer of the two joined actions, so hanging
        // the callback on the last one runs it once, at the end of the flight. It comes before
        // RemoveSelf, so that heart is still on the bowl when the callback runs.
        if (i == 2 && callback) steps.push_back(Call::create(callback));
        steps.push_back(RemoveSelf::create());
        heart->runAction(Sequence::create(steps));
    }
    // The bowl itself gives a short squeeze to 0.9 and springs back to scale 1, independently of
    // the hearts.
    runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), EaseBackOut::create(ScaleTo::create(0.2f, 1.0f))));
}
