/*
 * Takes the egg through two stages: a drag to the target, then a single touch that runs the
 * callback. setPourWorldPoint installs the drag, its arrival queues onArrived, and onArrived
 * pauses the drag and adds a second touch component that cannot move the egg. tapCall is only
 * stored here, not called.
 */
#include "tools/EggNode.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace eng;

EggNode* EggNode::create(const std::string& picturePath) { return createAndInit<EggNode>(picturePath); }

EggNode::EggNode() = default;

EggNode::~EggNode() {
    // The component is reference-counted and may outlive the egg, which its callback points to.
    if (_touchComponent) _touchComponent->touchEndedCall = nullptr;
}

bool EggNode::init(const std::string& picturePath) {
    if (!MakeBaseNode::init()) return false;
    _picture = Sprite::create(picturePath);
    addChild(_picture, kPictureZ);
    _contentNode = _picture;
    return true;
}

void EggNode::setPourWorldPoint(const Point& worldPoint, std::function<void()> callback) {
    tapCall = callback;
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, true, kDragName);
    if (!drag) return;
    drag->moveToTargetCall = [this, callback = std::move(callback)] {
        fireCall(arrivedCall);
        // The egg starts listening at its next action step, once the arrival has returned.
        runAction(Call::create([this, callback] { onArrived(callback); }));
    };
}

void EggNode::onArrived(std::function<void()> callback) {
    if (auto* drag = dynamic_cast<ComponentTouchMoveToTarget*>(getComponent(kDragName))) drag->pause();
    RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
    touch->setIsCanMove(false);
    touch->setName(kTouchName);
    // The touch component is switched off after use but not removed, so a second arrival on the
    // same egg is refused here and _touchComponent keeps the first one.
    if (!addComponent(touch.get())) {
        log("EggNode: the egg already holds a component named \"%s\"; it cannot be cracked", kTouchName);
        return;
    }
    _touchComponent = touch;
    touch->touchEndedCall = [this, callback = std::move(callback)](Touch*) {
        log("====1");
        // Off before the callback: the egg cracks once.
        _touchComponent->setEnabled(false);
        fireCall(callback);
        log("====2");
    };
}
