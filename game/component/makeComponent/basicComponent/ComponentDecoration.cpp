/*
 * Builds an editing frame around the owner and turns touches into moving, scaling, rotating or
 * removing it. The three sprite setters must run before start(), which hangs the frame under the
 * owner and the buttons under the frame, then starts the idle timer and the touch listener.
 * onTouchBegan() records in _zooming and _moving what the touch will do; a claimed touch with both
 * false is a press on the delete button. Touches reset _idleTicks, which the timer counts up to
 * hide the frame.
 */
#include "component/makeComponent/basicComponent/ComponentDecoration.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {
const char* const kIdleKey = "ComponentDecoration.hideFrameTimer";
const Color3B kPressed(166, 166, 166);
const Color3B kReleased(255, 255, 255);
}  // namespace

ComponentDecoration* ComponentDecoration::create() { return createAndInit<ComponentDecoration>(); }

ComponentDecoration::ComponentDecoration() = default;

ComponentDecoration::~ComponentDecoration() {
    for (RefPtr<Sprite>* slot : {&_frame, &_zoomButton, &_deleteButton})
        if (*slot && (*slot)->getParent()) (*slot)->removeFromParent();
    // The scheduled function holds a bare this, so it must not outlive the object.
    scheduler()->unschedule(kIdleKey, this);
    removeTouchEventListener();
}

bool ComponentDecoration::init() {
    const Size win = Director::getInstance()->getWinSize();
    _moveArea = Rect(0, 0, win.width, win.height);
    return true;
}

// The new sprite gets no parent here, so after a later change of texture start() has to run again
// to attach and place it.
void ComponentDecoration::replaceSprite(RefPtr<Sprite>& slot, const std::string& path) {
    if (slot && slot->getParent()) slot->removeFromParent();
    slot = Sprite::create(path);
}

void ComponentDecoration::setFrame(const std::string& path) { replaceSprite(_frame, path); }

void ComponentDecoration::setZoomButtonTexture(const std::string& path) { replaceSprite(_zoomButton, path); }

void ComponentDecoration::setDeleteButtonTexture(const std::string& path) { replaceSprite(_deleteButton, path); }

void ComponentDecoration::start() {
    if (!_owner) {
        assertFailed("* ComponentEat: 请将组件添加到一个节点上! *", __func__, __FILE__, __LINE__);
        return;
    }
    if (!_frame || !_zoomButton || !_deleteButton) {
        assertFailed("* ComponentEat: 请先设置ui! *", __func__, __FILE__, __LINE__);
        return;
    }
    const Size owner = _owner->getContentSize();
    const Size frame = _frame->getContentSize();
    // A zero side gives ratio 0 instead of a division by zero. The larger ratio makes the frame
    // cover both sides, and 0.4 adds a rim: owner 200 x 100 and frame 100 x 100 give max(2, 1) +
    // 0.4 = 2.4, a frame of 240 x 240.
    const float sx = frame.width > 0.f ? owner.width / frame.width : 0.f;
    const float sy = frame.height > 0.f ? owner.height / frame.height : 0.f;
    const float scale = std::max(sx, sy) + 0.4f;
    _frame->setScale(scale);
    const Point centre(owner.width / 2, owner.height / 2);
    _frame->setPosition(centre);
    if (_frame->getParent() != _owner) {
        if (_frame->getParent()) _frame->removeFromParent();
        _owner->addChild(_frame.get());
    }
    // Half the diagonal of the scaled frame, the touch distance that stands for scale 1 in
    // onTouchMoved(); about 170 for 240 x 240.
    _frameRadius = Point(frame.width * scale / 2, frame.height * scale / 2).length();

    _zoomButton->setPosition(Point(frame.width, 0));
    _deleteButton->setPosition(Point(0, frame.height));
    for (Sprite* button : {_zoomButton.get(), _deleteButton.get()})
        if (button->getParent() != _frame.get()) {
            if (button->getParent()) button->removeFromParent();
            _frame->addChild(button);
        }
    setFrameVisible(true);

    scheduler()->schedule([this](float dt) { hideFrameTimer(dt); }, this, 1.0f, false, kIdleKey);

    // A repeated start() keeps the existing listener; after removeTouchEventListener() it makes a
    // new one.
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        _listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
        _listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
        _listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
        _listener->setSwallowTouches(true);
        dispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), _owner);
    }
}

