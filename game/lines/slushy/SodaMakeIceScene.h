// The slushy's first screen: the player picks one of six ice moulds, drags the kettle over the
// tray, watches it fill the five cells one after another, and then freezes the tray in the freezer
// box by switching it on and off again at the right time. A good freeze brings up the next button,
// which stores the slushy's step 2 and fades to the blending screen.
//
// There is no step table: each phase starts the next one from its completion callback
// (pick -> iceBoxChoosed -> kettle drag -> startPour / getNextPos x 5 -> freezeIce -> the freezer's
// callbacks). The chosen mould goes into the slushy record at once.
#pragma once

#include <cstdint>

#include "engine/base/Types.h"
#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

class IceBoxNode;
class IceContainerNode;

class SodaMakeIceScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/dovrin_slushy/bg-1.png";
    static constexpr const char* kScreenName = "vrel1.0_core_dovrinslushy";
    static constexpr const char* kMouldIcons = "res/dovrin_slushy/ice/ice_%d.png";
    static constexpr const char* kKettlePicture = "res/dovrin_slushy/ice/kettle1.png";
    static constexpr const char* kPouringKettlePicture = "res/dovrin_slushy/ice/kettle2.png";
    static constexpr const char* kFlowFrames = "res/dovrin_slushy/ice/kettle2_flow%d.png";

    static constexpr const char* kPourVoice = "sound/voice over1/make/28 slowly pour the water into the mold.mp3";
    static constexpr const char* kWaterSound = "sound/sound1/add water.mp3";
    static constexpr const char* kFreezerSound = "sound/sound1/Freezer running.mp3";
    static constexpr const char* kClickSound = "sound/sound1/Click button.mp3";
    static constexpr const char* kCrackSound = "sound/sound1/Ice craking.mp3";
    static constexpr const char* kCheerSound = "sound/sound1/cheer_star.mp3";

    static constexpr int kMouldCount = 6;
    static constexpr int kTrayZ = 11;
    static constexpr int kKettleZ = 12;
    static constexpr int kFreezerZ = 2;
    static constexpr int kTrayInFreezerZ = 3;
    static constexpr float kKettleDragDistance = 700.f;
    // Where the kettle's centre stands while it pours into a cell: the spout is then above it.
    static const eng::Point kSpoutOffset;
    // Design points.
    static const eng::Point kTrayPosition;
    static const eng::Point kKettlePosition;
    static const eng::Point kFreezerPosition;
    static const eng::Point kSwitchTipPosition;

    // A new scene holding a new SodaMakeIceScene.
    static eng::Scene* scene();
    static SodaMakeIceScene* create();
    ~SodaMakeIceScene() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;

    // Brings the mould tray in (made on the first call), then the kettle.
    void iceBoxChoosed();
    // The kettle tips over the first cell and starts filling.
    void startPour();
    // Moves on to the next cell, or after the fifth one sends the kettle away.
    void getNextPos();
    // Brings in the freezer box and puts the tray into it.
    void freezeIce();

    // The process-wide cues of the freezer: the tap hint once the good zone has begun, and the
    // crack once the freeze has gone past it. Each is given once, then again only after a bad
    // freeze has armed it anew.
    static bool isSwitchOffTipArmed();
    static bool isCrackArmed();

    const char* typeName() const override { return "SodaMakeIceScene"; }

    // ---- fields (public for the screen's tests) ----
    IceContainerNode* _iceContainer = nullptr;
    eng::Sprite* _kettle = nullptr;
    uint32_t _waterSoundId = 0;
    int _cellIndex = -1;
    IceBoxNode* _iceBox = nullptr;

protected:
    SodaMakeIceScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void onMouldPicked(int mould);
    void showKettle();
    void armKettle();
    // The world point the kettle's centre goes to for the cell.
    eng::Point kettlePointFor(int cell) const;
    void moveTrayIntoFreezer();
    void onSwitch(bool on);
    void onFreezeProgress(float elapsed);
    void onGoodFreeze();
    void onBadFreeze();
};
