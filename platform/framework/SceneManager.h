// Scene changes with the game's one transition: a 1.0 s fade through black.
#pragma once

#include "framework/SingleTon.h"

namespace eng {
class Scene;
}

class SceneManager : public SingleTon<SceneManager> {
    friend class SingleTon<SceneManager>;

public:
    static constexpr float kDefaultFadeSeconds = 1.0f;

    using SingleTon<SceneManager>::getInstance;
    static void resetForTesting() { destroyInstance(); }

    // Director::replaceSceneWithFade(scene, 1.0). While a replace is pending or a fade runs, the
    // request is ignored with the log line "replace ignored during transition": the first wins.
    void replaceWithDefaultTransition(eng::Scene* scene);
    // Requests made through this manager (ignored ones included), for tests.
    int requestCount() const { return _requests; }

    ~SceneManager() override = default;

private:
    SceneManager() = default;
    int _requests = 0;
};
