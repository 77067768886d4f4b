/*
 * Turns taps on a picture into steps of using it up. The node may first be dragged to a point, and
 * arriving there switches the taps on; setClickCall can also be called directly. Each tap then
 * goes through onTap, which either advances the numbered series or shrinks the picture. The
 * all-zero range marks a node without a series.
 */
#include "tools/ButterNode.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"

using namespace eng;

ButterNode* ButterNode::createPicChange(const std::string& pattern, const Vec2& range) {
    // Built by hand because the series goes through initPicChange rather than init; a failed node
    // is deleted before it is handed to autorelease.
    auto* node = new ButterNode();
    if (!node->initPicChange(pattern, range)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ButterNode* ButterNode::create(const std::string& picturePath) { return createAndInit<ButterNode>(picturePath); }

ButterNode::ButterNode() = default;

ButterNode::~ButterNode() {
    // The tap callback captures this node, so it is cleared in case the component is still held
    // elsewhere.
    if (_tapComponent) _tapComponent->touchTapCall = nullptr;
}

bool ButterNode::initPicChange(const std::string& pattern, const Vec2& range) {
    if (!init(ActionHelper::formatPattern(pattern, static_cast<int>(range.x)))) return false;
    _pictureRange = range;
    _picturePattern = pattern;
    return true;
}

bool ButterNode::init(const std::string& picturePath) {
    if (!MakeBaseNode::init()) return false;
    _picture = Sprite::create(picturePath);
    addChild(_picture, kPictureZ);
    _contentNode = _picture;
    return true;
}

void ButterNode::setPourWorldPoint(const Point& worldPoint, std::function<void()> callback) {
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, true);
    if (!drag) return;
    drag->moveToTargetCall = [this, callback = std::move(callback)] {
        // arrivedCall runs before the taps are switched on, so the screen's arrival work precedes
        // the first tap.
        fireCall(arrivedCall);
        setClickCall(callback);
    };
}

void ButterNode::setClickCall(std::function<void()> callback) {
    RefPtr<ComponentTouchMove> tap = ComponentTouchMove::create();
    tap->setIsCanMove(false);
    // The taps sit on the picture, not on the node; the tap that hides it switches them off.
    if (!_picture->addComponent(tap.get())) {
        log("ButterNode: the picture already takes taps; a second tap call is not set");
        return;
    }
    tap->start();
    tap->touchTapCall = [this, callback = std::move(callback)](Touch*) { onTap(callback); };
    _tapComponent = tap;
}

void ButterNode::onTap(const std::function<void()>& callback) {
    _picture->runAction(ActionHelper::createShakeAction(5));
    if (_pictureRange == Vec2()) {
        _picture->setScale(_picture->getScale() - kShrinkPerTap);
    } else {
        // x is the number now shown. With the range (1, 3) the first two taps show pictures 2 and
        // 3; the third makes x 4, past the last number, so the picture is hidden and its taps end.
        _pictureRange.x += 1;
        if (_pictureRange.x <= _pictureRange.y) {
            _picture->setTexture(ActionHelper::formatPattern(_picturePattern, static_cast<int>(_pictureRange.x)));
        } else {
            _picture->setVisible(false);
            _tapComponent->setEnabled(false);
        }
    }
    fireCall(callback);
}
