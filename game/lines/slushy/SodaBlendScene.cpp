#include "lines/slushy/SodaBlendScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("SodaBlendScene", [] { return SodaBlendScene::create(); });
}  // namespace

Scene* SodaBlendScene::scene() {
    Scene* scene = Scene::create();
    if (SodaBlendScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaBlendScene* SodaBlendScene::create() { return createAndInit<SodaBlendScene>(); }

bool SodaBlendScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
