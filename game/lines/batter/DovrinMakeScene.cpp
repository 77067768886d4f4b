#include "lines/batter/DovrinMakeScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinMakeScene", [] { return DovrinMakeScene::create(); });
}  // namespace

Scene* DovrinMakeScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinMakeScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinMakeScene* DovrinMakeScene::create() { return createAndInit<DovrinMakeScene>(); }

bool DovrinMakeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
