/*
 * Builds a shaker out of one picture and plays its pouring routine once a drag has brought it to a
 * target point. The picture doubles as the content node and as the parent of added content.
 * setPourWorldPoint must be called to arm the drag; the arrival then starts shake, which runs on
 * the node itself as a single sequence.
 */
#include "tools/SaltNode.h"

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"

using namespace eng;

SaltNode* SaltNode::create(const std::string& picturePath) { return createAndInit<SaltNode>(picturePath); }

SaltNode::SaltNode() = default;
SaltNode::~SaltNode() = default;

bool SaltNode::init(const std::string& picturePath) {
    if (!MakeBaseNode::init()) return false;
    _picture = Sprite::create(picturePath);
    addChild(_picture, kPictureZ);
    _contentNode = _picture;
    return true;
}

void SaltNode::addContent(Node* node) { _picture->addChild(node); }

void SaltNode::setPourWorldPoint(const Point& worldPoint, std::function<void()> startCallback,
                                 std::function<void()> doneCallback) {
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, true);
    // With no drag component both callbacks are dropped and neither will run.
    if (!drag) return;
    drag->moveToTargetCall = [this, startCallback = std::move(startCallback),
                              doneCallback = std::move(doneCallback)] { shake(startCallback, doneCallback); };
}

// 0.5 s tipping over (with a 0.3 s dip), six shakes of 0.6 s, 0.3 s of rest, 0.5 s righting, 0.3 s
// home: 5.2 s from the arrival to the done callback.
void SaltNode::shake(std::function<void()> startCallback, std::function<void()> doneCallback) {
    // Up 30 and down 30 cancel out, so the six repeats do not drift.
    auto* shakeOnce = Sequence::create(EaseSineOut::create(MoveBy::create(0.3f, Point(0, 30))),
                                       EaseSineIn::create(MoveBy::create(0.3f, Point(0, -30))));
    // The 50-point dip has no opposite move of its own; the closing MoveTo to _originPosition
    // takes it back. The turn is undone by the opposite angle.
    runAction(Sequence::create(
        Together::create(RotateBy::create(0.5f, kTipAngle), EaseSineIn::create(MoveBy::create(0.3f, Point(0, -50)))),
        Call::create([startCallback = std::move(startCallback)] { fireCall(startCallback); }),
        Repeat::create(shakeOnce, kShakes), Delay::create(0.3f), RotateBy::create(0.5f, -kTipAngle),
        MoveTo::create(0.3f, _originPosition),
        Call::create([doneCallback = std::move(doneCallback)] { fireCall(doneCallback); })));
}
