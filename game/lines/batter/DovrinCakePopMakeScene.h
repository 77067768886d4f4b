// The cake pop's colouring and baking screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCakePopMakeScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/cake_pop_bg1.png";

    // A new scene holding a new DovrinCakePopMakeScene.
    static eng::Scene* scene();
    static DovrinCakePopMakeScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCakePopMakeScene"; }

protected:
    DovrinCakePopMakeScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
