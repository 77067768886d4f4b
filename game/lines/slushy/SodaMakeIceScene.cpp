#include "lines/slushy/SodaMakeIceScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("SodaMakeIceScene", [] { return SodaMakeIceScene::create(); });
}  // namespace

Scene* SodaMakeIceScene::scene() {
    Scene* scene = Scene::create();
    if (SodaMakeIceScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaMakeIceScene* SodaMakeIceScene::create() { return createAndInit<SodaMakeIceScene>(); }

bool SodaMakeIceScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
