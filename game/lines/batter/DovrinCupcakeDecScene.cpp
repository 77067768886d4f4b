#include "lines/batter/DovrinCupcakeDecScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCupcakeDecScene", [] { return DovrinCupcakeDecScene::create(); });
}  // namespace

Scene* DovrinCupcakeDecScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeDecScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeDecScene* DovrinCupcakeDecScene::create() { return createAndInit<DovrinCupcakeDecScene>(); }

bool DovrinCupcakeDecScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
