// The dessert chooser: cake pop, cupcake or slushy.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class ChooseFoodScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/start2/bg.png";

    // A new scene holding a new ChooseFoodScene.
    static eng::Scene* scene();
    static ChooseFoodScene* create();
    bool init() override;

    const char* typeName() const override { return "ChooseFoodScene"; }

protected:
    ChooseFoodScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
