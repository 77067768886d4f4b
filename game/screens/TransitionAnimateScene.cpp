#include "screens/TransitionAnimateScene.h"

#include "core/RegistHelp.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {
RegistHelp s_regist("TransitionAnimateScene", [] { return TransitionAnimateScene::create(); });
}  // namespace

Scene* TransitionAnimateScene::scene() {
    Scene* scene = Scene::create();
    if (TransitionAnimateScene* layer = create()) scene->addChild(layer);
    return scene;
}

TransitionAnimateScene* TransitionAnimateScene::create() { return createAndInit<TransitionAnimateScene>(); }

bool TransitionAnimateScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    return true;
}
