// The cupcake's final screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCupcakeShareScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";

    // A new scene holding a new DovrinCupcakeShareScene.
    static eng::Scene* scene();
    static DovrinCupcakeShareScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCupcakeShareScene"; }

protected:
    DovrinCupcakeShareScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
