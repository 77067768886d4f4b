#include "lines/batter/DovrinCakepopDecScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCakepopDecScene", [] { return DovrinCakepopDecScene::create(); });
}  // namespace

Scene* DovrinCakepopDecScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakepopDecScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakepopDecScene* DovrinCakepopDecScene::create() { return createAndInit<DovrinCakepopDecScene>(); }

bool DovrinCakepopDecScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
