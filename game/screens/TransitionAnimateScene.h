// The story introduction that the play button of the title screen opens.
// For now the screen shows its background with the corner buttons of a make screen.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class TransitionAnimateScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/story1/story1.png";

    // A new scene holding a new TransitionAnimateScene.
    static eng::Scene* scene();
    static TransitionAnimateScene* create();
    bool init() override;

    const char* typeName() const override { return "TransitionAnimateScene"; }

protected:
    TransitionAnimateScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
};
