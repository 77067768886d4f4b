#include "lines/slushy/SodaDecScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("SodaDecScene", [] { return SodaDecScene::create(); });
}  // namespace

Scene* SodaDecScene::scene() {
    Scene* scene = Scene::create();
    if (SodaDecScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaDecScene* SodaDecScene::create() { return createAndInit<SodaDecScene>(); }

bool SodaDecScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
