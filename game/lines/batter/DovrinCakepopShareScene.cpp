/*
 * Sets up the eating screen: init runs the base scene's setup and then initFood, which places a
 * cake pop showing its saved picture and hooks it to the eat-again and back buttons. If the cake
 * pop cannot be made, the background, back button and hint are still set up.
 */
#include "lines/batter/DovrinCakepopShareScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/CakePopNode.h"
#include "lines/batter/DovrinCakepopDecScene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCakepopShareScene", [] { return DovrinCakepopShareScene::create(); });
}  // namespace

Scene* DovrinCakepopShareScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakepopShareScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakepopShareScene* DovrinCakepopShareScene::create() { return createAndInit<DovrinCakepopShareScene>(); }

DovrinCakepopShareScene::~DovrinCakepopShareScene() = default;

bool DovrinCakepopShareScene::init() {
    if (!ShareBaseScene::init()) return false;
    initFood();
    return true;
}

void DovrinCakepopShareScene::initFood() {
    _cakePop = CakePopNode::create();
    if (_cakePop) {
        addToContentLayer(_cakePop, kCakePopZ, 0);
        _cakePop->setPosition(CMVisibleRect::getPosition(320.f, 620.f));
        // Without a readable saved picture the live cake pop stays, and nothing is edible.
        _cakePop->showShare(true);
    }
    setBackground(kBackground);
    if (_cakePop) {
        // The callback is stored in the very node it refers to, so it holds a plain pointer; an
        // owning one would keep the node alive for ever.
        CakePopNode* cakePop = _cakePop;
        _cakePop->eatFinishedCall = [this, cakePop] { showEatAgainButton([cakePop] { cakePop->resetEat(); }); };
    }
    // Clearing the callback first makes a second press do nothing while the transition runs.
    _backCall = [this] {
        _backCall = nullptr;
        SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCakepopDecScene::scene());
    };
    initEatHint(true);
}
