// The first scene: the loading picture, a timed run of four loading sounds and the shake animation
// of the dessert stand; 0.2 s after the animation completes it fades to the title screen.
#pragma once

#include "engine/node/Layer.h"

namespace eng {
class Scene;
}

class LoadingPage : public eng::Layer {
public:
    static constexpr const char* kBackground = "loading/bg.png";
    static constexpr const char* kShakeFile = "loading/loading_shake.ExportJson";
    static constexpr const char* kShakeArmature = "loading_shake";
    static constexpr const char* kShakeMovement = "tamblix_game";
    // Registered while a page exists; never played.
    static constexpr const char* kCatsFile = "ccats/ccats.ExportJson";

    static eng::Scene* scene();
    static LoadingPage* create();
    bool init() override;
    ~LoadingPage() override;

    // Fades to the title screen and drops the textures nothing holds any more.
    void goToNextPage();

    const char* typeName() const override { return "LoadingPage"; }

protected:
    LoadingPage();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
