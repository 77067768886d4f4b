// The slushy's freezer box: the box with an on/off switch and a progress bar above it.
//
// Switched on, it runs a timed freeze (the bar fills, a frosted door and two frost layers fade in)
// and judges the moment the player switches it off: inside the good zone of elapsed time (10 to 16
// s) the freeze is good and final; earlier it is bad, and the bar rewinds for another try. Left
// running, it stops by itself at the zone's end, which is always bad. The box knows nothing of the
// tray inside it: its owner reacts to its callbacks.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

class IceBoxNode : public MakeBaseNode {
public:
    static constexpr const char* kBoxPicture = "res/dovrin_slushy/ice/ice_box.png";
    static constexpr const char* kDoorPicture = "res/dovrin_slushy/ice/door.png";
    static constexpr const char* kSwitchOffPicture = "res/dovrin_slushy/ice/off.png";
    static constexpr const char* kSwitchOnPicture = "res/dovrin_slushy/ice/on.png";
    static constexpr const char* kOkPicture = "ui/other/OK.png";
    static constexpr const char* kFrostPicture = "res/2ice/ice/ice_broken.png";
    static constexpr const char* kBarPicture = "ui/other/plan.png";
    static constexpr const char* kBarBackgroundPicture = "ui/other/plan_bg.png";
    static constexpr const char* kOkSound = "sound/sound1/microwaveding_1.mp3";
    static constexpr const char* kTickKey = "progressUpdateTimer";
    static constexpr float kTickInterval = 1.0f / 60.0f;
    // The OK sign shows this long after the good zone has begun.
    static constexpr float kOkDelay = 0.2f;
    // The frost starts to grow this long after switching on.
    static constexpr float kFrostDelay = 4.0f;
    static constexpr float kSecondDoorSeconds = 0.8f;
    static constexpr float kRewindSeconds = 0.3f;

    static IceBoxNode* create();
    ~IceBoxNode() override;
    bool init() override;

    virtual float getFroozenDuration() const { return _froozenDuration; }
    virtual void setFroozenDuration(float seconds) { _froozenDuration = seconds; }
    // x: the earliest, y: the latest good switch-off time in seconds.
    virtual eng::Vec2 getFrozenDoneZone() const { return _frozenDoneZone; }
    virtual void setFrozenDoneZone(const eng::Vec2& zone) { _frozenDoneZone = zone; }
    virtual bool getIsFroozenOk() const { return _isFroozenOk; }
    virtual void setIsFroozenOk(bool ok) { _isFroozenOk = ok; }

    // The bar pops in over the box and the switch starts taking taps.
    void showProgressTimer();
    // The scheduled tick (every 1/60 s): counts the elapsed time while running.
    void progressUpdateTimer(float dt);
    // Switches on: a new run from 0 s.
    void onAction();
    // Switches off and judges the run: good inside the zone, bad otherwise. The stop the box makes
    // by itself at the zone's end is always bad, whatever the elapsed time adds up to.
    void offAction(bool automaticStop = false);
    // Stops the bar, the door and the frost layers where they are (the second door runs on).
    void resetAction();
    void froozenGood();
    void froozenBad();
    // A picture in the content holder at the position, or a node in place of the holder.
    void setContent(const std::string& picturePath, const eng::Point& position);
    void setContent(eng::Node* node, const eng::Point& position);

    bool isRunning() const { return _isRunning; }
    float getElapsed() const { return _elapsed; }
    bool isSwitchBlocked() const { return _isSwitchBlocked; }
    eng::ui::Button* getSwitchButton() const { return _switchButton; }
    eng::ProgressTimer* getProgressTimer() const { return _progressTimer; }
    eng::Sprite* getProgressBackground() const { return _progressBackground; }
    eng::Sprite* getOkSign() const { return _okSign; }
    eng::Sprite* getDoor() const { return _door; }
    eng::Sprite* getSecondDoor() const { return _secondDoor; }
    eng::Sprite* getFrost(int i) const { return i == 0 ? _frost : _secondFrost; }
    eng::Node* getContentHolder() const { return _contentHolder; }

    // After each handled tap on the switch, with the running state as it now stands.
    std::function<void(bool)> switchCall;
    // On every tick while running, with the elapsed seconds.
    std::function<void(float)> progressCall;
    // A switch-off inside the good zone.
    std::function<void()> goodCall;
    // A run that ended outside the good zone.
    std::function<void()> badCall;

protected:
    IceBoxNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void onSwitchTouched();

    float _froozenDuration = 20.0f;
    eng::Vec2 _frozenDoneZone{10.0f, 16.0f};
    bool _isFroozenOk = false;

    eng::Sprite* _box = nullptr;
    eng::Node* _contentHolder = nullptr;
    eng::Sprite* _door = nullptr;
    eng::Sprite* _secondDoor = nullptr;
    eng::Sprite* _okSign = nullptr;
    eng::Sprite* _frost = nullptr;
    eng::Sprite* _secondFrost = nullptr;
    eng::ui::Button* _switchButton = nullptr;
    eng::ProgressTimer* _progressTimer = nullptr;
    eng::Sprite* _progressBackground = nullptr;
    bool _isRunning = false;
    float _elapsed = 0.f;
    bool _isSwitchBlocked = false;
    bool _isOkArmed = true;
};
