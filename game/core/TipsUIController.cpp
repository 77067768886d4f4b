/*
 * Shows the animated hint sprites and keeps a table with one node per hint kind. The show methods
 * build their sprite through addTipSprite, start an endless action where the hint moves, and store
 * the node under its kind, so that the matching remove call finds it later. Kinds are shared: both
 * slides and the press use one entry, the tilt and down arrows another, the two stir arrows a
 * third. A null parent ends a show call before the table gets a new entry.
 */
#include "core/TipsUIController.h"

#include <climits>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"

using namespace eng;

namespace {
// The largest int, so no sibling of the hint can have a higher z-order.
constexpr int kTopZOrder = INT_MAX;
constexpr int kClickZOrder = 999;
constexpr int kMoveZOrder = 99;
}  // namespace

Sprite* TipsUIController::addTipSprite(Node* node, const std::string& picture, const Point& position, int zOrder) {
    if (!node) {
        assertFailed("tip parent must not be nil!", __func__, __FILE__, __LINE__);
        return nullptr;
    }
    Sprite* sprite = Sprite::create(_tipsPath + picture);
    sprite->setPosition(position);
    node->addChild(sprite, zOrder);
    return sprite;
}

Node* TipsUIController::showClickTip(Node* node, const Point& position) {
    // Runs before the parent is tested, so a call with a null node still takes the earlier tap
    // hint away.
    removeTipNode(kTipClick);
    Sprite* tip = addTipSprite(node, "finger1.png", position, kClickZOrder);
    if (!tip) return nullptr;
    tip->runAction(Forever::create(ActionHelper::createAnimate(_tipsPath + "finger2_%d.png", 0, 1, 0.2f, false)));
    _tipNodes.insert(kTipClick, tip);
    return tip;
}

Node* TipsUIController::showMoveTip(Node* node, const Point& from, const Point& to) {
    Sprite* tip = addTipSprite(node, "finger2_0.png", from, kMoveZOrder);
    if (!tip) return nullptr;
    // One round lasts 1.0 s: 0.5 s sliding and 0.5 s resting at the end point. It finishes hidden
    // and back at the start, which is why the next round has to begin with Show.
    tip->runAction(Forever::create(Sequence::create(Show::create(), MoveTo::create(0.5f, to), Delay::create(0.5f),
                                                    Place::create(from), Hide::create())));
    _tipNodes.insert(kTipMove, tip);
    return tip;
}

Node* TipsUIController::showMoveTipBezel(Node* node, const Point& from, const Point& to) {
    Sprite* tip = addTipSprite(node, "finger2_0.png", from, kMoveZOrder);
    if (!tip) return nullptr;
    // Unlike in showMoveTip, the finger hides before it jumps back and stays hidden for the 1.2 s
    // delay, which leaves a pause between rounds.
    tip->runAction(Forever::create(
        Sequence::create(Show::create(), ActionHelper::moveToPostionByBezier(from, to, 1.2f, Point(200, 250)),
                         Hide::create(), Place::create(from), Delay::create(1.2f))));
    _tipNodes.insert(kTipMove, tip);
    return tip;
}

Node* TipsUIController::showPressTip(Node* node, const Point& from, const Point& to) {
    Sprite* tip = addTipSprite(node, "finger1.png", from, kMoveZOrder);
    if (!tip) return nullptr;
    tip->setRotation(-100.f);
    // Moving and shrinking to 0.75 run side by side for 0.4 s. Place and the zero-length ScaleTo
    // then undo both; without them the second round would start at the end point, already small.
    tip->runAction(Forever::create(
        Sequence::create(Together::create(MoveTo::create(0.4f, to), ScaleTo::create(0.4f, 0.75f)), Delay::create(0.3f),
                         Place::create(from), ScaleTo::create(0.f, 1.f))));
    _tipNodes.insert(kTipMove, tip);
    return tip;
}

Node* TipsUIController::showAccelerateTip(Node* node, const Point& position, bool mirrored) {
    removeTipNode(kTipAccelerate);
    Sprite* tip = addTipSprite(node, "arrows1.png", position, kTopZOrder);
    if (!tip) return nullptr;
    tip->setFlippedX(mirrored);
    tip->runAction(mirrored ? ActionHelper::createRotatePromptRight() : ActionHelper::createRotatePromptLeft());
    _tipNodes.insert(kTipAccelerate, tip);
    return tip;
}

Node* TipsUIController::showDownTip(Node* node, const Point& position) {
    removeTipNode(kTipAccelerate);
    Sprite* tip = addTipSprite(node, "down.png", position, kTopZOrder);
    if (!tip) return nullptr;
    // MoveBy is relative, so Place has to restore the start: from y 300 the arrow drops to 240 and
    // returns. Without Place it would sink 60 further with each round.
    tip->runAction(Forever::create(
        Sequence::create(MoveBy::create(0.2f, Point(0, -60)), Delay::create(0.4f), Place::create(position))));
    _tipNodes.insert(kTipAccelerate, tip);
    return tip;
}

Node* TipsUIController::showMixTip90Degree(Node* node, const Point& position) {
    if (!FileUtils::getInstance()->isFileExist(_tipsPath + "arrows2.png")) return nullptr;
    Sprite* tip = addTipSprite(node, "arrows2.png", position, kTopZOrder);
    if (!tip) return nullptr;
    // A whole turn per round, so the repeat shows no jump.
    tip->runAction(Forever::create(RotateBy::create(1.2f, 360.f)));
    _tipNodes.insert(kTipRotate, tip);
    return tip;
}

Node* TipsUIController::showMixTip45Degree(Node* node, const Point& position) {
    Sprite* tip = addTipSprite(node, "rotate.png", position, kTopZOrder);
    if (!tip) return nullptr;
    _tipNodes.insert(kTipRotate, tip);
    return tip;
}

void TipsUIController::removeTipNode(int32_t kind) {
    Node* tip = _tipNodes.at(kind);
    if (!tip) return;
    // The node leaves its parent first and the table second, so the pointer is not used once its
    // entry is gone.
    tip->removeFromParent();
    _tipNodes.erase(kind);
}

void TipsUIController::removeAllTips() {
    // A hint may have lost its parent by another path while the table still remembers it; such an
    // entry is just forgotten.
    for (const auto& entry : _tipNodes)
        if (entry.second->getParent()) entry.second->removeFromParent();
    _tipNodes.clear();
}
