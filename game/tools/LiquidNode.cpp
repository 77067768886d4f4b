/*
 * Builds the bottle from its pictures and chains the steps of a pour through callbacks.
 * setPourWorldPoint starts the drag, arrival leads to beginPour, and the end of the tilt leads to
 * accelerateRotateDone, which swings the bottle, starts the liquid sinking and tells the screen.
 * Pictures left out stay null, and the later steps check for that. backToOriginal returns to the
 * position stored when the drag was set up, so it belongs after setPourWorldPoint.
 */
#include "tools/LiquidNode.h"

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"

using namespace eng;

LiquidNode* LiquidNode::create(const std::string& bodyPath, const std::string& frontPath, const std::string& maskPath,
                               const std::string& liquidPath, const std::string& shadowPath,
                               const std::string& lidPath) {
    return createAndInit<LiquidNode>(bodyPath, frontPath, maskPath, liquidPath, shadowPath, lidPath);
}

LiquidNode::LiquidNode() = default;
LiquidNode::~LiquidNode() = default;

bool LiquidNode::init(const std::string& bodyPath, const std::string& frontPath, const std::string& maskPath,
                      const std::string& liquidPath, const std::string& shadowPath, const std::string& lidPath) {
    if (!MakeBaseNode::init()) return false;
    _body = Sprite::create(bodyPath);
    addChild(_body, kBodyZ);
    _contentNode = _body;
    if (!frontPath.empty()) {
        _front = Sprite::create(frontPath);
        addChild(_front, kFrontZ);
    }
    if (!maskPath.empty()) {
        _maskStencil = Sprite::create(maskPath);
        _maskNode = ClippingNode::create(_maskStencil);
        _maskNode->setAlphaThreshold(0.f);
        addChild(_maskNode, kMaskZ);
        if (!liquidPath.empty()) {
            _liquid = Sprite::create(liquidPath);
            // kLiquidZ orders the liquid only inside the clipping node; against the other pictures
            // it is drawn with that node at kMaskZ, above the body and below the front.
            _maskNode->addChild(_liquid, kLiquidZ);
        }
    }
    if (!lidPath.empty()) {
        _lid = Sprite::create(lidPath);
        addChild(_lid, kLidZ);
    }
    if (!shadowPath.empty()) {
        _shadow = Sprite::create(shadowPath);
        addChild(_shadow, kShadowZ);
    }
    return true;
}

void LiquidNode::setLiquidPos(const Point& position) {
    if (_liquid) _liquid->setPosition(position);
}

void LiquidNode::setPourWorldPoint(const Point& worldPoint, std::function<void()> callback) {
    pourCall = std::move(callback);
    // False leaves the touch callbacks to this class, because the grow has to wait until the lid
    // is off.
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, false);
    // A refused drag sets up no pour, though pourCall and the stored origin have been replaced by
    // then.
    if (!drag) return;
    drag->touchBeganCall = [this](Touch*) { onTouchBegan(); };
    drag->touchEndedCall = [this](Touch*) { scaleForTouchEnded(); };
    // Widens the shadow again after lift has squeezed it away.
    drag->backToCall = [this] {
        if (_shadow) _shadow->runAction(ScaleTo::create(0.1f, 1.0f));
    };
    drag->moveToTargetCall = [this] { beginPour(); };
}

// The lid comes off on the first touch only. A tap shorter than the lid's 0.4 s lets the release's
// shrink run first, so the lift that follows leaves the bottle lifted until the next release.
void LiquidNode::onTouchBegan() {
    fireCall(dragBeganCall);
    if (!_lid) {
        lift();
        return;
    }
    Sprite* lid = _lid;
    // This reference keeps the bottle alive until the lid's action has run its callback.
    RefPtr<LiquidNode> self(this);
    lid->runAction(Sequence::create(MoveBy::create(0.4f, Point(0, 100)), Call::create([self, lid] {
                                        // The member does not own the sprite, so it is cleared
                                        // before the lid is removed; from then on a touch lifts
                                        // the bottle at once.
                                        if (self->_lid == lid) self->_lid = nullptr;
                                        lid->removeFromParent();
                                        self->lift();
                                    })));
}

void LiquidNode::lift() {
    if (_shadow) _shadow->runAction(ScaleTo::create(0.1f, 0.f, 1.f));
    scaleForTouchBegan();
}

void LiquidNode::beginPour() {
    fireCall(pourBeganCall);
    // _rotateDegree is the tilt to wait for, not the final angle: by default the wait is for -45,
    // and the bottle then swings on to -75.
    beginTiltPour(_rotateDegree, true, [this] { accelerateRotateDone(); });
}

void LiquidNode::accelerateRotateDone() {
    turnToPourAngle(getPourAngle(), [this] {
        // The liquid sinks by 60% of its picture's height: one 200 high moves down 120, in 6 s by
        // default. pourCall runs as this starts, not when it ends.
        if (_liquid) _liquid->runAction(MoveBy::create(_duration, Point(0, -0.6f * _liquid->getContentSize().height)));
        fireCall(pourCall);
    });
}

void LiquidNode::backToOriginal(std::function<void()> callback) {
    runAction(Sequence::create(RotateTo::create(0.5f, 0.f), EaseBackOut::create(MoveTo::create(0.3f, _originPosition)),
                               Call::create([this, callback] {
                                   if (_shadow) _shadow->runAction(ScaleTo::create(0.1f, 1.0f));
                                   fireCall(callback);
                               })));
}

void LiquidNode::openLid() {
    if (!_lid) return;
    // _lid stays set here, unlike after a touch, so a later touch still takes the lid branch of
    // onTouchBegan.
    _lid->runAction(Together::create(MoveBy::create(0.3f, Point(0, 100)), FadeOut::create(0.3f)));
}
