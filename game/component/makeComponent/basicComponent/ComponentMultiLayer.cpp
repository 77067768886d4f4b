/*
 * Stacks pictures inside a masked clipping node. onAdd() hangs the clipping node under the owner,
 * and appendLayer() then places a sprite just below the current level and raises it by the given
 * height, at once or with an action. While an action runs, _busy turns further layers away, so the
 * caller has to wait for the callback before adding the next one.
 */
#include "component/makeComponent/basicComponent/ComponentMultiLayer.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"

using namespace eng;

ComponentMultiLayer* ComponentMultiLayer::create(Sprite* mask) { return createAndInit<ComponentMultiLayer>(mask); }

ComponentMultiLayer::ComponentMultiLayer() = default;

// Removing the clipping node (with cleanup) also stops a rise that would call back into this.
ComponentMultiLayer::~ComponentMultiLayer() {
    // The member reference may keep the clipping node alive without a parent, so its actions are
    // then stopped by a direct cleanup.
    if (!_clipping) return;
    if (_clipping->getParent())
        _clipping->removeFromParent();
    else
        _clipping->cleanup();
}

bool ComponentMultiLayer::init(Sprite* mask) {
    if (!mask) assertFailed("* ComponentMultiLayer: 遮罩不能为空! *", __func__, __FILE__, __LINE__);
    _mask = mask;
    if (!_clipping) _clipping = ClippingNode::create();
    return true;
}

void ComponentMultiLayer::onAdd() {
    Component::onAdd();
    // The stencil is set only on the first attachment; a clipping node that has a parent is left
    // alone.
    if (_owner && !_clipping->getParent()) {
        _owner->addChild(_clipping.get());
        _clipping->setStencil(_mask.get());
        _clipping->setAlphaThreshold(0.9f);
    }
}

void ComponentMultiLayer::setClippingZorder(int z) { _clipping->setLocalZOrder(z); }

void ComponentMultiLayer::setPosition(const Point& position) { _clipping->setPosition(position); }

void ComponentMultiLayer::appendLayer(Sprite* sprite, int zOrder, float height, std::function<void()> callback,
                                      const Point& offset) {
    // A refused layer does not run its callback.
    if (!_owner || _busy) return;
    if (!sprite) {
        log("ComponentMultiLayer: appendLayer without a sprite is ignored");
        return;
    }
    const float spriteHeight = sprite->getContentSize().height * std::fabs(sprite->getScaleY());
    if (height > spriteHeight)
        assertFailed("* ComponentMultiLayer: 设置高度大于了精灵高度 *", __func__, __FILE__, __LINE__);
    const float maskHeight = _mask ? _mask->getContentSize().height : 0.f;

    // The old parent may hold the sprite's last reference.
    RefPtr<Sprite> keep(sprite);
    // Heights count from the mask's bottom edge, with mask and sprite placed by their centres.
    // With a mask 200 high, a sprite 100 high, level 0 and height 40, the sprite starts at y -150
    // with its top on the mask's bottom edge at -100, and ends at -110 with its top at -60.
    sprite->setPosition(Point(0, _fillLevel - maskHeight / 2 - spriteHeight / 2) + offset);
    if (sprite->getParent()) sprite->removeFromParent();
    _clipping->addChild(sprite, zOrder);
    _fillLevel += height;
    const Point end = Point(0, _fillLevel - maskHeight / 2 - spriteHeight / 2) + offset;

    if (_enableAnimation && _animationSpeed > 0.f) {
        _busy = true;
        // The time follows from the height: 40 points at the default speed of 50 take 0.8 s. _busy
        // is cleared before the callback, so the callback can append the next layer.
        sprite->runAction(Sequence::create(MoveTo::create(height / _animationSpeed, end), Call::create([this, callback] {
                                               _busy = false;
                                               fire(callback);
                                           })));
    } else {
        sprite->setPosition(end);
        fire(callback);
    }
}
