// The parts the two ice crushers share: the hinged door that swings on a tap, the ice cube dropped
// into the machine, and the removal of tagged pictures that may be gone already.
#pragma once

#include <functional>
#include <initializer_list>

#include "engine/base/Types.h"

namespace eng {
class Node;
}

namespace IceMachineParts {

// Shows the tap hint on the door and waits for a tap on it; the tap turns the door by `degrees` in
// 1.0 s (negative: anticlockwise), then calls done and stops listening. Taps during the swing do
// nothing. A new wait on the same door replaces one that has not been tapped yet.
void swingDoorOnTap(eng::Node* door, float degrees, std::function<void()> done);

// Drops one ice cube into the machine: placed at random within the x and y ranges, turned at random,
// fading in over 0.3 s at drawing order 2; done runs when it has faded in.
void dropIceCube(eng::Node* machine, float xFrom, float xTo, float yFrom, float yTo, std::function<void()> done);

// Removes the children with these tags, with cleanup; tags that no child has are skipped.
void removeChildrenWithTags(eng::Node* parent, std::initializer_list<int> tags);

}  // namespace IceMachineParts
