/*
 * Runs two sprites in step to show an endless strip. onAdd records the owner's position and size
 * and adds a twin with the same texture to the owner's parent; start gives both the same repeating
 * move, and pause and resume freeze and release both. stepFor gives one sprite length in the
 * chosen direction, and the twin starts one such step behind the owner. Without a sprite owner
 * that has a parent there is no twin, and the control methods return at once.
 */
#include "component/makeComponent/basicComponent/ComponentCycleDisplay.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/node/Director.h"
#include "engine/render/Sprite.h"

using namespace eng;

ComponentCycleDisplay* ComponentCycleDisplay::create() { return createAndInit<ComponentCycleDisplay>(); }

ComponentCycleDisplay::ComponentCycleDisplay() = default;
ComponentCycleDisplay::~ComponentCycleDisplay() = default;

void ComponentCycleDisplay::onAdd() {
    Component::onAdd();
    auto* sprite = dynamic_cast<Sprite*>(_owner);
    if (!sprite || !sprite->getParent()) {
        log("ComponentCycleDisplay: the owner must be a sprite with a parent; no strip");
        return;
    }
    // Both are taken once, at attaching; later steps, jumps and stop use these values, not the
    // owner's current ones.
    _homePosition = sprite->getPosition();
    _ownerSize = sprite->getContentSize();
    Sprite* twin = Sprite::createWithTexture(sprite->getTexture());
    sprite->getParent()->addChild(twin, sprite->getLocalZOrder());
    twin->setName("tokenSprite");
    twin->setPosition(twinStartFor(kMoveDirectionRight));
    _twin = twin;
}

Sprite* ComponentCycleDisplay::ownerSprite() const { return dynamic_cast<Sprite*>(_owner); }

void ComponentCycleDisplay::setName(const std::string& name) {
    Component::setName(name);
    if (_twin) _twin->setName(name);
}

void ComponentCycleDisplay::setDirection(kMoveDirection direction) {
    _direction = direction;
    if (_twin) _twin->setPosition(twinStartFor(direction));
}

Point ComponentCycleDisplay::stepFor(kMoveDirection direction) const {
    switch (direction) {
        case kMoveDirectionLeft: return Point(-_ownerSize.width, 0);
        case kMoveDirectionUp: return Point(0, _ownerSize.height);
        case kMoveDirectionDown: return Point(0, -_ownerSize.height);
        case kMoveDirectionRight:
        default: return Point(_ownerSize.width, 0);
    }
}

// Example: home (200, 50), width 100, direction right: the twin starts at (100, 50). After one
// step it stands on the home position just as the owner jumps back there, which hides the jump.
Point ComponentCycleDisplay::twinStartFor(kMoveDirection direction) const {
    return _homePosition - stepFor(direction);
}

void ComponentCycleDisplay::start() {
    Sprite* owner = ownerSprite();
    if (!owner || !_twin) return;
    if (!_firstStart) {
        resume();
        return;
    }
    const Point step = stepFor(_direction);
    const Point twinStart = twinStartFor(_direction);
    // Place sets an absolute position after every relative move, so rounding errors do not add up
    // over the rounds. Both actions take 1.5 s, which keeps the sprites one length apart.
    owner->runAction(
        Forever::create(Sequence::create(MoveBy::create(1.5f, step), Place::create(_homePosition))));
    _twin->runAction(Forever::create(Sequence::create(MoveBy::create(1.5f, step), Place::create(twinStart))));
    _firstStart = false;
}

void ComponentCycleDisplay::pause() {
    Sprite* owner = ownerSprite();
    if (!owner || !_twin) return;
    ActionManager* actions = Director::getInstance()->getActionManager();
    actions->pauseTarget(owner);
    actions->pauseTarget(_twin.get());
    _twin->setVisible(owner->isVisible());
    _twin->setScale(owner->getScaleX(), owner->getScaleY());
}

void ComponentCycleDisplay::resume() {
    Sprite* owner = ownerSprite();
    if (!owner || !_twin) return;
    ActionManager* actions = Director::getInstance()->getActionManager();
    actions->resumeTarget(owner);
    actions->resumeTarget(_twin.get());
    _twin->setVisible(true);
    _twin->setScale(owner->getScaleX(), owner->getScaleY());
}

void ComponentCycleDisplay::stop() {
    Sprite* owner = ownerSprite();
    if (!owner || !_twin) return;
    owner->stopAllActions();
    _twin->stopAllActions();
    owner->setPosition(_homePosition);
    _twin->setPosition(twinStartFor(_direction));
}
