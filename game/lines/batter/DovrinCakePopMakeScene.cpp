#include "lines/batter/DovrinCakePopMakeScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCakePopMakeScene", [] { return DovrinCakePopMakeScene::create(); });
}  // namespace

Scene* DovrinCakePopMakeScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakePopMakeScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakePopMakeScene* DovrinCakePopMakeScene::create() { return createAndInit<DovrinCakePopMakeScene>(); }

bool DovrinCakePopMakeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
