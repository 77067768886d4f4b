/*
 * Paints region by region, using a mask held twice: as an image whose pixels are read, and as a
 * hidden sprite that turns world points into mask coordinates. A touch reads the mask colour under
 * the finger or the tool's origin and hands it to the painting node, and later moves add strokes
 * until the touch ends. The listener exists only between start() and stop() or removal from the
 * owner. Mask, brush, tool and pattern can be set separately.
 */
#include "component/makeComponent/basicComponent/ComponentScribblePattern.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "framework/ScribbleNode.h"
#include "framework/ScribbleUtil.h"

using namespace eng;

namespace {

constexpr int kPaintZOrder = 2;
constexpr int kToolZOrder = 20;
constexpr float kToolEdgeInset = 60.f;

}  // namespace

ComponentScribblePattern* ComponentScribblePattern::create(const std::string& maskPath) {
    auto* component = new ComponentScribblePattern();
    component->init(maskPath);
    component->autorelease();
    return component;
}

ComponentScribblePattern::~ComponentScribblePattern() {
    removeTouchListener();
    // The tool hangs under a parent chosen by the caller, which would otherwise keep it on screen.
    if (_tool && _tool->getParent()) _tool->removeFromParent();
}

bool ComponentScribblePattern::init(const std::string& maskPath) {
    if (!Component::init()) return false;
    loadMask(maskPath);
    _maskSprite = Sprite::create(maskPath);
    // Hidden, because it serves only to convert coordinates.
    _maskSprite->setVisible(false);
    // The painting node takes the size of the mask image.
    _scribbleNode = ScribblePatternNode::create(
        Size(static_cast<float>(_maskImage.getWidth()), static_cast<float>(_maskImage.getHeight())));
    if (_scribbleNode && !_maskImage.isEmpty()) _scribbleNode->setPattern(maskPath);
    return true;
}

// Any failure leaves an empty image rather than the previous mask, and onTouchBegan() refuses
// touches on an empty one.
void ComponentScribblePattern::loadMask(const std::string& path) {
    _maskImage = Image();
    if (_maskImage.loadQuiet(path) != Image::LoadResult::Ok || _maskImage.isEmpty()) {
        _maskImage = Image();
        assertFailed("* ComponentScribblePattern: mask创建失败! *", __func__, __FILE__, __LINE__);
    }
}

void ComponentScribblePattern::onAdd() {
    ComponentBase::onAdd();
    if (_scribbleNode && !_scribbleNode->getParent()) _owner->addChild(_scribbleNode.get(), kPaintZOrder);
    if (_maskSprite && !_maskSprite->getParent()) _owner->addChild(_maskSprite.get(), kPaintZOrder);
}

void ComponentScribblePattern::onRemove() {
    // The listener's callbacks point at this component; they must not outlive its place on the owner.
    removeTouchListener();
    _isColorPicked = _isPainting = false;
    ComponentBase::onRemove();
}

void ComponentScribblePattern::setMask(const std::string& path) {
    loadMask(path);
    if (_maskSprite && _maskSprite->getParent()) _maskSprite->removeFromParent();
    _maskSprite = Sprite::create(path);
    _maskSprite->setVisible(false);
    // Without an owner the new sprite waits for onAdd() to attach it.
    if (_owner) _owner->addChild(_maskSprite.get(), kPaintZOrder);
    if (_scribbleNode && !_maskImage.isEmpty()) _scribbleNode->setPattern(path);
}

void ComponentScribblePattern::setBrush(const std::string& path) {
    if (_scribbleNode) _scribbleNode->useBrush(path, ScribbleNode::kBrushTarget, 1.0f);
}

void ComponentScribblePattern::setScribbleTool(const std::string& path, const Point& position, Node* parent) {
    // With a tool in place, position and parent are ignored, so a null parent matters only on the
    // first call.
    if (_tool) {
        _tool->setPicture(path);
        return;
    }
    if (!parent) {
        assertFailed("* ComponentScribblePattern: tool parent is null *", __func__, __FILE__, __LINE__);
        return;
    }
    _tool = Sprite::create(path);
    _tool->setPosition(position);
    parent->addChild(_tool.get(), kToolZOrder);
}

void ComponentScribblePattern::showScribbleTool(const Point& position) {
    if (_tool) _tool->runAction(MoveTo::create(1.0f, position));
}

void ComponentScribblePattern::setPattern(Sprite* sprite) {
    if (!sprite) {
        assertFailed("* ComponentScribblePattern: pattern不能为空 *", __func__, __FILE__, __LINE__);
        return;
    }
    if (_scribbleNode) _scribbleNode->useTarget(sprite);
}

