/*
 * Runs a freezing game in which the player switches a box on and must switch it off while the
 * elapsed time lies inside `_frozenDoneZone`. A tick scheduled once in `init` counts the time, but
 * only while `_isRunning` is set, and it ends a run that reaches the end of the zone. Both the
 * switch and that late end go through `offAction`, which keeps the frozen look on success or
 * rewinds it on failure. The switch takes no touches until `showProgressTimer` has been called.
 */
#include "lines/slushy/IceBoxNode.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMAudioUtil.h"

using namespace eng;

namespace {
const Point kSwitchPosition(224.f, -121.f);
const Point kFrostPosition(0.f, -40.f);
const Point kBarPosition(0.f, 300.f);
constexpr float kFrostScale = 0.8f;
constexpr float kBarPopSeconds = 0.4f;
constexpr float kOkSeconds = 0.3f;
constexpr int kBoxZ = 1;
constexpr int kOkZ = 2;
// One frost lies behind the content (2 below 3) and the other in front of it (19), so the content
// looks frozen from both sides; the doors at 20 and 21 cover both.
constexpr int kSecondFrostZ = 2;
constexpr int kContentZ = 3;
constexpr int kBarZ = 10;
constexpr int kFrostZ = 19;
constexpr int kDoorZ = 20;
constexpr int kSecondDoorZ = 21;
constexpr int kSwitchZ = 100;

Sprite* hiddenFrost() {
    Sprite* frost = Sprite::create(IceBoxNode::kFrostPicture);
    frost->setOpacity(0);
    frost->setPosition(kFrostPosition);
    frost->setScale(kFrostScale);
    return frost;
}

Sprite* hiddenDoor() {
    Sprite* door = Sprite::create(IceBoxNode::kDoorPicture);
    door->setOpacity(0);
    return door;
}
}  // namespace

IceBoxNode* IceBoxNode::create() { return createAndInit<IceBoxNode>(); }

IceBoxNode::IceBoxNode() = default;
IceBoxNode::~IceBoxNode() = default;

bool IceBoxNode::init() {
    if (!MakeBaseNode::init()) return false;
    _box = Sprite::create(kBoxPicture);
    addChild(_box, kBoxZ);
    _contentNode = _box;

    _contentHolder = Sprite::create();
    addChild(_contentHolder, kContentZ);
    _door = hiddenDoor();
    addChild(_door, kDoorZ);
    _secondDoor = hiddenDoor();
    addChild(_secondDoor, kSecondDoorZ);
    _frost = hiddenFrost();
    addChild(_frost, kFrostZ);
    _secondFrost = hiddenFrost();
    addChild(_secondFrost, kSecondFrostZ);

    _switchButton = ui::Button::create(kSwitchOffPicture);
    _switchButton->setPosition(kSwitchPosition);
    _switchButton->setTouchEnabled(false);
    _switchButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) onSwitchTouched();
    });
    addChild(_switchButton, kSwitchZ);

    _progressBackground = Sprite::create(kBarBackgroundPicture);
    _progressBackground->setPosition(kBarPosition);
    _progressBackground->setVisible(false);
    addChild(_progressBackground, kBarZ);
    const Size barArea = _progressBackground->getContentSize();
    // The bar and the sign are children of the background, so they are placed in its own
    // coordinates and pop in and hide with it. A background of 200 by 40 puts them at (100, 20).
    const Point barCentre(barArea.width / 2.f, barArea.height / 2.f);

    _progressTimer = ProgressTimer::create(Sprite::create(kBarPicture));
    _progressTimer->setType(ProgressTimer::Type::BAR);
    _progressTimer->setMidpoint(Point(0.f, 0.f));
    _progressTimer->setBarChangeRate(Point(1.f, 0.f));
    _progressTimer->setPercentage(0.f);
    _progressTimer->setPosition(barCentre);
    _progressBackground->addChild(_progressTimer);

    _okSign = Sprite::create(kOkPicture);
    _okSign->setScale(0.f);
    _okSign->setPosition(barCentre);
    _progressBackground->addChild(_okSign, kOkZ);

    schedule([this](float dt) { progressUpdateTimer(dt); }, kTickInterval, kTickKey);
    return true;
}

void IceBoxNode::showProgressTimer() {
    _progressBackground->setScale(0.f);
    _progressBackground->runAction(EaseBackOut::create(ScaleTo::create(kBarPopSeconds, 1.0f)));
    _progressBackground->setVisible(true);
    _switchButton->setTouchEnabled(true);
}

// The switch starts or stops a run, then tells `switchCall` the new state. On a stop, the good or
// bad call has therefore already been fired.
void IceBoxNode::onSwitchTouched() {
    if (_isSwitchBlocked) return;
    if (_isRunning)
        offAction();
    else
        onAction();
    if (switchCall) {
        // The copy keeps the function alive if the callback replaces or clears `switchCall` while
        // it runs.
        std::function<void(bool)> call = switchCall;
        call(_isRunning);
    }
}

