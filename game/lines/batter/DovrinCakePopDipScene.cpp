#include "lines/batter/DovrinCakePopDipScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCakePopDipScene", [] { return DovrinCakePopDipScene::create(); });
}  // namespace

Scene* DovrinCakePopDipScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakePopDipScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakePopDipScene* DovrinCakePopDipScene::create() { return createAndInit<DovrinCakePopDipScene>(); }

bool DovrinCakePopDipScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
