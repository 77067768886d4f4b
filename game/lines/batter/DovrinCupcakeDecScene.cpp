/*
 * Takes one cupcake through two phases: painting it with a picked cream, then dragging toppings
 * onto it from two plates. In the first phase a pick runs through onCreamPicked, onCreamBagLanded,
 * paint, release and creamDone, and can be repeated until Next leads to showOtherDec. That method
 * sets _toppingPhase, which makes cream callbacks still under way return early. In the second
 * phase every landed piece lowers _stepPartsLeft, and the one that brings it to zero calls finish,
 * which opens the second decorating scene.
 */
#include "lines/batter/DovrinCupcakeDecScene.h"

#include <climits>
#include <string>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/RegistHelp.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/batter/DovrinCupcakeDec2Scene.h"
#include "lines/batter/DovrinCupcakeNode.h"
#include "tools/BowlNode.h"
#include "tools/MakeNodeManager.h"

using namespace eng;

namespace {

RegistHelp s_regist("DovrinCupcakeDecScene", [] { return DovrinCupcakeDecScene::create(); });

constexpr float kFlySeconds = 0.8f;
constexpr float kBagExitSeconds = 0.5f;
const Point kBagAnchor(0.03f, 0.03f);  // the nozzle, at the bag's lower-left corner

// Turns a point of the design layout into a screen position, with both axes measured by the
// kBorderDesign rule.
Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

std::string withNumber(const char* pattern, int n) { return ActionHelper::formatPattern(pattern, n); }

}  // namespace

Scene* DovrinCupcakeDecScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeDecScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeDecScene* DovrinCupcakeDecScene::create() { return createAndInit<DovrinCupcakeDecScene>(); }

DovrinCupcakeDecScene::~DovrinCupcakeDecScene() = default;

bool DovrinCupcakeDecScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    _cupcake = DovrinCupcakeNode::create();
    if (!_cupcake) return false;
    addChild(_cupcake, kCupcakeZ);
    ActionHelper::moveInToSceneBounce(_cupcake, design(320.f, 380.f), kActionDirectionLeft, nullptr, kFlySeconds);
    showToppingDec();
    return true;
}

// Covers a screen left before the toppings are done. After finish the plate pointers are already
// null, so nothing is unregistered twice.
void DovrinCupcakeDecScene::onExit() {
    // Plates still waiting to leave belong to this screen only: the registry lets go of them.
    for (Node*& plate : _plates) {
        if (plate) MakeNodeManager::getInstance()->unRegisterRemoveNode(plate);
        plate = nullptr;
    }
    ESMakeBaseScene::onExit();
}

// ---------------------------------------------------------------- the cream

void DovrinCupcakeDecScene::showToppingDec() {
    // The bag sprite starts without a picture and parked far outside the screen; onCreamBagLanded
    // gives it both a picture and a place. Its anchor is the nozzle, so setting its position puts
    // the nozzle, not the middle of the bag, at that point.
    if (!_creamBag) {
        _creamBag = Sprite::create();
        _creamBag->setAnchorPoint(kBagAnchor);
        _creamBag->setPosition(design(-9999.f, -9999.f));
        addChild(_creamBag, kCreamBagZ);
    }
    if (!_paintTouch) {
        RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
        // The component sits on the whole layer, so it must not move its owner; it only reports
        // touches, and the callbacks set in onCreamBagLanded move the bag.
        touch->setIsCanMove(false);
        // The raw pointer is kept only once the layer has accepted the component. After a refusal
        // _paintTouch stays null, which is why its other uses test it first.
        if (addComponent(touch.get())) {
            _paintTouch = touch.get();
            _paintTouch->setEnabled(false);
        } else {
            log("DovrinCupcakeDecScene: the screen refused its painting touch; the cream cannot be painted");
        }
    }
    CMAudioUtil::getInstance()->playEffect(kFlavoursVoice, false);

    const _DecorationConfig items("dovrincupcake", "topping", "", "", kCreamBags, kCreamPictures, 1, kCreamCount, 10);
    const _ScrollViewConfig view(Size(getContentSize().width, 228.f), "", "", design(320.f, 731.f),
                                 design(-280.f, 731.f), 179.f);
    createScrollView(items, [this](ui::Widget* item) { onCreamPicked(item); }, view, false);

    _nextCallback = [this] {
        hideNextButton();
        _nextCallback = nullptr;
        showOtherDec();
    };
}

// Tells a parked bag from a placed one by its x alone: parking uses a design x of -9999, while the
// resting place uses 435.
bool DovrinCupcakeDecScene::bagOnScreen() const { return _creamBag && _creamBag->getPosition().x > 0.f; }

