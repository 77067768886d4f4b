// The cupcake's decorating screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCupcakeDec2Scene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";

    // A new scene holding a new DovrinCupcakeDec2Scene.
    static eng::Scene* scene();
    static DovrinCupcakeDec2Scene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCupcakeDec2Scene"; }

protected:
    DovrinCupcakeDec2Scene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
