// The cupcake's cream and topping screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCupcakeDecScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/dovrin_slushy/bg-2.png";

    // A new scene holding a new DovrinCupcakeDecScene.
    static eng::Scene* scene();
    static DovrinCupcakeDecScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCupcakeDecScene"; }

protected:
    DovrinCupcakeDecScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