void ComponentDecoration::setFrameVisible(bool visible) {
    if (_frame) _frame->setVisible(visible);
    _frameHidden = !visible;
    if (!visible) _idleTicks = 0;
}

void ComponentDecoration::removeTouchEventListener() {
    if (!_listener) return;
    detachTouchListener(_listener.get());
    _listener.reset();
}

void ComponentDecoration::hideFrameTimer(float) {
    if (_frameHidden) return;
    ++_idleTicks;
    // Hides on the second tick: a touch at 0.3 s zeroes the count, the ticks at 1 s and 2 s raise
    // it to 2, and the frame goes 1.7 s after the touch.
    if (_idleTicks % 2 == 0 && _frame && _frame->isVisible()) setFrameVisible(false);
}

bool ComponentDecoration::insideOwnBox(const Node* node, const Point& world) {
    if (!node) return false;
    return Rect(Point(), node->getStoredContentSize()).containsPoint(node->convertToNodeSpace(world));
}

bool ComponentDecoration::onTouchBegan(Touch* touch) {
    if (!isEnabled() || !_owner) return false;
    _idleTicks = 0;
    const Point at = touch->getLocation();
    if (_frameHidden) {
        if (!insideOwnBox(_owner, at)) return false;
        setFrameVisible(true);
        fire(selectCall);
        _moving = true;
        return true;
    }
    // The buttons sit on the frame's corners and overlap its box, so they are tested before the
    // frame; otherwise a press there would start a move.
    if (insideOwnBox(_zoomButton.get(), at)) {
        _zooming = true;
        _zoomButton->setColor(kPressed);
        _startRotation = _owner->getRotation();
        return true;
    }
    if (insideOwnBox(_deleteButton.get(), at)) {
        _deleteButton->setColor(kPressed);
        return true;
    }
    if (insideOwnBox(_frame.get(), at)) {
        _moving = true;
        return true;
    }
    setFrameVisible(false);
    return false;
}

void ComponentDecoration::onTouchMoved(Touch* touch) {
    _idleTicks = 0;
    if (_frameHidden || !_owner) return;
    const Point anchor = worldAnchor(_owner);
    if (_zooming) {
        if (_frameRadius > 0.f) {
            // With a radius of 170, a touch 255 from the anchor gives 1.5, and one at 50 gives
            // 0.29, raised to 0.5.
            const float scale = std::clamp(touch->getLocation().distance(anchor) / _frameRadius, 0.5f, 1.5f);
            _owner->setScale(scale);
        }
        const Point from = touch->getStartLocation() - anchor;
        const Point to = touch->getLocation() - anchor;
        // Cross and dot product give the signed angle in degrees from the start direction to the
        // current one: (1, 0) to (0, 1) is 90. It is applied to _startRotation, not to the current
        // rotation, so moves do not add up twice.
        const float angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * 57.29578f;
        _owner->setRotation(_startRotation - angle);
    } else if (_moving) {
        const Point delta = touch->getDelta();
        // A step that would take the anchor out of the area is dropped whole, not shortened to the
        // edge.
        if (_moveArea.containsPoint(anchor + delta)) _owner->setPosition(_owner->getPosition() + delta);
    } else if (_deleteButton) {
        _deleteButton->setColor(insideOwnBox(_deleteButton.get(), touch->getLocation()) ? kPressed : kReleased);
    }
}

void ComponentDecoration::onTouchEnded(Touch* touch) {
    _idleTicks = 0;
    if (_zoomButton) _zoomButton->setColor(kReleased);
    _zooming = false;
    _moving = false;
    if (_owner && _deleteButton && insideOwnBox(_deleteButton.get(), touch->getLocation())) {
        fire(deleteCall);
        // deleteCall may already have detached this component, so _owner is tested again.
        if (_owner) _owner->removeFromParent();
    }
}

void ComponentDecoration::onTouchCancelled(Touch*) {
    _idleTicks = 0;
    if (_zoomButton) _zoomButton->setColor(kReleased);
    _zooming = false;
    _moving = false;
}
