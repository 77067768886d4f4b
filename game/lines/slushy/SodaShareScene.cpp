#include "lines/slushy/SodaShareScene.h"

#include "engine/node/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "lines/slushy/SodaDecScene.h"

using namespace eng;

SodaShareScene::SodaShareScene() = default;
SodaShareScene::~SodaShareScene() = default;

Scene* SodaShareScene::scene() {
    Scene* scene = Scene::create();
    if (SodaShareScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaShareScene* SodaShareScene::create() { return createAndInit<SodaShareScene>(); }

bool SodaShareScene::init() {
    if (!ShareBaseScene::init()) return false;
    initFood();
    return true;
}

void SodaShareScene::initFood() {
    _cup = JuiceBottleNode::create();
    addToContentLayer(_cup, kCupZ, kCupTag);
    _cup->setPosition(CMVisibleRect::getPosition(320.f, 460.f));
    _cup->showDrink();
    _cup->setScale(kCupScale);
    setBackground(kBackground);
    JuiceBottleNode* cup = _cup;
    _cup->enableDrink(nullptr, [this, cup] { showEatAgainButton([cup] { cup->resetDrink(); }); });
    initEatHint(false);
    _backCall = [this] {
        _backCall = nullptr;
        SceneManager::getInstance()->replaceWithDefaultTransition(SodaDecScene::scene());
    };
}
