/*
 * Lets the player decorate a finished cupcake, then saves it as a picture. The setup in init
 * brings in the cupcake, opens the candy bar and wires the type buttons, Next and Reset. From then
 * on showScrollView decides what a tap on a bar item does: candies and fruits go through flyOnto,
 * sprinkle kinds through sprinkle. Both paths end in the one DovrinCupcakeNode, and onNext asks
 * that node for the picture before the share scene opens.
 */
#include "lines/batter/DovrinCupcakeDec2Scene.h"

#include <string>
#include <utility>

#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/RegistHelp.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/batter/DovrinCupcakeNode.h"
#include "lines/batter/DovrinCupcakeShareScene.h"
#include "scene/make_utils/AddSprinkle.h"

using namespace eng;

namespace {

RegistHelp s_regist("DovrinCupcakeDec2Scene", [] { return DovrinCupcakeDec2Scene::create(); });

const Point kCupcakeDesignPoint(320.f, 520.f);
const Point kFlightControl(200.f, 250.f);
const Size kSprinkleArea(264.f, 356.f);
constexpr float kFlyingStartScale = 0.3f;
constexpr float kFlyingEndScale = 1.15f;
constexpr int kParticleZ = 20;

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

}  // namespace

Scene* DovrinCupcakeDec2Scene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeDec2Scene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeDec2Scene* DovrinCupcakeDec2Scene::create() { return createAndInit<DovrinCupcakeDec2Scene>(); }

DovrinCupcakeDec2Scene::DovrinCupcakeDec2Scene() {
    // The order must match kCandy, kSprinkle and kFruit (0, 1, 2), because showScrollView and
    // flyOnto use the category number as an index into this list.
    _decConfigs = {
        decoration_categories::candy(),
        decoration_categories::sprinkle(),
        decoration_categories::fruit(),
    };
}

DovrinCupcakeDec2Scene::~DovrinCupcakeDec2Scene() = default;

bool DovrinCupcakeDec2Scene::init() {
    if (!DecorationBaseLayer::init()) return false;
    setBackground(kBackground);
    playOnce(kPageVoice);
    // The flag is still false when init opens the candy bar below, so that first opening stays
    // silent; only a candy or fruit bar opened after the delay can play the voice.
    runAction(Sequence::create(Delay::create(kVoiceArmSeconds), Call::create([this] { _voiceArmed = true; })));

    _cupcake = DovrinCupcakeNode::create();
    addChild(_cupcake, kCupcakeZ);
    _cupcake->showDec();
    _cupcake->setScale(kCupcakeScale);
    ActionHelper::moveInToSceneBounce(_cupcake, CMVisibleRect::getPosition(kCupcakeDesignPoint.x, kCupcakeDesignPoint.y),
                                      3, nullptr, 0.8f);

    initTypeButton();
    // A button's tag is taken as its category number; a tag outside the list is dropped by the
    // range check in showScrollView.
    _typeButtonCallback = [this](ui::Button* button) { showScrollView(button->getTag()); };
    showScrollView(kCandy);
    showNextButton();
    nextCall = [this] { onNext(); };
    resetCall = [this] { onReset(); };
    return true;
}

void DovrinCupcakeDec2Scene::showScrollView(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _decConfigs.size()) return;
    if (_sprinkleDropper) {
        // The dropper keeps its sprinkles on the cream but takes no more taps.
        _sprinkleDropper->setEnable(false);
        // Letting go of the pointer makes the next sprinkle tap create a fresh dropper. This also
        // happens when the sprinkle category is opened again while it is already open.
        _sprinkleDropper = nullptr;
    }
    ItemCallback action;
    if (index == kSprinkle) {
        action = [this](ui::Widget* item) { sprinkle(item); };
    } else {
        if (_voiceArmed) {
            playOnce(kToppingVoice);
            _voiceArmed = false;
        }
        // The category is captured with the action, after the range check above, so flyOnto can
        // index the list without checking again.
        action = [this, index](ui::Widget* item) { flyOnto(index, item); };
    }
    setupDecorationWithConfig(_decConfigs[static_cast<size_t>(index)], action);
}

void DovrinCupcakeDec2Scene::flyOnto(int category, ui::Widget* item) {
    if (!item) return;
    // The type buttons stay off during the flight and come back in the landing call below.
    setTypeEnable(false);
    const Point target = _cupcake->getPosition();
    const std::string path =
        ActionHelper::formatPattern(_decConfigs[static_cast<size_t>(category)].decorationFormat, item->getTag());
    const Size itemSize = item->getStoredContentSize();
    // The start is the item's centre, taken through world space into this layer's space because
    // the item sits inside the bar. An item of 100 by 80 gives the local point (50, 40).
    const Point start = convertToNodeSpace(item->convertToWorldSpace(Point(itemSize.width / 2.f, itemSize.height / 2.f)));

    Sprite* flying = Sprite::create(path);
    flying->setScale(kFlyingStartScale);
    flying->setPosition(start);
    addChild(flying, kFlyingZ);
    flying->runAction(Sequence::create(
        Together::create(ActionHelper::moveToPostionByBezier(start, target, kFlightSeconds, kFlightControl),
                         EaseBackOut::create(ScaleTo::create(kFlightSeconds, kFlyingEndScale))),
        Call::create([this, path, target] {
            setTypeEnable(true);
            _cupcake->addOther(path);
            showDecorationParticle(target, kParticleZ);
        }),
        RemoveSelf::create()));
}

void DovrinCupcakeDec2Scene::sprinkle(ui::Widget* item) {
    if (!item) return;
    // One dropper serves all kinds tapped while the category stays open; a second tap only changes
    // its picture path below.
    if (!_sprinkleDropper) {
        _sprinkleDropper = AddSprinkle::create();
        _cupcake->addSprinkle(_sprinkleDropper);
        _sprinkleDropper->sprinkleCall = [](Touch*) {
            playOnce(kSprinkleSound);
            SingleTon<TipsUIController>::getInstance()->removeAllTips();
        };
        _sprinkleDropper->caculatePos(kSprinkleArea);
    }
    _sprinkleDropper->setSprinklePath(SingleTon<ESDataManager>::getInstance()->getSprinklePath(item->getTag()));
    _sprinkleDropper->setEnable(true);
}

void DovrinCupcakeDec2Scene::onNext() {
    // Next is used up before anything else starts, so the saving and the scene switch are begun
    // once.
    nextCall = nullptr;
    playOnce(kFinishVoice);
    // The screen takes no more touches or keys while it waits for the picture.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    // The final screen reads the picture, so the switch waits for it as well as for the 1.1 s.
    std::function<void()> saved = replaceSceneWhenSaved(kLeaveSeconds, [] { return DovrinCupcakeShareScene::scene(); });
    // The callback goes to the cupcake, which reports through it that the picture is done; the
    // time limit is counted separately by replaceSceneWhenSaved.
    _cupcake->saveImage(std::move(saved));
}

void DovrinCupcakeDec2Scene::onReset() {
    // A whole new scene replaces this one, so the dropper, the voice flag and the added
    // decorations start over without being cleared one by one.
    SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCupcakeDec2Scene::scene());
}
