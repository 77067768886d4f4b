/*
 * Takes a dropper bottle through its stages, each started by the end of the one before. Reaching
 * the target runs tipOver, which tilts the bottle and attaches a tap detector; each tap then runs
 * drop, which counts down and, at zero, detaches the detector and turns the bottle upright. The
 * count and the callbacks should be in place before the drag ends, and backToOriginal is left to
 * the caller.
 */
#include "tools/TapDropNode.h"

#include <utility>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace eng;

TapDropNode* TapDropNode::create(const std::string& picture) { return createAndInit<TapDropNode>(picture); }

TapDropNode::TapDropNode() = default;

TapDropNode::~TapDropNode() = default;

bool TapDropNode::init(const std::string& picture) {
    if (!MakeBaseNode::init()) return false;
    _dropperSprite = Sprite::create(picture);
    addChild(_dropperSprite, 1);
    _contentNode = _dropperSprite;
    return true;
}

void TapDropNode::setPourWorldPoint(const Point& worldPoint) {
    // When no drag component comes back, none of the callbacks is attached and the bottle stays as
    // it is.
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, false);
    if (!drag) return;
    drag->touchBeganCall = [this](Touch*) {
        if (dropperTouchCall) {
            auto call = dropperTouchCall;
            call();
        }
        scaleForTouchBegan();
    };
    drag->touchEndedCall = [this](Touch*) { scaleForTouchEnded(); };
    drag->moveToTargetCall = [this] { tipOver(); };
}

void TapDropNode::tipOver() {
    runAction(Sequence::create(RotateTo::create(0.35f, kTippedDegree), Call::create([this] {
                                   // The local reference holds the detector until the bottle has
                                   // taken it, and frees it if addComponent refuses. In that case
                                   // dropReadyCall isn't called either.
                                   RefPtr<ComponentTouchMove> tap = ComponentTouchMove::create();
                                   tap->setIsCanMove(false);
                                   tap->touchTapCall = [this](Touch*) { drop(); };
                                   if (!addComponent(tap.get())) {
                                       log("TapDropNode: the bottle already holds a component named \"%s\"; "
                                           "it takes no taps",
                                           tap->getName().c_str());
                                       return;
                                   }
                                   // Set before dropReadyCall, so that its handler already gets
                                   // the detector from getTapComponent.
                                   _tapTouch = tap.get();
                                   tap->start();
                                   if (dropReadyCall) {
                                       auto call = dropReadyCall;
                                       call();
                                   }
                               })));
}

void TapDropNode::drop() {
    // The count goes down before dropCall, so the handler sees the drops left: a start of 3 gives
    // 2, 1 and 0, and the third tap ends the pouring. A start of 0 or less ends at the first tap.
    // As the test comes after the call, a handler that raises the count keeps the taps going.
    --_dropStartedCount;
    if (dropCall) {
        auto call = dropCall;
        call();
    }
    if (_dropStartedCount > 0 || !_tapTouch) return;
    // Detached inside its own tap callback: it stays alive until the callback returns.
    removeComponent(_tapTouch);
    _tapTouch = nullptr;
    // dropFinishCall comes 1.4 s after the last tap: a wait of 1.2 s and a turn of 0.2 s.
    runAction(Sequence::create(Delay::create(1.2f), RotateTo::create(0.2f, 0.f), Call::create([this] {
                                   if (dropFinishCall) {
                                       auto call = dropFinishCall;
                                       call();
                                   }
                               })));
}

// The turn and the move run one after the other, so `done` comes after 0.8 s, even if the bottle
// is already upright. An empty `done` is allowed.
void TapDropNode::backToOriginal(std::function<void()> done) {
    runAction(Sequence::create(RotateTo::create(0.5f, 0.f), MoveTo::create(0.3f, _originPosition),
                               Call::create([done = std::move(done)] {
                                   if (done) done();
                               })));
}
