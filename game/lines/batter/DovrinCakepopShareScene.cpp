#include "lines/batter/DovrinCakepopShareScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCakepopShareScene", [] { return DovrinCakepopShareScene::create(); });
}  // namespace

Scene* DovrinCakepopShareScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakepopShareScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakepopShareScene* DovrinCakepopShareScene::create() { return createAndInit<DovrinCakepopShareScene>(); }

bool DovrinCakepopShareScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
