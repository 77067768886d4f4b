// The slushy's ice-making and freezing screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class SodaMakeIceScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/dovrin_slushy/bg-1.png";

    // A new scene holding a new SodaMakeIceScene.
    static eng::Scene* scene();
    static SodaMakeIceScene* create();
    bool init() override;

    const char* typeName() const override { return "SodaMakeIceScene"; }

protected:
    SodaMakeIceScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
