/*
 * Builds a modal message box and turns the release of a button into one callback and the closing
 * of the box. showWithMessage creates the dialog, fills in text and callbacks, adds it to the
 * container and starts the opening animation. From then on touches drive it: onButtonTouch picks
 * the yes or no side, plays the shrink if asked, and finish runs the callback and removes the
 * dialog. The dim layer underneath holds back touches meant for the screen below.
 */
#include "scene/baseScene/DialogLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

using namespace eng;

namespace {
constexpr float kOpenSeconds = 0.5f;
constexpr float kOpenElasticPeriod = 0.7f;
constexpr float kCloseSeconds = 0.3f;
// This and the button positions below are in the box picture's own coordinates, since the label
// and the buttons are children of the box. They have to suit the size of that picture.
constexpr float kLabelY = 370.f;
constexpr float kLabelSideMargin = 100.f;
// This size and the colour below apply to a dialog made with create alone; showWithMessage
// replaces both.
constexpr int kCreationFontSize = 20;
const Color4B kCreationTextColor{250, 252, 246, 255};
const Color4B kMessageTextColor{119, 60, 40, 255};
const Point kYesPosition{147.f, 71.f};
const Point kNoPosition{398.f, 70.f};
const Point kOkPosition{268.f, 70.f};
}  // namespace

DialogLayer* DialogLayer::showWithMessage(const std::string& message, Callback yesCallback, Callback noCallback,
                                          Node* container, float fontSize, bool animateClose, bool single) {
    if (!container) {
        assertFailed("container must not be nil!", __func__, __FILE__, __LINE__);
        return nullptr;
    }
    DialogLayer* dialog = create(single);
    if (!dialog) return nullptr;
    dialog->setupWithMessage(message, std::move(yesCallback), std::move(noCallback));
    container->addChild(dialog, kDialogZOrder, kDialogTag);
    // The member starts as false, so a dialog made with create alone closes without the shrink.
    dialog->_animateClose = animateClose;
    // Whole points: the fraction is dropped.
    dialog->_messageLabel->setFont(kFontFile, static_cast<float>(static_cast<int>(fontSize)));
    dialog->_messageLabel->setTextColor(kMessageTextColor);
    dialog->show();
    return dialog;
}

DialogLayer* DialogLayer::create(bool single) { return createAndInit<DialogLayer>(single); }

bool DialogLayer::init(bool single) {
    if (!Layer::init()) return false;

    // The dim layer takes every touch that begins anywhere on the screen.
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 200));
    addChild(dim, 1);
    // The listener has the dim layer's place in the scene graph. The buttons are drawn above it
    // and get a touch first; what they don't take ends here, because onTouchBegan claims it and
    // swallowing stops it from reaching nodes below.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, dim);

    _boxSprite = Sprite::create(kBoxPicture);
    const Size layerSize = getContentSize();
    _boxSprite->setPosition(layerSize.width / 2, layerSize.height / 2);
    // The box must be a child of the dim layer or otherwise above it, or the listener would take
    // the touches before the buttons do.
    dim->addChild(_boxSprite, 2);
    const Size boxSize = _boxSprite->getContentSize();

    _messageLabel = Label::createWithTTF("", kFontFile, kCreationFontSize);
    _messageLabel->setHorizontalAlignment(TextHAlignment::CENTER);
    // The margin covers both sides together: a box 500 wide leaves 400 for the text, 50 free on
    // each side.
    _messageLabel->setMaxLineWidth(boxSize.width - kLabelSideMargin);
    // Lets a line break inside a run of letters, so a long word or a script without spaces still
    // wraps within the box.
    _messageLabel->setLineBreakWithoutSpace(true);
    _messageLabel->setTextColor(kCreationTextColor);
    _messageLabel->setPosition(boxSize.width / 2, kLabelY);
    _boxSprite->addChild(_messageLabel);

    // The single-button form reuses the yes button with another picture and place. It keeps the
    // name "yes" and runs the yes callback, so a no callback passed with single is stored but has
    // no button to run it.
    ui::Button* yes = addButton("ui/popup/yes_btn.png", kYesPosition, kYesButtonName, true);
    if (!single) {
        addButton("ui/popup/no_btn.png", kNoPosition, kNoButtonName, false);
    } else {
        yes->loadTextureNormal("ui/popup/ok_btn.png");
        yes->setPosition(kOkPosition);
    }
    return true;
}

ui::Button* DialogLayer::addButton(const std::string& picture, const Point& position, const char* name, bool yes) {
    ui::Button* button = ui::Button::create(picture);
    button->setPosition(position);
    button->setName(name);
    // The button lives inside the dialog, so the dialog outlives every call of this handler.
    button->addTouchEventListener([this, yes](Ref*, ui::TouchEventType type) { onButtonTouch(yes, type); });
    _boxSprite->addChild(button);
    return button;
}

void DialogLayer::setupWithMessage(const std::string& message, Callback yesCallback, Callback noCallback) {
    _messageLabel->setString(message);
    _yesCallback = std::move(yesCallback);
    _noCallback = std::move(noCallback);
}

void DialogLayer::show() {
    // ScaleTo starts from the current scale, so the box has to be at 0 before the action runs. The
    // elastic easing swings past 1 before it settles.
    _boxSprite->setScale(0.f);
    _boxSprite->runAction(EaseElasticOut::create(ScaleTo::create(kOpenSeconds, 1.f), kOpenElasticPeriod));
}

void DialogLayer::updateBg(const std::string& picture) { _boxSprite->setPicture(picture); }

// Closing hangs on ENDED, so a finger that slides off the button and is cancelled leaves the
// dialog open.
void DialogLayer::onButtonTouch(bool yes, ui::TouchEventType type) {
    switch (type) {
        case ui::TouchEventType::BEGAN:
            Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kIgnoreTouchOnceEvent);
            break;
        case ui::TouchEventType::ENDED:
            if (!_animateClose) {
                finish(yes);
            } else {
                // With the animation on, the callback waits for the shrink too and runs 0.3 s
                // after the release, not at once.
                _boxSprite->runAction(Sequence::create(ScaleTo::create(kCloseSeconds, 0.f),
                                                       Call::create([this, yes] { finish(yes); })));
            }
            break;
        case ui::TouchEventType::MOVED:
        case ui::TouchEventType::CANCELED:
            break;
    }
}

void DialogLayer::finish(bool yes) {
    // The callback may replace the scene or close the dialog itself: keep the dialog alive until done.
    RefPtr<DialogLayer> keep(this);
    // A copy is called, so a callback that sets new ones through setupWithMessage doesn't destroy
    // the function that is running. An empty callback is allowed and means just closing. The
    // dialog is still in its container while the callback runs.
    Callback callback = yes ? _yesCallback : _noCallback;
    if (callback) callback();
    removeFromParent();
}
