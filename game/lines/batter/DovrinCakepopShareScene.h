// The cake pop's final screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCakepopShareScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";

    // A new scene holding a new DovrinCakepopShareScene.
    static eng::Scene* scene();
    static DovrinCakepopShareScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCakepopShareScene"; }

protected:
    DovrinCakepopShareScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
