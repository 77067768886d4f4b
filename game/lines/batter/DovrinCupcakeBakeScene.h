// The cupcake's baking screen. One fixed sequence, chained by action callbacks: the oven flies in,
// the tray with the cup and the raw batter moves into it, the player turns the oven's two dials, the
// batter bakes for 16.4 s while the first knob runs back as the timer, and after the ding and the
// finish effect the screen fades to the cream-and-toppings screen. Nothing is written to the cupcake
// record except three random colours when it comes without any.
#pragma once

#include <cstdint>

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class CupCakeOvenPlateNode;
class OvenNode;

class DovrinCupcakeBakeScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/dovrin_slushy/bg-2.png";
    static constexpr const char* kBakeVoice = "sound/voice over1/Now bake your food about 30 minutes.mp3";
    static constexpr const char* kOvenLoop = "sound/sound1/oven1.mp3";
    static constexpr const char* kDoneDing = "sound/sound1/microwaveding_1.mp3";
    static constexpr float kBakeSeconds = 16.4f;
    static constexpr float kOvenScale = 0.9f;
    static constexpr int kPlateZ = 10;
    static constexpr int kOvenZ = 5;

    // A new scene holding a new DovrinCupcakeBakeScene.
    static eng::Scene* scene();
    static DovrinCupcakeBakeScene* create();
    ~DovrinCupcakeBakeScene() override;
    bool init() override;
    // Also stops the oven's hum if the screen is left while it bakes.
    void onExit() override;

    // The oven flies in and the tray goes into it; then the dials.
    void initBake();
    // The bake itself, once both dials are set.
    void bake();

    CupCakeOvenPlateNode* getPlate() const { return _plate; }
    OvenNode* getOven() const { return _oven; }

    const char* typeName() const override { return "DovrinCupcakeBakeScene"; }

protected:
    DovrinCupcakeBakeScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // The tray leaves the content layer for the oven without moving on the screen, shrinks into it,
    // and the door closes over it before the dials come up.
    void moveTrayIntoOven();
    void bakeDone();
    void stopOvenLoop();

    CupCakeOvenPlateNode* _plate = nullptr;
    OvenNode* _oven = nullptr;
    uint32_t _ovenSoundId = 0;
    bool _ovenLooping = false;
};
