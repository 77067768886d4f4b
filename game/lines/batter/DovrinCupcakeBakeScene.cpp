/*
 * Plays the baking as a chain in which each link starts the next from a callback: initBake,
 * moveTrayIntoOven, bake, bakeDone. The tray starts in the content layer and becomes a child of
 * the oven on the way, so later moves of the oven carry it along. The hum is the one thing that
 * outlives an action, and stopOvenLoop guards it with _ovenLooping.
 */
#include "lines/batter/DovrinCupcakeBakeScene.h"

#include "core/ESDataManager.h"
#include "core/RegistHelp.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/node/Scene.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/CupCakeOvenPlateNode.h"
#include "lines/batter/DovrinCupcakeDecScene.h"
#include "tools/OvenNode.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCupcakeBakeScene", [] { return DovrinCupcakeBakeScene::create(); });

// Where the tray ends up inside the oven, in the oven's own space.
const Point kTrayInOven(-36.f, -65.f);
}  // namespace

Scene* DovrinCupcakeBakeScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeBakeScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeBakeScene* DovrinCupcakeBakeScene::create() { return createAndInit<DovrinCupcakeBakeScene>(); }

DovrinCupcakeBakeScene::DovrinCupcakeBakeScene() = default;
DovrinCupcakeBakeScene::~DovrinCupcakeBakeScene() = default;

bool DovrinCupcakeBakeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    // Comes before initBake, so that the cupcake's colours are settled before the tray shows its
    // batter.
    SingleTon<ESDataManager>::getInstance()->initDovrinCupcakeColor();
    initBake();
    return true;
}

void DovrinCupcakeBakeScene::onExit() {
    // The loop is played by a shared audio object and not by this scene, so leaving the screen
    // would not end it by itself.
    stopOvenLoop();
    ESMakeBaseScene::onExit();
}

void DovrinCupcakeBakeScene::initBake() {
    if (!_plate) {
        _plate = CupCakeOvenPlateNode::create();
        if (!_plate) return;
        addToContentLayer(_plate, kPlateZ, 0);
        _plate->setPosition(CMVisibleRect::getPosition(320.f, 220.f));
        _plate->showAllMixture();
    }
    _oven = OvenNode::create();
    if (!_oven) return;
    addToContentLayer(_oven, kOvenZ, 0);
    _oven->setScale(kOvenScale);
    ActionHelper::moveInToSceneBounce(_oven, CMVisibleRect::getPosition(320.f, 540.f), 3,
                                      [this] { moveTrayIntoOven(); }, 0.8f);
}

void DovrinCupcakeBakeScene::moveTrayIntoOven() {
    // Removing the tray drops its parent's hold on it, so this reference keeps it alive until the
    // oven takes it. The world position must be read first too, while the tray still has a parent
    // to convert from.
    RefPtr<CupCakeOvenPlateNode> plate(_plate);
    const Point world = plate->getParent()->convertToWorldSpace(plate->getPosition());
    const int z = plate->getLocalZOrder();
    plate->removeFromParentAndCleanup(false);
    plate->setPosition(_oven->convertToNodeSpace(world));
    _oven->addChild(plate.get(), z);

    CMAudioUtil::getInstance()->playEffect(kBakeVoice, false);
    // The tray waits 1.2 s and travels 1.2 s, so the door closes after 2.4 s. Its scale of 0.7 now
    // counts inside the oven's 0.9, which makes 0.63 in the content layer's terms.
    plate->runAction(Sequence::create(
        Delay::create(1.2f),
        Together::create(EaseBackIn::create(ScaleTo::create(1.2f, 0.7f)), MoveTo::create(1.2f, kTrayInOven)),
        Call::create([this] {
            _oven->showOvenDoor(true);
            _oven->showButtonTurnNode([this] { bake(); });
        })));
}

void DovrinCupcakeBakeScene::bake() {
    _oven->runAction(MoveTo::create(0.5f, CMVisibleRect::getCenterOfScene()));
    // A loop still running must end before its id is overwritten, or nothing could stop it later.
    stopOvenLoop();
    _ovenSoundId = CMAudioUtil::getInstance()->playEffect(kOvenLoop, true);
    _ovenLooping = true;
    // The knob, the batter and the delay that leads to bakeDone share kBakeSeconds, so that they
    // finish together; change them as one.
    _oven->rotateButton(kBakeSeconds);
    _plate->bakeMixture(kBakeSeconds);
    runAction(Sequence::create(Delay::create(kBakeSeconds), Call::create([this] { bakeDone(); })));
}

void DovrinCupcakeBakeScene::bakeDone() {
    CMAudioUtil::getInstance()->playEffect(kDoneDing, false);
    stopOvenLoop();
    stepFinishEffect(
        _oven, [] { SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCupcakeDecScene::scene()); },
        CMVisibleRect::getCenterOfScene());
}

void DovrinCupcakeBakeScene::stopOvenLoop() {
    // The flag makes repeated calls harmless: bakeDone stops the loop, and onExit then finds
    // nothing to do.
    if (!_ovenLooping) return;
    _ovenLooping = false;
    CMAudioUtil::getInstance()->stopEffectBySoundId(_ovenSoundId);
}
