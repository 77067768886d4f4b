#include "lines/batter/DovrinCupcakeShareScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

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

bool DovrinCupcakeShareScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
