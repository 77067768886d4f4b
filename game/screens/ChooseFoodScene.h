// The dessert chooser: three plates, cake pop, cupcake and slushy. The first release on a plate
// records the dessert, names it in a voice and, after a short pause, fades to its first make
// screen (the batter screen for the cake pop and the cupcake, ice making for the slushy) with the
// make lines' music. From that release on the screen takes no input at all.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class ChooseFoodScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/start2/bg.png";
    static constexpr const char* kMakeMusic = "sound/sound1/bgm2.mp3";
    // Button tags on the content layer.
    static constexpr int kCakePopTag = 1;
    static constexpr int kCupcakeTag = 2;
    static constexpr int kSlushyTag = 3;
    static constexpr int kButtonZOrder = 10;

    // A new scene holding a new ChooseFoodScene.
    static eng::Scene* scene();
    static ChooseFoodScene* create();

    ~ChooseFoodScene() override;
    bool init() override;

    const char* typeName() const override { return "ChooseFoodScene"; }

protected:
    ChooseFoodScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void onDessertTouched(eng::Ref* sender, eng::ui::TouchEventType type);
};
