#include "screens/ChooseFoodScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("ChooseFoodScene", [] { return ChooseFoodScene::create(); });
}  // namespace

Scene* ChooseFoodScene::scene() {
    Scene* scene = Scene::create();
    if (ChooseFoodScene* layer = create()) scene->addChild(layer);
    return scene;
}

ChooseFoodScene* ChooseFoodScene::create() { return createAndInit<ChooseFoodScene>(); }

bool ChooseFoodScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
