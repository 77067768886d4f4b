// The cake pop's dipping screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCakePopDipScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/cake_pop_bg1.png";

    // A new scene holding a new DovrinCakePopDipScene.
    static eng::Scene* scene();
    static DovrinCakePopDipScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCakePopDipScene"; }

protected:
    DovrinCakePopDipScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