// Null while there is no painting node or it has no canvas.
Sprite* ComponentScribblePattern::getSprite() const {
    return _scribbleNode && _scribbleNode->getCanvas() ? _scribbleNode->getCanvas()->getSprite() : nullptr;
}

void ComponentScribblePattern::start() {
    ComponentBase::start();
    // A listener already in place makes a second start() harmless, so touches are not handled
    // twice.
    if (_touchListener || !_owner) return;
    _touchListener = EventListenerTouchOneByOne::create();
    // Touches claimed here still reach other listeners.
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _touchListener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _touchListener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
    dispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), _owner);
}

void ComponentScribblePattern::stop() {
    removeTouchListener();
    ComponentBase::stop();
}

void ComponentScribblePattern::removeTouchListener() {
    unregister(_touchListener.get());
    // Cleared so that a later start() builds a new listener.
    _touchListener = nullptr;
}

Color4B ComponentScribblePattern::maskColorAt(const Point& world) const {
    // Without a mask the answer is fully transparent, which pickColor() refuses.
    if (!_maskSprite || _maskImage.isEmpty()) return Color4B(0, 0, 0, 0);
    return ScribbleUtil::getInstance()->getColor(_maskImage, _maskSprite->convertToNodeSpace(world));
}

// Needs a tool; the callers check for one first.
Point ComponentScribblePattern::toolTipWorld() const { return _tool->convertToWorldSpace(Point(0.f, 0.f)); }

// A refused colour leaves both flags as they were. Channels go from 0-255 to 0-1, so 51 becomes
// 0.2.
bool ComponentScribblePattern::pickColor(const Color4B& color) {
    if (color.a == 0 || !_scribbleNode) return false;
    _isColorPicked = _isPainting = true;
    _scribbleNode->setPatternColor(color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f);
    return true;
}

bool ComponentScribblePattern::onTouchBegan(Touch* touch) {
    if (!isEnabled() || _maskImage.isEmpty() || !_scribbleNode) return false;
    const Point location = touch->getLocation();
    if (_tool) {
        // The finger's place inside the tool, kept for the whole touch. For an unscaled, unrotated
        // tool with its origin at (100, 200) and a finger at (130, 260) it is (30, 60), and
        // location minus offset gives the origin back as the point to paint.
        _toolOffset = _tool->convertToNodeSpace(location);
        const Size size = _tool->getContentSize();
        if (!Rect(0.f, 0.f, size.width, size.height).containsPoint(_toolOffset)) return false;
        if (pickColor(maskColorAt(toolTipWorld()))) {
            _scribbleNode->paint(location - _toolOffset);
            fire(scribbleBeganCall, touch);
        }
        // Claimed either way: a tool put down on a transparent part can still be dragged onto the picture.
        return true;
    }
    // Without a tool, a touch on a transparent part is not claimed, so no moves follow.
    if (!pickColor(maskColorAt(location))) return false;
    _scribbleNode->paint(location);
    fire(scribbleBeganCall, touch);
    return true;
}

void ComponentScribblePattern::onTouchMoved(Touch* touch) {
    if (!_scribbleNode) return;
    const Point location = touch->getLocation();
    const Point previous = touch->getPreviousLocation();
    if (_tool) {
        // A tool put down on a transparent part takes the first colour its origin meets. Once
        // picked, the colour stays until the touch ends, even when the tool crosses into another
        // region.
        if (!_isColorPicked) pickColor(maskColorAt(toolTipWorld()));
        Size area = Director::getInstance()->getWinSize();
        if (Scene* scene = Director::getInstance()->getRunningScene()) area = scene->getContentSize();
        // The tool follows only while the finger is at least 60 points inside each edge: in an
        // area 1024 wide, for x from 60 to 964.
        if (location.x >= kToolEdgeInset && location.x <= area.width - kToolEdgeInset &&
            location.y >= kToolEdgeInset && location.y <= area.height - kToolEdgeInset)
            _tool->setPosition(_tool->getPosition() + (location - previous));
    }
    // Dragging a tool that has no colour yet moves it without painting or calling back.
    if (!_isPainting) return;
    if (_tool)
        _scribbleNode->paint(location - _toolOffset, previous - _toolOffset);
    else
        _scribbleNode->paint(location, previous);
    fire(scribbleMovedCall, touch);
}

void ComponentScribblePattern::onTouchEnded(Touch* touch, bool cancelled) {
    // Cleared before the callback, so the next touch must pick its own colour.
    _isColorPicked = _isPainting = false;
    fire(cancelled ? scribbleCancelledCall : scribbleEndedCall, touch);
}
