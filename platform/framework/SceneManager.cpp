#include "framework/SceneManager.h"

#include "engine/node/Director.h"

void SceneManager::replaceWithDefaultTransition(eng::Scene* scene) {
    ++_requests;
    // The director refuses (and logs) a second request while one is pending or fading, and logs
    // the null scene; the manager adds no line of its own.
    eng::Director::getInstance()->replaceSceneWithFade(scene, kDefaultFadeSeconds);
}
