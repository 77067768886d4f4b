/*
 * Plays an ice machine: the door, the cube drop and the clean-up are handed to IceMachineParts,
 * while the switch and the ice layers run here. makeIce arms the switch and stores the callback; a
 * press starts the motor loop and a timed sequence of three showIceContent calls. _iceCount
 * carries the number of the next layer from call to call, and the end of the last layer's fade
 * leads to stopping the motor and running iceMadeCall.
 */
#include "tools/IceAutoMachineNode.h"

#include <string>

#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMAudioUtil.h"
#include "tools/IceMachineParts.h"

using namespace eng;

namespace {
const std::string kFolder = "res/snow_cone/3-6/";
const char* const kMotorSound = "sound/sound1/add water.mp3";
const char* const kIceParticle = "particle/makeice.plist";
const char* const kIceLayers[] = {"ice_crusher2_ice0.png", "ice_crusher2_ice1.png", "ice_crusher2_ice2.png"};
constexpr int kLayerCount = 3;
constexpr float kFirstLayerDelay = 0.3f;
constexpr float kLayerSpacing = 1.1f;
constexpr float kLayerFadeSeconds = 1.0f;
constexpr float kMotorStopDelay = 0.5f;
constexpr int kIceZOrder = 5;
}  // namespace

IceAutoMachineNode* IceAutoMachineNode::create() { return createAndInit<IceAutoMachineNode>(); }

IceAutoMachineNode::IceAutoMachineNode() = default;
IceAutoMachineNode::~IceAutoMachineNode() = default;

bool IceAutoMachineNode::init() {
    if (!MakeBaseNode::init()) return false;
    Sprite* up = Sprite::create(kFolder + "ice_crusher2_up.png");
    addChild(up, 1);
    _contentNode = up;
    addChild(Sprite::create(kFolder + "ice_crusher2_down.png"), 2);
    // Order 6 lies in front of the ice layers at 5 and behind the door at 7.
    addChild(Sprite::create(kFolder + "ice_crusher2_box_up.png"), 6, kBoxTopTag);

    _door = Sprite::create(kFolder + "ice_crusher2_door.png");
    // The anchor on the left edge acts as the hinge: rotation turns the door about it.
    _door->setAnchorPoint(Point(0, 0.5f));
    _door->setPosition(-95, 222);
    addChild(_door, 7);

    _switchButton = ui::Button::create(kFolder + "ice_crusher2_on.png");
    _switchButton->setPosition(Point(-7, 117));
    addChild(_switchButton, 10);
    _switchButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) onSwitchPressed();
    });
    return true;
}

void IceAutoMachineNode::openDoor(std::function<void()> callback) {
    IceMachineParts::swingDoorOnTap(_door, -90.f, std::move(callback));
}

void IceAutoMachineNode::closeDoor(std::function<void()> callback) {
    IceMachineParts::swingDoorOnTap(_door, 90.f, std::move(callback));
}

void IceAutoMachineNode::pourOneIce(std::function<void()> callback) {
    IceMachineParts::dropIceCube(this, -46.f, 27.f, 78.f, 78.f, std::move(callback));
}

void IceAutoMachineNode::makeIce(std::function<void()> callback) {
    const Size size = _switchButton->getContentSize();
    // Half the button's size is its middle in the button's own coordinates.
    TipsUIController::getInstance()->showClickTip(_switchButton, Point(size.width / 2, size.height / 2));
    _iceCount = 1;
    iceMadeCall = std::move(callback);
    _isSwitchEnabled = true;
}

void IceAutoMachineNode::onSwitchPressed() {
    if (!_isSwitchEnabled) return;
    // The tip goes even when the machine is already running; the check below keeps a second press
    // from starting another sound loop and sequence.
    TipsUIController::getInstance()->removeClickTip();
    if (_isRunning) return;
    // Looped, so it plays until it is stopped by this id after the last layer.
    _soundId = CMAudioUtil::getInstance()->playEffect(kMotorSound, true);
    _isRunning = true;
    _switchButton->loadTextureNormal(kFolder + "ice_crusher2_off.png");
    // Makes a new action on each use, as the sequence needs three separate ones.
    auto show = [this] { return Call::create([this] { showIceContent(); }); };
    // Layers appear at 0.3, 1.4 and 2.5 s and are full at 1.3, 2.4 and 3.5 s. The spacing of 1.1 s
    // must stay above the fade of 1.0 s, because _iceCount rises only when a fade ends; a shorter
    // one would show the same layer twice.
    runAction(Sequence::create(Delay::create(kFirstLayerDelay), show(), Delay::create(kLayerSpacing), show(),
                               Delay::create(kLayerSpacing), show()));
}

void IceAutoMachineNode::showIceContent() {
    // Keeps the index into kIceLayers within 0 to 2.
    if (_iceCount < 1 || _iceCount > kLayerCount) {
        log("IceAutoMachineNode: no ice layer %d to show", _iceCount);
        return;
    }
    RefPtr<ParticleSystem> particle = ParticleSystem::create(kIceParticle);
    particle->setPosition(0, -12);
    addChild(particle.get(), 3);

    Sprite* layer = Sprite::create(kFolder + kIceLayers[_iceCount - 1]);
    layer->setOpacity(0);
    // Layers 1, 2 and 3 get the tags 125, 126 and 127.
    addChild(layer, kIceZOrder, _iceCount + 124);
    // The captured reference keeps this layer's own particle valid until its fade ends.
    layer->runAction(Sequence::create(FadeIn::create(kLayerFadeSeconds), Call::create([this, particle] {
                                          _isBusy = false;
                                          particle->removeFromParent();
                                          // After the third layer the count becomes 4, so only
                                          // that fade goes on to stop the motor, about 4.0 s after
                                          // the press.
                                          if (++_iceCount != kLayerCount + 1) return;
                                          runAction(Sequence::create(Delay::create(kMotorStopDelay), Call::create([this] {
                                                                         CMAudioUtil::getInstance()->stopEffectBySoundId(_soundId);
                                                                         if (iceMadeCall) {
                                                                             auto call = iceMadeCall;
                                                                             call();
                                                                         }
                                                                     })));
                                      })));
}

void IceAutoMachineNode::removeBottom() {
    IceMachineParts::removeChildrenWithTags(this, {kBoxTopTag, kFirstIceTag, kFirstIceTag + 1, kFirstIceTag + 2});
}
