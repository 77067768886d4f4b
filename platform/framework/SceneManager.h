// Scene changes with the game's one transition: a 1.0 s fade through black.
#pragma once

namespace eng {
class Scene;
}

class SceneManager {
public:
    static constexpr float kDefaultFadeSeconds = 1.0f;

    static SceneManager* getInstance();
    static void resetForTesting();

    // Director::replaceSceneWithFade(scene, 1.0). While a replace is pending or a fade runs, the
    // request is ignored with the log line "replace ignored during transition": the first wins.
    void replaceWithDefaultTransition(eng::Scene* scene);
    // Requests made through this manager (ignored ones included), for tests.
    int requestCount() const { return _requests; }

    virtual ~SceneManager() = default;

private:
    SceneManager() = default;
    int _requests = 0;
};
