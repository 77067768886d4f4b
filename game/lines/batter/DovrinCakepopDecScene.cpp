/*
 * Drives the decorating screen around one CakePopNode. showScrollView opens a category and binds
 * what a tap on its items does: candy, fruit and face items go through flyDecoration and then
 * landDecoration, while sprinkle items go to useSprinkles. _sprinkleDropper holds the shaker of
 * the open sprinkle category and is cleared on the next change of category. onNext first shuts off
 * input, then ties the scene change to the saving of the picture.
 */
#include "lines/batter/DovrinCakepopDecScene.h"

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
#include "lines/batter/CakePopNode.h"
#include "lines/batter/DovrinCakepopShareScene.h"
#include "scene/make_utils/AddSprinkle.h"

using namespace eng;

namespace {

RegistHelp s_regist("DovrinCakepopDecScene", [] { return DovrinCakepopDecScene::create(); });

// The area of the ball the sprinkle shaker measures.
const Size kSprinkleArea(264.f, 356.f);

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

}  // namespace

Scene* DovrinCakepopDecScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakepopDecScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakepopDecScene* DovrinCakepopDecScene::create() { return createAndInit<DovrinCakepopDecScene>(); }

DovrinCakepopDecScene::DovrinCakepopDecScene() {
    // The order must match enum Category, because showScrollView and flyDecoration index this list
    // with the category number: kFruit is 2 and finds fruit() at position 2.
    _decConfigs = {
        decoration_categories::candy(),
        decoration_categories::sprinkle(),
        decoration_categories::fruit(),
        decoration_categories::face(),
    };
}

DovrinCakepopDecScene::~DovrinCakepopDecScene() = default;

bool DovrinCakepopDecScene::init() {
    if (!DecorationBaseLayer::init()) return false;
    setBackground(kBackground);
    playOnce(kPageVoice);

    _cakePop = CakePopNode::create();
    if (!_cakePop) return false;
    addChild(_cakePop, kCakePopZ);
    ActionHelper::moveInToSceneBounce(_cakePop, CMVisibleRect::getPosition(320.f, 620.f, kBorderDesign, kBorderDesign),
                                      3, nullptr, kFlySeconds);

    initTypeButton();
    _typeButtonCallback = [this](ui::Button* button) { showScrollView(button->getTag()); };
    showScrollView(kCandy);
    showNextButton();
    nextCall = [this] { onNext(); };
    resetCall = [this] { onReset(); };
    return true;
}

void DovrinCakepopDecScene::showScrollView(int index) {
    // With four configs just 0 to 3 pass; any other index leaves the open bar and the shaker as
    // they are.
    if (index < 0 || static_cast<size_t>(index) >= _decConfigs.size()) return;
    if (_sprinkleDropper) {
        // Its sprinkles stay on the ball; the next sprinkle category brings a new shaker.
        _sprinkleDropper->setEnable(false);
        _sprinkleDropper = nullptr;
    }
    ItemCallback action;
    switch (index) {
        case kCandy:
        case kFruit:
            playOnce(kToppingVoice);
            action = [this, index](ui::Widget* item) { flyDecoration(index, item); };
            break;
        case kSprinkle:
            action = [this](ui::Widget* item) { useSprinkles(item->getTag()); };
            break;
        default:
            action = [this, index](ui::Widget* item) { flyDecoration(index, item); };
            break;
    }
    setupDecorationWithConfig(_decConfigs[static_cast<size_t>(index)], action);
}

void DovrinCakepopDecScene::flyDecoration(int category, ui::Widget* item) {
    // One flight at a time: nothing else takes a touch until it has landed.
    setTypeEnable(false);
    const Point target = _cakePop->getPosition();
    const std::string path =
        ActionHelper::formatPattern(_decConfigs[static_cast<size_t>(category)].decorationFormat.c_str(), item->getTag());
    Point start = target;
    // Without a scroll view the start stays at the target and the picture grows in place.
    // Otherwise the item's position, given in the inner container's space, goes through world
    // space into this layer's space, where the cake pop also has its position.
    if (Node* container = _itemScrollView ? _itemScrollView->getInnerContainer() : nullptr)
        start = container->convertToWorldSpace(item->getPosition());
    const Point startHere = convertToNodeSpace(start);

    Sprite* flying = Sprite::create(path);
    flying->setScale(0.3f);
    flying->setPosition(startHere);
    addChild(flying, kFlyingZ);
    // Move and growth share kFlySeconds, so the picture reaches the ball just as its growth ends
    // at 1.15. Landing comes before RemoveSelf, so the decoration is on the ball when the flying
    // copy goes. The path is captured by value because the local string is gone by then.
    flying->runAction(Sequence::create(
        Together::create(ActionHelper::moveToPostionByBezier(startHere, target, kFlySeconds, Point(200.f, 250.f)),
                         EaseBackOut::create(ScaleTo::create(kFlySeconds, 1.15f))),
        Call::create([this, category, path, target] { landDecoration(category, path, target); }), RemoveSelf::create()));
}

// Ends the lock that flyDecoration set. It has to run for each flight, or the type buttons would
// stay off.
void DovrinCakepopDecScene::landDecoration(int category, const std::string& path, const Point& target) {
    setTypeEnable(true);
    if (category == kFace)
        _cakePop->updateFace(path);
    else
        _cakePop->addOther(path);
    showDecorationParticle(target, kParticleZ);
}

void DovrinCakepopDecScene::useSprinkles(int kind) {
    // Made on the first tap after the category opens; later taps keep the same shaker and change
    // its picture path below.
    if (!_sprinkleDropper) {
        _sprinkleDropper = AddSprinkle::create();
        _cakePop->addSprinkle(_sprinkleDropper);
        _sprinkleDropper->sprinkleCall = [](Touch*) {
            playOnce(kShakeSound);
            TipsUIController::getInstance()->removeAllTips();
        };
        _sprinkleDropper->caculatePos(kSprinkleArea);
    }
    _sprinkleDropper->setSprinklePath(SingleTon<ESDataManager>::getInstance()->getSprinklePath(kind));
    _sprinkleDropper->setEnable(true);
}

void DovrinCakepopDecScene::onNext() {
    // A second press does nothing.
    nextCall = nullptr;
    playOnce(kFinishVoice);
    // With the listeners gone, no touch can change the ball while its picture is being written.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    // The final screen reads the picture: the scene changes once it is written and 1.1 s have passed.
    std::function<void()> saved = replaceSceneWhenSaved(kLeaveDelay, [] { return DovrinCakepopShareScene::scene(); });
    _cakePop->saveImage([saved](RenderTexture*, const std::string&) { saved(); });
}

void DovrinCakepopDecScene::onReset() {
    SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCakepopDecScene::scene());
}
