// The developer scene list: every screen registers a creator of its layer under its class name
// (RegistHelp), and MainScene shows the names as a vertical list of text buttons; tapping one opens
// that screen at once, without a transition. The game itself never opens the list. The same
// registrations feed the desktop program's `--scene NAME`.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/node/Layer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Scene;
}

class MainScene : public eng::Layer {
public:
    using Creator = std::function<eng::Layer*()>;
    using SceneMap = std::map<std::string, Creator>;

    // Made by the first registration, never freed; null before it.
    static SceneMap* sceneCreates;

    // Keeps the first creator registered under a name; later ones and empty ones are dropped.
    static void registScene(const std::string& name, Creator creator);

    static MainScene* create();
    static eng::Scene* createScene();
    bool init() override;

    // Starts the corner button and shows the list (as the first scene when none runs yet).
    static void goToMainScene();
    // The list buttons' handler: on release, replaces the running scene by the named screen.
    static void touchFunc(eng::Ref* sender, eng::ui::TouchEventType type);
    // Puts a "MainScene" button in the top-left corner of the running scene, unless it has one.
    static void createMainSceneBtn();

    const char* typeName() const override { return "MainScene"; }

protected:
    MainScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