void DovrinCupcakeDecScene::onCreamPicked(ui::Widget* item) {
    if (_toppingPhase || !item) return;
    const int cream = item->getTag();
    // Numbers the picks so that creamDone can tell whether a newer cream was chosen while the old
    // bag was leaving.
    ++_creamPicks;
    hideNextButton();
    // Picker and painting are both off while the bag flies, so one flight runs at a time and no
    // stroke is made before the new cream is in place. onCreamBagLanded turns them on again.
    if (_pickerList) _pickerList->setEnabled(false);
    if (_paintTouch) _paintTouch->setEnabled(false);

    ESDataManager* store = SingleTon<ESDataManager>::getInstance();
    // The record is copied, changed in one field and stored back, so its other choices keep their
    // values.
    ESDataManager::_dovrincupcake record = store->getDovrincupcakeFood();
    record.toppingIndex = cream;
    store->setDovrincupcakeFood(record);

    // A bag already in view is the flight's goal, so the new cream seems to replace it where it
    // stands; otherwise the goal is the resting place.
    const Point target = bagOnScreen() ? _creamBag->getPosition() : design(435.f, 471.f);
    Node* itemParent = item->getParent();
    // An item's position is relative to its parent inside the bar, hence the way through world
    // space to this layer.
    const Point start = convertToNodeSpace(itemParent ? itemParent->convertToWorldSpace(item->getPosition())
                                                      : item->getPosition());
    Sprite* flying = Sprite::create(withNumber(kCreamBags, cream));
    flying->setAnchorPoint(kBagAnchor);
    flying->setScale(0.3f);
    flying->setPosition(start);
    addChild(flying, INT_MAX);
    // The sprite that flies is temporary. When it arrives, onCreamBagLanded puts the same cream's
    // picture on the lasting _creamBag, and the sprite removes itself.
    flying->runAction(Sequence::create(
        Together::create(ActionHelper::moveToPostionByBezier(start, target, kFlySeconds, Point(200.f, 250.f)),
                         EaseBackOut::create(ScaleTo::create(kFlySeconds, 1.15f))),
        Call::create([this, cream] { onCreamBagLanded(cream); }), RemoveSelf::create()));
}

void DovrinCupcakeDecScene::onCreamBagLanded(int cream) {
    // Next has already started the toppings: the picker is gone and nothing is painted any more.
    if (_toppingPhase) return;
    if (_paintTouch) _paintTouch->setEnabled(true);
    if (_pickerList) _pickerList->setEnabled(true);
    showParticle(this, _creamBag->getPosition());
    _creamBag->setPicture(withNumber(kCreamBags, cream));
    // The bag may have been parked during the flight: a cream picked 0.1 s into the 0.5 s exit
    // lands 0.8 s later, when the exit has already moved the bag off screen.
    if (!bagOnScreen()) _creamBag->setPosition(design(435.f, 471.f));
    _cupcake->scribbleTopping();
    if (!_paintTouch) return;
    // A touch first brings the bag to the finger without painting; cream is laid only by movement,
    // and lifting the finger asks whether the cupcake is covered.
    _paintTouch->touchBeganCall = [this](Touch* touch) { _creamBag->setPosition(convertTouchToNodeSpace(touch)); };
    _paintTouch->touchMovedCall = [this](Touch* touch) { paint(touch); };
    _paintTouch->touchEndedCall = [this](Touch*) { release(); };
}

void DovrinCupcakeDecScene::paint(Touch* touch) {
    // Requested on every movement of the finger; release stops the loop when the touch ends.
    SoundConfig::getInstance()->playLoopEffect(kSmearLoop);
    _creamBag->setPosition(convertTouchToNodeSpace(touch));
    // The touch taken from the layer's centre: with the cupcake at its place and the node's own
    // shift, the brush lands 20 points above the finger.
    _cupcake->scribble(convertToWorldSpaceAR(touch->getLocation()));
}

void DovrinCupcakeDecScene::release() {
    SoundConfig::getInstance()->stopLoopEffect();
    // The cupcake judges the coverage. Until it calls back, painting stays enabled and the player
    // can go on with another stroke.
    _cupcake->checkScribble([this] { creamDone(); });
}

void DovrinCupcakeDecScene::creamDone() {
    // Painting ends before the bag leaves, since a touch would otherwise pull the departing bag
    // back to the finger.
    if (_paintTouch) _paintTouch->setEnabled(false);
    // The pick number is fixed here and compared after the exit. With picks at 1, a new choice
    // during the 0.5 s raises _creamPicks to 2, and the old exit then parks the bag without
    // showing Next.
    const int picks = _creamPicks;
    _creamBag->runAction(Sequence::create(
        MoveBy::create(kBagExitSeconds, Point(600.f, 0.f)), Call::create([this, picks] {
            _creamBag->setPosition(design(-9999.f, -9999.f));
            // Another cream picked during the exit is still to be painted.
            if (picks != _creamPicks || _toppingPhase) return;
            if (_pickerList) _pickerList->setEnabled(true);
            showNextButton();
            showParticle(this, CMVisibleRect::getCenterOfScene());
        })));
}

// ---------------------------------------------------------------- the toppings

