// The cake pop's pressing, rolling and stick screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCakePopPressScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/step4_push/cake_pop_bg2.png";

    // A new scene holding a new DovrinCakePopPressScene.
    static eng::Scene* scene();
    static DovrinCakePopPressScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCakePopPressScene"; }

protected:
    DovrinCakePopPressScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
