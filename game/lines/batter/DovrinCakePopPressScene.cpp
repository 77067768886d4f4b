#include "lines/batter/DovrinCakePopPressScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCakePopPressScene", [] { return DovrinCakePopPressScene::create(); });
}  // namespace

Scene* DovrinCakePopPressScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakePopPressScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakePopPressScene* DovrinCakePopPressScene::create() { return createAndInit<DovrinCakePopPressScene>(); }

bool DovrinCakePopPressScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
