// The batter screen shared by the cupcake and the cake pop.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinMakeScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/cake_pop_bg1.png";

    // A new scene holding a new DovrinMakeScene.
    static eng::Scene* scene();
    static DovrinMakeScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinMakeScene"; }

protected:
    DovrinMakeScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
