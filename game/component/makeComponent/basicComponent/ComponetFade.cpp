/*
 * Swaps a sprite's picture behind an overlay and then blends from one to the other. init only
 * stores the paths; onAdd loads both pictures and hangs the overlay on the owner, and start runs
 * two opposite fades of equal length. Without a sprite as owner there is no overlay, and start
 * does nothing. The end of the overlay's fade marks the whole fade as finished.
 */
#include "component/makeComponent/basicComponent/ComponetFade.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/node/Director.h"
#include "engine/render/Sprite.h"

using namespace eng;

ComponetFade* ComponetFade::create(const std::string& overlayPath, const std::string& newTexturePath) {
    return createAndInit<ComponetFade>(overlayPath, newTexturePath);
}

ComponetFade::ComponetFade() = default;
// A fade still running must not call back into a dead component.
ComponetFade::~ComponetFade() {
    if (_overlay) _overlay->stopAllActions();
}

Sprite* ComponetFade::ownerSprite() const { return dynamic_cast<Sprite*>(_owner); }

bool ComponetFade::init(const std::string& overlayPath, const std::string& newTexturePath) {
    _overlayPath = overlayPath;
    _newTexturePath = newTexturePath;
    return true;
}

// 2.9 becomes 2, and a value between 0 and 1 becomes 0.
void ComponetFade::setFadeDuration(float seconds) { _fadeDuration = static_cast<int>(seconds); }

void ComponetFade::onAdd() {
    Component::onAdd();
    auto* sprite = dynamic_cast<Sprite*>(_owner);
    if (!sprite) {
        log("ComponetFade: the owner is not a sprite; nothing to cross-fade");
        return;
    }
    sprite->setPicture(_newTexturePath);
    sprite->setOpacity(0);
    Sprite* overlay = Sprite::create(_overlayPath);
    const Size size = overlay->getContentSize();
    // The position comes from the overlay's own size, not the owner's: a 200 x 100 overlay sits at
    // (100, 50).
    overlay->setPosition(Point(size.width / 2, size.height / 2));
    sprite->addChild(overlay, 999);
    _overlay = overlay;
}

void ComponetFade::start() {
    Sprite* owner = ownerSprite();
    if (!owner || !_overlay) return;
    const float seconds = static_cast<float>(_fadeDuration);
    owner->runAction(FadeIn::create(seconds));
    _overlay->runAction(Sequence::create(FadeOut::create(seconds), Call::create([this] {
                                             // The flag is set before the callback, so a handler
                                             // that asks isFadeFinished gets true.
                                             _fadeFinished = true;
                                             fire(fadeDoneCall);
                                         })));
}

void ComponetFade::pause() {
    if (_overlay) Director::getInstance()->getActionManager()->pauseTarget(_overlay.get());
}

void ComponetFade::resume() {
    if (_overlay) Director::getInstance()->getActionManager()->resumeTarget(_overlay.get());
}

void ComponetFade::stop() {
    _fadeFinished = false;
    if (!_overlay) return;
    _overlay->setOpacity(0);
    // The closing call goes with the dropped sequence, so fadeDoneCall does not fire for a fade
    // cut short.
    _overlay->stopAllActions();
}
