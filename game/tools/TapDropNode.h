// A dropper bottle: dragged over its target it tips over, then every tap on it makes one drop; after
// the last drop it tips back upright and stays at the target until the screen calls backToOriginal.
#pragma once

#include <functional>
#include <string>

#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}  // namespace eng

class ComponentTouchMove;

class TapDropNode : public MakeBaseNode {
public:
    static constexpr float kTippedDegree = -120.f;

    static TapDropNode* create(const std::string& picture);
    TapDropNode();
    ~TapDropNode() override;
    using MakeBaseNode::init;
    bool init(const std::string& picture);

    // Drops left; each tap counts one down. Set before the taps begin.
    virtual int getDropStartedCount() const { return _dropStartedCount; }
    virtual void setDropStartedCount(int count) { _dropStartedCount = count; }

    // Sets up the drag onto the world point (once per bottle).
    void setPourWorldPoint(const eng::Point& worldPoint);
    // Upright in 0.5 s, back to where the drag was set up in 0.3 s, then the callback.
    void backToOriginal(std::function<void()> done);

    eng::Sprite* getDropperSprite() const { return _dropperSprite; }
    // The tap detector while the bottle waits for taps, else null.
    ComponentTouchMove* getTapComponent() const { return _tapTouch; }

    // A touch on the bottle began while it is being dragged.
    std::function<void()> dropperTouchCall;
    // One tap, one drop.
    std::function<void()> dropCall;
    // The bottle has tipped over at the target and waits for taps.
    std::function<void()> dropReadyCall;
    // The bottle has tipped back after the last drop.
    std::function<void()> dropFinishCall;

protected:
    void tipOver();
    void drop();

    eng::Sprite* _dropperSprite = nullptr;
    int _dropStartedCount = 1;
    // The tap detector while the bottle waits for taps (owned by the bottle).
    ComponentTouchMove* _tapTouch = nullptr;
};
