/*
 * Drives the owner node through a cut, either as a prepared action sequence or tick by tick from
 * the scheduler. In drag mode the touch listener only moves a push position, and the tick compares
 * the knife with it and takes one zig-zag step or reports idle. Reaching the depth stops the tick
 * and the listener before the finish callback runs. When a target point is set, an inner component
 * brings the knife there first and its arrival callback calls start. The tick, the listener and
 * that callback hold a plain pointer to this object, so removal and destruction disconnect them.
 */
#include "component/makeComponent/combinedComponent/ComponentCutter.h"

#include <cmath>
#include <vector>

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Node.h"
#include "engine/node/Scheduler.h"

using namespace eng;

namespace {

const char* const kTickKey = "ComponentCutter.dragTick";

// The zig-zag of the drag cut is kept once for the whole program: a later cut continues from where
// the previous one left it.
struct ZigZag {
    // False until the first tick, which takes step and angle from the config of the component then
    // cutting. From then on the step keeps its size and only changes sign.
    bool started = false;
    float horizontalStep = 0.f;
    float strokeAngle = 0.f;
    float strokeTravel = 0.f;
};

ZigZag& zigZag() {
    static ZigZag state;
    // Checked on each call, so the hook is added again whenever the registry no longer holds it.
    if (!ResetRegistry::has("ComponentCutter.zigZag"))
        ResetRegistry::add("ComponentCutter.zigZag", [] { state = ZigZag(); });
    return state;
}

constexpr float kDegToRad = 3.14159265358979f / 180.f;

}  // namespace

ComponentCutter::_cutModeAutoConfig::_cutModeAutoConfig(float distance, float duration, int count)
    : moveDistance(distance), moveDuration(duration), moveCount(count) {}

ComponentCutter::_cutModeDragConfig::_cutModeDragConfig(float depth, float offsetAngle, float extra, float width,
                                                        float step)
    : cutDepth(depth), toolOffsetAngle(offsetAngle), extraAngle(extra), strokeWidth(width), horizontalStep(step) {
    // The bounds themselves are refused, and the negated form makes NaN fail too.
    if (!(offsetAngle > 10.f && offsetAngle < 80.f))
        assertFailed("道具偏移角度不在范围(10.0, 80.0)内!", __func__, __FILE__, __LINE__);
    if (!(extra < offsetAngle)) assertFailed("角度设置有误!", __func__, __FILE__, __LINE__);
}

ComponentCutter* ComponentCutter::create() { return createAndInit<ComponentCutter>(); }

ComponentCutter::ComponentCutter() = default;

ComponentCutter::~ComponentCutter() {
    scheduler()->unschedule(kTickKey, this);
    removeTouchEventListener();
    detachMoveToTarget();
}

bool ComponentCutter::init() { return true; }

void ComponentCutter::onRemove() {
    scheduler()->unschedule(kTickKey, this);
    removeTouchEventListener();
    detachMoveToTarget();
    Component::onRemove();
}

void ComponentCutter::start() {
    if (!_owner) return;
    _finished = false;
    if (_cutMode == kCutModeAuto)
        startAutoCut();
    else if (_cutMode == kCutModeDrag)
        startDragCut();
}

void ComponentCutter::startAutoCut() {
    const float d = _autoConfig.moveDistance;
    const float t = _autoConfig.moveDuration;
    std::vector<FiniteTimeAction*> steps;
    // Even strokes go down and odd ones up. The defaults give five strokes of 0.3 s, ending 50
    // below the start after 1.5 s; an even count ends at the starting height.
    for (int i = 0; i < _autoConfig.moveCount; ++i)
        steps.push_back(MoveBy::create(t, Point(0, i % 2 == 0 ? -d : d)));
    // The action holds a reference, so the component outlives its removal until the finish
    // callback has run.
    RefPtr<ComponentCutter> self(this);
    steps.push_back(Call::create([self] { fire(self->cutFinishCall); }));
    _owner->runAction(Sequence::create(steps));
}

