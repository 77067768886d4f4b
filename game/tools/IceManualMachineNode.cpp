/*
 * Turns pulls on the crank into layers of shaved ice, one layer a pull. makeIce listens on the
 * crank; an accepted release flips it, the end of the flip calls showNextLayer, and the end of
 * that fade frees the machine or, after the last layer, reports back. _iceCount is the number of
 * the next layer, 1 to 3, and 4 means finished. _isBusy spans the time from an accepted pull to
 * the end of its fade. init builds the crank, so it must run before makeIce.
 */
#include "tools/IceManualMachineNode.h"

#include <cmath>
#include <string>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "tools/IceMachineParts.h"

using namespace eng;

namespace {
const std::string kFolder = "res/snow_cone/3-6/";
const char* const kIceParticle = "particle/makeice.plist";
const char* const kIceLayers[] = {"ice_crusher1_6.png", "ice_crusher1_7.png", "ice_crusher1_8.png"};
constexpr int kLayerCount = 3;
constexpr float kHalfTurnSeconds = 0.5f;
constexpr float kLayerFadeSeconds = 1.0f;
constexpr int kIceZOrder = 5;
}  // namespace

IceManualMachineNode* IceManualMachineNode::create() { return createAndInit<IceManualMachineNode>(); }

IceManualMachineNode::IceManualMachineNode() = default;

IceManualMachineNode::~IceManualMachineNode() {
    // The detector is reference counted and may outlast this node, while both callbacks capture a
    // bare `this`, so they are cleared here.
    if (_crankTouch) {
        _crankTouch->touchBeganCall = nullptr;
        _crankTouch->touchEndedCall = nullptr;
    }
}

bool IceManualMachineNode::init() {
    if (!MakeBaseNode::init()) return false;
    Sprite* body = Sprite::create(kFolder + "ice_crusher1_2.png");
    addChild(body, 3);
    _contentNode = body;
    addChild(Sprite::create(kFolder + "ice_crusher1_3.png"), 2);
    addChild(Sprite::create(kFolder + "ice_crusher1_4.png"), 1, kBottomBackTag);
    addChild(Sprite::create(kFolder + "ice_crusher1_5.png"), 6, kBottomFrontTag);

    _door = Sprite::create(kFolder + "ice_crusher1_1.png");
    // The anchor is the point the door turns about: 7% across and 17% up makes it swing on a
    // corner hinge instead of spinning about its middle.
    _door->setAnchorPoint(Point(0.07f, 0.17f));
    _door->setPosition(-130, 194);
    addChild(_door, 7);

    _crank = Sprite::create(kFolder + "ice_crusher1_0.png");
    // The pivot lies at the left edge, 90% up, so the flip in onCrankReleased throws the crank
    // from mostly below it to mostly above.
    _crank->setAnchorPoint(Point(0, 0.9f));
    _crank->setPosition(126, 125);
    addChild(_crank, 7);
    return true;
}

void IceManualMachineNode::openDoor(std::function<void()> callback) {
    // The turn is relative, so openDoor and closeDoor should alternate: opening twice would leave
    // the door at -180 degrees.
    IceMachineParts::swingDoorOnTap(_door, -90.f, std::move(callback));
}

void IceManualMachineNode::closeDoor(std::function<void()> callback) {
    IceMachineParts::swingDoorOnTap(_door, 90.f, std::move(callback));
}

void IceManualMachineNode::pourOneIce(std::function<void()> callback) {
    IceMachineParts::dropIceCube(this, -61.f, 59.f, 207.f, 220.f, std::move(callback));
}

void IceManualMachineNode::makeIce(std::function<void()> callback) {
    const Size size = _crank->getContentSize();
    TipsUIController::getInstance()->showMoveTip(_crank, Point(size.width / 2, size.height / 2 - 90),
                                                 Point(size.width / 2, size.height / 2 + 50));
    // Starts at 1 because the count names the next layer; at 0, the value before arming,
    // showNextLayer returns without drawing.
    _iceCount = 1;
    _iceMadeCall = std::move(callback);

    // Arming again replaces the crank's earlier detector.
    if (_crankTouch) _crank->removeComponent(_crankTouch.get());
    _crankTouch = ComponentTouchMove::create();
    _crankTouch->setIsCanMove(false);
    _crank->addComponent(_crankTouch.get());
    _crankTouch->touchBeganCall = [this](Touch*) {
        // While a layer is being made, or once the count is 4, a touch leaves the tips alone.
        if (!_isBusy && _iceCount != kLayerCount + 1) TipsUIController::getInstance()->removeAllTips();
    };
    _crankTouch->touchEndedCall = [this](Touch* touch) { onCrankReleased(touch); };
}

void IceManualMachineNode::onCrankReleased(Touch* touch) {
    if (_iceCount > kLayerCount || _isBusy) return;
    // Only the net vertical distance between start and release counts. From y 200 to 165 is 35 and
    // turns the crank; down to 120 and back to 180 is 20 and does not.
    if (std::fabs(touch->getLocation().y - touch->getStartLocation().y) < kMinPull) return;
    if (crankTurnCall) {
        // Called through a copy, so the callback may clear or replace crankTurnCall while it runs.
        auto call = crankTurnCall;
        call();
    }
    TipsUIController::getInstance()->removeClickTip();
    _isBusy = true;
    // Scaling y to -1 and back mirrors the crank about its anchor and looks like one full turn, 1
    // s in all.
    _crank->runAction(Sequence::create(ScaleTo::create(kHalfTurnSeconds, 1.f, -1.f),
                                       ScaleTo::create(kHalfTurnSeconds, 1.f, 1.f),
                                       Call::create([this] { showNextLayer(); })));
}

void IceManualMachineNode::showNextLayer() {
    if (_iceCount < 1 || _iceCount > kLayerCount) {
        // The pull has already set the flag, so this early exit must clear it, or later pulls
        // would be refused for good.
        _isBusy = false;
        return;
    }
    // The closing action captures this reference, which keeps the emitter valid until it is
    // removed there.
    RefPtr<ParticleSystem> particle = ParticleSystem::create(kIceParticle);
    particle->setPosition(0, 50);
    addChild(particle.get(), 5);

    Sprite* layer = Sprite::create(kFolder + kIceLayers[_iceCount - 1]);
    // Raised after the picture is chosen and before the tag is built: the first layer takes
    // picture 0 and tag 2 + 124 = 126, which is kFirstIceTag, and the third takes picture 2 and
    // tag 128.
    ++_iceCount;
    layer->setOpacity(0);
    addChild(layer, kIceZOrder, _iceCount + 124);
    layer->runAction(Sequence::create(FadeIn::create(kLayerFadeSeconds), Call::create([this, particle] {
                                          _isBusy = false;
                                          particle->removeFromParent();
                                          // The count has already moved on, so 4 here means that
                                          // the third layer has just faded in.
                                          if (_iceCount != kLayerCount + 1) return;
                                          if (_crankTouch) _crankTouch->setEnabled(false);
                                          if (_iceMadeCall) {
                                              auto call = _iceMadeCall;
                                              call();
                                          }
                                      })));
}

void IceManualMachineNode::removeBottom() {
    // The list spans tags 123 to 128; the layers use 126 to 128, and a tag that no child has is
    // skipped.
    IceMachineParts::removeChildrenWithTags(
        this, {kBottomBackTag, kBottomFrontTag, kFirstIceTag - 1, kFirstIceTag, kFirstIceTag + 1, kFirstIceTag + 2});
}
