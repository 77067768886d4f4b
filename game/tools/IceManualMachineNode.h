// A hand-cranked ice crusher drawn as a stack of pictures: a body, a hinged door, a crank, ice cubes
// dropped into it and three layers of shaved ice. Once armed with makeIce, each pull of the crank
// (up or down, 30 points or more) turns it once and fades one layer in; after the third layer the
// machine calls back. Pulls while the crank turns or a layer fades in are refused, so the machine
// never starts a fourth layer.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}

class ComponentTouchMove;

class IceManualMachineNode : public MakeBaseNode {
public:
    static constexpr int kBottomBackTag = 123;
    static constexpr int kBottomFrontTag = 124;
    // The shaved-ice layers carry these tags, one after another.
    static constexpr int kFirstIceTag = 126;
    static constexpr float kMinPull = 30.f;

    static IceManualMachineNode* create();
    ~IceManualMachineNode() override;
    bool init() override;

    // Waits for a tap on the door, swings it open (or shut), then calls back.
    void openDoor(std::function<void()> callback);
    void closeDoor(std::function<void()> callback);
    // Drops one ice cube into the machine; the callback runs when it has faded in.
    void pourOneIce(std::function<void()> callback);
    // Arms the crank; the callback runs when the third layer has faded in.
    void makeIce(std::function<void()> callback);
    // Removes both bottom parts and the three ice layers; the cubes stay.
    void removeBottom();

    eng::Sprite* getDoor() const { return _door; }
    eng::Sprite* getCrank() const { return _crank; }
    int getIceCount() const { return _iceCount; }

    // At each accepted pull, before the crank turns.
    std::function<void()> crankTurnCall;

protected:
    IceManualMachineNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void onCrankReleased(eng::Touch* touch);
    // Fades the next layer in after a turn.
    void showNextLayer();

    eng::Sprite* _door = nullptr;
    eng::Sprite* _crank = nullptr;
    int _iceCount = 0;

    std::function<void()> _iceMadeCall;
    eng::RefPtr<ComponentTouchMove> _crankTouch;
};
