#include "lines/batter/DovrinCupcakeBakeScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCupcakeBakeScene", [] { return DovrinCupcakeBakeScene::create(); });
}  // namespace

Scene* DovrinCupcakeBakeScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeBakeScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeBakeScene* DovrinCupcakeBakeScene::create() { return createAndInit<DovrinCupcakeBakeScene>(); }

bool DovrinCupcakeBakeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
