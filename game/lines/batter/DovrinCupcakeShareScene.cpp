#include "lines/batter/DovrinCupcakeShareScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/DovrinCupcakeDec2Scene.h"
#include "lines/batter/DovrinCupcakeNode.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCupcakeShareScene", [] { return DovrinCupcakeShareScene::create(); });
}  // namespace

Scene* DovrinCupcakeShareScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeShareScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeShareScene* DovrinCupcakeShareScene::create() { return createAndInit<DovrinCupcakeShareScene>(); }

DovrinCupcakeShareScene::DovrinCupcakeShareScene() = default;
DovrinCupcakeShareScene::~DovrinCupcakeShareScene() = default;

bool DovrinCupcakeShareScene::init() {
    if (!ShareBaseScene::init()) return false;
    initFood();
    return true;
}

void DovrinCupcakeShareScene::initFood() {
    _cupcake = DovrinCupcakeNode::create();
    addToContentLayer(_cupcake, kCupcakeZ, kCupcakeTag);
    _cupcake->setPosition(CMVisibleRect::getPosition(320.f, 520.f));
    _cupcake->setScale(kCupcakeScale);
    // Without a usable saved picture the live cupcake stays, and nothing is edible.
    _cupcake->showShare(true);
    setBackground(kBackground);
    DovrinCupcakeNode* cupcake = _cupcake;
    _cupcake->eatFinishedCall = [this, cupcake] { showEatAgainButton([cupcake] { cupcake->resetEat(); }); };
    initEatHint(true);
    _backCall = [this] {
        _backCall = nullptr;
        SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCupcakeDec2Scene::scene());
    };
}