void ComponentCutter::startDragCut() {
    scheduler()->schedule([this](float dt) { dragTick(dt); }, this, 1.0f / 60.0f, false, kTickKey);
    _startPosition = _owner->getPosition();
    // Knife and push position start level, so the ticks report idle until the finger has moved
    // down.
    _pushPosition = _startPosition;
    // A finished cut has unregistered the listener: each new cut registers it again.
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->onTouchBegan = [this](Touch* t, Event*) {
            return _owner && hitsBoundingBox(_owner, t->getLocation());
        };
        _listener->onTouchMoved = [this](Touch* t, Event*) { _pushPosition = _pushPosition + t->getDelta(); };
        _listener->onTouchEnded = [](Touch*, Event*) {};
        _listener->onTouchCancelled = [](Touch*, Event*) {};
        _listener->setSwallowTouches(true);
    }
    if (!_listener->isRegistered()) dispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), _owner);
}

void ComponentCutter::dragTick(float) {
    if (!_owner) return;
    ZigZag& z = zigZag();
    if (!z.started) {
        z.started = true;
        z.horizontalStep = -_dragConfig.horizontalStep;
        z.strokeAngle = 90.f - _dragConfig.toolOffsetAngle;
        z.strokeTravel = 0.f;
    }
    const Point position = _owner->getPosition();
    // Touch deltas add up in the push position, and only its height counts here: the knife moves
    // only while it is above that height.
    if (!(position.y > _pushPosition.y)) {
        fire(cutIdleCall);
        return;
    }
    const float h = z.horizontalStep;
    // Left strokes rise and right strokes fall. With the defaults, a left tick is (-0.5, +1.37) at
    // 70 degrees and a right tick (0.5, -2.84) at 80 degrees. The extra angle makes the fall
    // steeper than the rise, which is what brings the knife down.
    float v = std::fabs(h) * std::tan(z.strokeAngle * kDegToRad);
    if (h > 0.f) v = -v;
    _owner->setPosition(position + Point(h, v));

    if (_startPosition.y - _owner->getPositionY() < _dragConfig.cutDepth) {
        fire(cutStepCall);
        z.strokeTravel += std::fabs(h);
        // By default a stroke lasts 20 ticks of 0.5, and a left and right pair lowers the knife by
        // about 29.
        if (z.strokeTravel >= _dragConfig.strokeWidth) {
            z.horizontalStep = -z.horizontalStep;
            z.strokeTravel = 0.f;
            z.strokeAngle = z.horizontalStep <= 0.f ? 90.f - _dragConfig.toolOffsetAngle
                                                    : 90.f - _dragConfig.toolOffsetAngle + _dragConfig.extraAngle;
        }
    } else if (!_finished) {
        // The tick that reaches the depth fires the finish callback instead of the step callback.
        // Stopping comes first, so a finish callback may call start again without its new tick
        // being cancelled.
        _finished = true;
        scheduler()->unschedule(kTickKey, this);
        if (_listener) unregister(_listener.get());
        fire(cutFinishCall);
    }
}

void ComponentCutter::setTargetWorldPoint(const Point& worldPoint, float triggerDistance) {
    if (!_owner) return;
    // A component left from an earlier call would hold the same name and make addComponent refuse
    // the new one.
    detachMoveToTarget();
    RefPtr<ComponentTouchMoveToTarget> move = ComponentTouchMoveToTarget::create(worldPoint);
    move->setName("P26ComponentTouchMoveToTarget");
    move->setMaxDistanceForMoveToTarget(triggerDistance);
    if (!_owner->addComponent(move.get())) {
        log("ComponentCutter: the knife already holds a component named \"%s\"; it cannot be brought to its cut",
            move->getName().c_str());
        return;
    }
    _moveToTarget = move;
    move->start();
    move->moveToTargetCall = [this] {
        fire(reachTargetCall);
        start();
    };
}

void ComponentCutter::removeTouchEventListener() {
    if (_listener) unregister(_listener.get());
}

void ComponentCutter::detachMoveToTarget() {
    RefPtr<ComponentTouchMoveToTarget> move = std::move(_moveToTarget);
    if (!move) return;
    // A glide already running keeps the inner component alive, so its callback must be cleared or
    // it could call into a cutter that is gone.
    move->moveToTargetCall = nullptr;
    if (Node* owner = move->getOwner()) owner->removeComponent(move.get());
}
