// The cake pop's decorating screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCakepopDecScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";

    // A new scene holding a new DovrinCakepopDecScene.
    static eng::Scene* scene();
    static DovrinCakepopDecScene* create();
    bool init() override;

    const char* typeName() const override { return "DovrinCakepopDecScene"; }

protected:
    DovrinCakepopDecScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
