// An electric ice crusher drawn as a stack of pictures: a body with a hinged door, a switch, ice
// cubes dropped into it and three layers of shaved ice. Once armed with makeIce, pressing the
// switch runs the motor sound and fades the three layers in one after another, then calls back.
// The machine makes ice once: after the first run the switch only takes its hint away.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

class IceAutoMachineNode : public MakeBaseNode {
public:
    static constexpr int kBoxTopTag = 123;
    // The shaved-ice layers carry these tags, one after another.
    static constexpr int kFirstIceTag = 125;

    static IceAutoMachineNode* create();
    ~IceAutoMachineNode() override;
    bool init() override;

    // Waits for a tap on the door, swings it open (or shut), then calls back.
    void openDoor(std::function<void()> callback);
    void closeDoor(std::function<void()> callback);
    // Drops one ice cube into the machine; the callback runs when it has faded in.
    void pourOneIce(std::function<void()> callback);
    // Arms the switch; the callback runs once the three layers are made and the motor has stopped.
    void makeIce(std::function<void()> callback);
    // Fades the next shaved-ice layer in (the switch's sequence calls it three times).
    void showIceContent();
    // Removes the upper part of the box and the three ice layers; the cubes stay.
    void removeBottom();

    eng::Sprite* getDoor() const { return _door; }
    eng::ui::Button* getSwitchButton() const { return _switchButton; }
    int getIceCount() const { return _iceCount; }
    bool isRunning() const { return _isRunning; }
    uint32_t getSoundId() const { return _soundId; }

    std::function<void()> iceMadeCall;

protected:
    IceAutoMachineNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void onSwitchPressed();

    eng::Sprite* _door = nullptr;
    int _iceCount = 0;
    eng::ui::Button* _switchButton = nullptr;
    bool _isRunning = false;
    bool _isSwitchEnabled = false;
    uint32_t _soundId = 0;
};
