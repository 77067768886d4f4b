#include "lines/batter/DovrinCupcakeDec2Scene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinCupcakeDec2Scene", [] { return DovrinCupcakeDec2Scene::create(); });
}  // namespace

Scene* DovrinCupcakeDec2Scene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeDec2Scene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeDec2Scene* DovrinCupcakeDec2Scene::create() { return createAndInit<DovrinCupcakeDec2Scene>(); }

bool DovrinCupcakeDec2Scene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
