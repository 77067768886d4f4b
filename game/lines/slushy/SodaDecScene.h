// The slushy's decorating screen.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class SodaDecScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";

    // A new scene holding a new SodaDecScene.
    static eng::Scene* scene();
    static SodaDecScene* create();
    bool init() override;

    const char* typeName() const override { return "SodaDecScene"; }

protected:
    SodaDecScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
