#include "lines/batter/DovrinCupcakeChooseColorScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCupcakeChooseColorScene", [] { return DovrinCupcakeChooseColorScene::create(); });
}  // namespace

Scene* DovrinCupcakeChooseColorScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeChooseColorScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeChooseColorScene* DovrinCupcakeChooseColorScene::create() { return createAndInit<DovrinCupcakeChooseColorScene>(); }

bool DovrinCupcakeChooseColorScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
