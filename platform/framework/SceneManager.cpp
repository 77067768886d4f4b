#include "framework/SceneManager.h"

#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"

namespace {

SceneManager*& instancePtr() {
    static SceneManager* p = nullptr;
    return p;
}

}  // namespace

SceneManager* SceneManager::getInstance() {
    SceneManager*& p = instancePtr();
    if (!p) {
        p = new SceneManager();
        eng::ResetRegistry::add("SceneManager", [] { SceneManager::resetForTesting(); });
    }
    return p;
}

void SceneManager::resetForTesting() {
    delete instancePtr();
    instancePtr() = nullptr;
}

void SceneManager::replaceWithDefaultTransition(eng::Scene* scene) {
    ++_requests;
    // The director refuses (and logs) a second request while one is pending or fading, and logs
    // the null scene; the manager adds no line of its own.
    eng::Director::getInstance()->replaceSceneWithFade(scene, kDefaultFadeSeconds);
}