void DovrinCupcakeDecScene::showOtherDec() {
    // Set before the picker goes away, so a late pick, landing or bag exit finds the flag and
    // leaves the toppings alone.
    _toppingPhase = true;
    if (_paintTouch) _paintTouch->setEnabled(false);
    removeScrollView(false);
    // Must equal the number of pieces made below, two marshmallows and one arc, because each
    // landing takes off one.
    _stepPartsLeft = kToppingCount;
    MakeNodeManager* leaving = MakeNodeManager::getInstance();

    Sprite* marshmallows = Sprite::create(kMarshmallowPlate);
    addChild(marshmallows, kPlateZ);
    // Registering the plate with its exit direction lets finish send both plates away with one
    // call; _plates keeps the pointer so onExit can withdraw it.
    leaving->registerRemoveNode(marshmallows, kActionDirectionLeft);
    _plates[0] = marshmallows;
    for (int i = 0; i < 2; ++i) {
        // Tags start at 1 for marshmallows, leaving 0 for the arc. The first piece gets tag 1 at
        // (123, 97) on the plate, the second tag 2 at (183, 112).
        BowlNode* marshmallow =
            addTopping(marshmallows, withNumber(kMarshmallows, i + 1).c_str(),
                       Point(123.f + 60.f * static_cast<float>(i), 97.f + 15.f * static_cast<float>(i)), i + 1,
                       i == 0 ? design(274.f, 394.f) : design(399.f, 431.f));
        if (!marshmallow) continue;
        // The hint sprite is created after this loop, so the drag callbacks look it up through the
        // member when they run instead of capturing it.
        marshmallow->dragBeganCall = [this] {
            if (_dropHint) _dropHint->setVisible(true);
        };
        marshmallow->dragEndedCall = [this] {
            if (_dropHint) _dropHint->setVisible(false);
        };
    }
    // The tip waits for the plate's arrival. It points from the arc's plate to the cupcake, as its
    // two points are the places where those come to rest.
    ActionHelper::moveInToSceneBounce(
        marshmallows, design(153.f, 677.f), kActionDirectionLeft,
        [this] { TipsUIController::getInstance()->showMoveTipBezel(this, design(490.f, 677.f), design(320.f, 380.f)); },
        kFlySeconds);

    _dropHint = Sprite::create(kDropHintPicture);
    _dropHint->setVisible(false);
    _dropHint->setPosition(design(320.f, 437.f));
    addToContentLayer(_dropHint, kDropHintZ, 0);

    Sprite* arc = Sprite::create(kToppingPlate);
    addChild(arc, kPlateZ);
    leaving->registerRemoveNode(arc, kActionDirectionRight);
    _plates[1] = arc;
    addTopping(arc, kToppingPicture, Point(150.f, 112.f), 0, design(320.f, 432.f));
    ActionHelper::moveInToSceneBounce(arc, design(490.f, 677.f), kActionDirectionLeft, nullptr, kFlySeconds);

    // Next stays hidden from here on.
    _nextCallback = [this] { _nextCallback = nullptr; };
}

// Puts a draggable piece on a plate and ties its landing at the target to onToppingLanded. The
// target is a world point, while the starting position is in the plate's own space. Returns null
// if the piece could not be created.
BowlNode* DovrinCupcakeDecScene::addTopping(Node* plate, const char* picture, const Point& onPlate, int tag,
                                            const Point& target) {
    BowlNode* topping = BowlNode::create(picture, "");
    if (!topping) return nullptr;
    topping->setPosition(onPlate);
    plate->addChild(topping, 0, tag);
    topping->setPourWorldPoint(target, [this, topping] { onToppingLanded(topping); });
    return topping;
}

void DovrinCupcakeDecScene::onToppingLanded(BowlNode* topping) {
    // The tag set in addTopping tells the pieces apart: 1 and 2 are marshmallows and also the
    // number handed to the cupcake, 0 is the arc.
    const int marshmallow = topping->getTag();
    if (marshmallow > 0 && _dropHint) _dropHint->setVisible(false);
    TipsUIController::getInstance()->removeAllTips();
    // The dragged piece is hidden, not removed, as this runs inside its own callback; the cupcake
    // shows its own copy instead.
    topping->setVisible(false);
    if (marshmallow > 0)
        _cupcake->addMarshmallow(marshmallow);
    else
        _cupcake->addDovRin();
    if (isOtherDecOver()) finish();
}

// Counts as well as asks: each call takes off one piece, so it must be called once per landing.
// From three the results are false, false, true.
bool DovrinCupcakeDecScene::isOtherDecOver() {
    --_stepPartsLeft;
    return _stepPartsLeft == 0;
}

void DovrinCupcakeDecScene::finish() {
    MakeNodeManager::getInstance()->removeAllRegisterNodes(nullptr);
    // The manager has taken over the plates' departure, so the pointers are dropped and onExit
    // will not touch them.
    _plates[0] = _plates[1] = nullptr;
    // The next scene is built inside the callback, after the closing effect, and not while the
    // effect is still playing.
    stepFinishEffect(
        _cupcake, [] { SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCupcakeDec2Scene::scene()); },
        CMVisibleRect::getCenterOfScene());
}
