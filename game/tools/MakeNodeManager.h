// The process-wide registry of the nodes that leave the screen together at the end of a step: each
// is registered with the side it leaves by; one call slides them all off in 1.0 s, removes them and
// calls back once.
#pragma once

#include <functional>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "framework/ActionHelper.h"

namespace eng {
class Node;
}

class MakeNodeManager {
public:
    static MakeNodeManager* getInstance();
    virtual ~MakeNodeManager();

    // Holds the node until the next removal; a node already registered keeps its first side.
    void registerRemoveNode(eng::Node* node, ActionDirection direction);
    // Lets go of the first registration of the node; an unknown node is ignored.
    void unRegisterRemoveNode(eng::Node* node);
    // Slides every registered node just outside the visible area on its side in 1.0 s and removes
    // it; the callback runs once, when the first node has been removed. The registry is empty again
    // at once. With nothing registered nothing moves and the callback never runs.
    void removeAllRegisterNodes(std::function<void()> callback);
    void startup() {}

    size_t getRegisteredCount() const { return _registerNodes.size(); }
    // Where the node ends up when it leaves by that side (in its parent's space).
    static eng::Point exitPosition(const eng::Node* node, int direction);

private:
    MakeNodeManager() = default;

    eng::RefVector<eng::Node> _registerNodes;
    std::unordered_map<eng::Node*, int> _nodeDirections;
};
