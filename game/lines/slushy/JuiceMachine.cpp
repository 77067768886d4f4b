/*
 * Builds one dispenser from layered pictures and runs its juice flow as a small on/off state. A
 * tap reaches onButtonTouched, which toggles the flow through onOffAction only while the machine
 * is selected and no first pass is running. Switching on makes a fresh flow sprite and then fires
 * machineOnCall, so the owner can react; switching off removes the sprite and frees the button.
 * The owner may also call onOffAction directly, which skips both checks.
 */
#include "lines/slushy/JuiceMachine.h"

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"

using namespace eng;

namespace {
const Point kButtonPosition(-4.f, -188.f);
const Point kFlowPosition(5.f, -175.f);
constexpr int kFlowFirstFrame = 0;
constexpr int kFlowLastFrame = 3;
}  // namespace

JuiceMachine* JuiceMachine::create(int flavour) { return createAndInit<JuiceMachine>(flavour); }

JuiceMachine::JuiceMachine() = default;
JuiceMachine::~JuiceMachine() = default;

std::string JuiceMachine::bodyPath(int flavour) {
    return ActionHelper::formatPattern("res/dovrin_slushy/machine/juice_%d.png", flavour);
}

// The flavour is filled in first and the frame part is appended afterwards, so its %d stays open
// for the animation: flavour 2 gives "water2_%d.png".
std::string JuiceMachine::windowPattern(int flavour) {
    return ActionHelper::formatPattern("res/dovrin_slushy/machine/water%d", flavour) + "_%d.png";
}

std::string JuiceMachine::flowPattern(int flavour) {
    return "res/dovrin_slushy/machine/flow/flow" + std::to_string(flavour + 1) + "_%d.png";
}

bool JuiceMachine::init(int flavour) {
    if (!MakeBaseNode::init()) return false;
    _flavourIndex = flavour;

    Sprite* body = Sprite::create(bodyPath(flavour));
    addChild(body, kBodyZ);

    const std::string window = windowPattern(flavour);
    _window = Sprite::create(ActionHelper::formatPattern(window, 1));
    _window->runAction(Forever::create(ActionHelper::createAnimate(window, 1, 2, kFrameSeconds, false)));
    addChild(_window, kWindowZ);

    _button = ui::Button::create(kButtonOffPicture);
    _button->setPosition(kButtonPosition);
    _button->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) onButtonTouched();
    });
    _button->setTouchEnabled(false);
    addChild(_button, kButtonZ);

    // The body becomes the base's content node, which gives callers the machine's size when they
    // place it.
    _contentNode = body;
    return true;
}

void JuiceMachine::setMachineSelect(bool selected) {
    _isSelected = selected;
    _button->setTouchEnabled(selected);
}

void JuiceMachine::onButtonTouched() {
    if (!_isSelected || _isBusy) return;
    onOffAction(!_isRunning);
}

void JuiceMachine::onOffAction(bool on) {
    if (on) {
        _isRunning = true;
        CMAudioUtil::getInstance()->playEffect(kFlowSound, true);
        _button->setNormalPicture(kButtonOnPicture);
        // Switched on again while flowing: the new flow takes the old one's place.
        if (_flow) _flow->removeFromParent();
        const std::string pattern = flowPattern(_flavourIndex);
        _flow = Sprite::create(ActionHelper::formatPattern(pattern, kFlowFirstFrame));
        _flow->setPosition(kFlowPosition);
        _flow->setScale(1.f, 1.f);
        // Anchored at the middle of its top edge, the flow hangs down from kFlowPosition.
        _flow->setAnchorPoint(Point(0.5f, 1.f));
        addChild(_flow, kFlowZ);
        _isBusy = true;
        Sprite* flow = _flow;
        _flow->runAction(Sequence::create(
            ActionHelper::createAnimate(pattern, kFlowFirstFrame, kFlowLastFrame, kFrameSeconds, false),
            Call::create([this, flow, pattern] {
                // Forever has no end, so it is started here as an action of its own instead of
                // being a step of the sequence.
                flow->runAction(Forever::create(
                    ActionHelper::createAnimate(pattern, kFlowFirstFrame, kFlowLastFrame, kFrameSeconds, false)));
                _isBusy = false;
            })));
        fireCall(machineOnCall);
        return;
    }
    _isRunning = false;
    _button->setNormalPicture(kButtonOffPicture);
    // This silences every effect that is playing, not just this machine's pouring loop.
    CMAudioUtil::getInstance()->stopAllEffect();
    if (_flow) {
        _flow->stopAllActions();
        _flow->removeFromParent();
        _flow = nullptr;
    }
    // A flow stopped during its first pass never reaches the step that frees the button.
    _isBusy = false;
}
