// An action that never finishes and hands each frame's time to its owner. Animations that belong
// to a node (editor timelines, armature movements) advance through it, so they follow the node's
// life like any other action: no steps while the node is off stage or paused, and removal at
// cleanup. The first step passes 0, later ones the frame time.
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace eng::detail {

class TickAction : public Action {
public:
    using Tick = std::function<void(float dt)>;

    static TickAction* create(Tick tick);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // The owner calls this before it goes away; the action then does nothing.
    void detach() { _tick = nullptr; }
    // Takes the action off the action manager (no-op when it is not registered).
    void unregister();

private:
    TickAction() = default;
    Tick _tick;
    bool _first = true;
};

}  // namespace eng::detail