void IceBoxNode::onAction() {
    _switchButton->setNormalPicture(kSwitchOnPicture);
    _elapsed = 0.f;
    _isRunning = true;
    _isOkArmed = true;
    // Actions left on the bar, door and frost must stop first, or they would work against the ones
    // started below.
    resetAction();
    _progressTimer->runAction(ProgressTo::create(_froozenDuration, 100.f));
    _door->runAction(FadeIn::create(_froozenDuration));
    // The frost starts late yet is complete together with the door: a duration of 10 with a delay
    // of 4 leaves 6 seconds of fading. A duration shorter than the delay gives 0 instead of a
    // negative length.
    const float frostSeconds = std::max(0.f, _froozenDuration - kFrostDelay);
    for (Sprite* frost : {_frost, _secondFrost})
        frost->runAction(Sequence::create(Delay::create(kFrostDelay), FadeIn::create(frostSeconds)));
}

void IceBoxNode::progressUpdateTimer(float dt) {
    if (!_isRunning) return;
    _elapsed += dt;
    if (progressCall) {
        std::function<void(float)> call = progressCall;
        call(_elapsed);
    }
    log("froozen time: %f", static_cast<double>(_elapsed));
    // The sign appears once per run, `kOkDelay` after the zone opens. With a zone from 5 and a
    // delay of 0.5 it comes at the first tick from 5.5 on, while a stop at 5.2 already counts as
    // good.
    if (_elapsed >= _frozenDoneZone.x + kOkDelay && _isOkArmed) {
        _isOkArmed = false;
        _okSign->runAction(ScaleTo::create(kOkSeconds, 1.0f));
        CMAudioUtil::getInstance()->playEffect(kOkSound, false);
    }
    if (_elapsed >= _frozenDoneZone.y) {
        // Cleared before the fade starts, so that later ticks return early and don't start this
        // sequence again.
        _isRunning = false;
        _secondDoor->runAction(
            Sequence::create(FadeIn::create(kSecondDoorSeconds), Call::create([this] { offAction(true); })));
    }
}

void IceBoxNode::offAction(bool automaticStop) {
    _switchButton->setNormalPicture(kSwitchOffPicture);
    _isRunning = false;
    _secondDoor->setOpacity(0);
    // Both ends of the zone count as good. With a zone of 5 to 8, a stop at 6 succeeds and one at
    // 4 rewinds; an automatic stop never earns success here.
    if (!automaticStop && _elapsed >= _frozenDoneZone.x && _elapsed <= _frozenDoneZone.y) froozenGood();
    // On success nothing runs after this, so the bar, door and frost stay as far as they had come.
    resetAction();
    if (!_isFroozenOk) {
        for (Sprite* fading : {_frost, _secondFrost, _door}) fading->runAction(FadeOut::create(kRewindSeconds));
        _okSign->runAction(ScaleTo::create(kRewindSeconds, 0.f));
        fireCall(badCall);
        _isSwitchBlocked = true;
        // The switch stays blocked until the bar is back at 0. The unblocking hangs on the bar's
        // own action, so calling `resetAction` during the rewind would drop it and leave the
        // switch blocked.
        _progressTimer->runAction(Sequence::create(ProgressTo::create(kRewindSeconds, 0.f), Call::create([this] {
                                                       _isFroozenOk = false;
                                                       _isSwitchBlocked = false;
                                                   })));
        return;
    }
    _switchButton->setTouchEnabled(false);
    fireCall(goodCall);
}

void IceBoxNode::resetAction() {
    for (Node* node : {static_cast<Node*>(_progressTimer), static_cast<Node*>(_door), static_cast<Node*>(_frost),
                       static_cast<Node*>(_secondFrost)})
        node->stopAllActions();
}

void IceBoxNode::froozenGood() {
    if (!_isFroozenOk) _isFroozenOk = true;
}

void IceBoxNode::froozenBad() { _isFroozenOk = false; }

void IceBoxNode::setContent(const std::string& picturePath, const Point& position) {
    // The cast fails when a node that is not a sprite was set as content; a sprite set that way is
    // kept and given the new picture.
    auto* holder = dynamic_cast<Sprite*>(_contentHolder);
    if (!holder) {
        // A node put in place of the holder earlier gives way to a new picture holder.
        if (_contentHolder) _contentHolder->removeFromParent();
        holder = Sprite::create();
        addChild(holder, kContentZ);
        _contentHolder = holder;
    }
    holder->setPicture(picturePath);
    holder->setPosition(position);
}

void IceBoxNode::setContent(Node* node, const Point& position) {
    if (!ASSERT_LOG(node != nullptr, "IceBoxNode::setContent needs a node")) return;
    // The same node is only moved, since removing it first could free it if its parent held the
    // last reference.
    if (_contentHolder == node) {
        node->setPosition(position);
        return;
    }
    if (_contentHolder) _contentHolder->removeFromParent();
    node->setPosition(position);
    addChild(node, kContentZ);
    _contentHolder = node;
}
