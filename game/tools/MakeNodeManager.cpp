/*
 * Collects nodes in a list that holds them, with a map beside it giving the exit side of each.
 * Removing them hands every node to its own slide action and then clears both containers, so a new
 * batch can be registered while the old one is still moving.
 */
#include "tools/MakeNodeManager.h"

#include <memory>
#include <new>

#include "engine/actions/Actions.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"

using namespace eng;

namespace {
MakeNodeManager* s_instance = nullptr;
}

MakeNodeManager* MakeNodeManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) MakeNodeManager();
        // The reset function is added with each new instance; after it has run, the next
        // getInstance builds an instance and adds it again.
        ResetRegistry::add("MakeNodeManager", [] {
            delete s_instance;
            s_instance = nullptr;
        });
    }
    return s_instance;
}

MakeNodeManager::~MakeNodeManager() = default;

void MakeNodeManager::registerRemoveNode(Node* node, ActionDirection direction) {
    if (!node) return;
    _registerNodes.pushBack(node);
    _nodeDirections.emplace(node, static_cast<int>(direction));
}

void MakeNodeManager::unRegisterRemoveNode(Node* node) {
    if (_registerNodes.eraseObject(node)) _nodeDirections.erase(node);
}

Point MakeNodeManager::exitPosition(const Node* node, int direction) {
    Director* director = Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Size size = node->getContentSize();
    const Point anchor = node->getAnchorPoint();
    Point p = node->getPosition();
    // Only the coordinate along the exit axis changes. Going up from a visible area of y 0 to 640,
    // a node 100 high with anchor 0.5 gets y = 640 + 50 = 690, so its lower edge just touches 640.
    // An unknown direction leaves the position as it is.
    switch (direction) {
        case kActionDirectionUp: p.y = origin.y + visible.height + size.height * anchor.y; break;
        case kActionDirectionDown: p.y = origin.y - size.height * (1.f - anchor.y); break;
        case kActionDirectionLeft: p.x = origin.x - size.width * (1.f - anchor.x); break;
        case kActionDirectionRight: p.x = origin.x + visible.width + size.width * anchor.x; break;
        default: break;
    }
    return p;
}

void MakeNodeManager::removeAllRegisterNodes(std::function<void()> callback) {
    // Each call has its own done flag: a second call while the first batch still slides keeps its
    // own callback.
    auto done = std::make_shared<bool>(false);
    for (Node* node : _registerNodes) {
        auto it = _nodeDirections.find(node);
        const int direction = it == _nodeDirections.end() ? 0 : it->second;
        // The running action holds the node until it is removed.
        node->runAction(Sequence::create(MoveTo::create(1.0f, exitPosition(node, direction)),
                                         Call::create([node, done, callback] {
                                             // The node is detached before the callback runs. The
                                             // other nodes slide for the same 1.0 s, but some may
                                             // still have their parent at that moment.
                                             node->removeFromParent();
                                             if (*done || !callback) return;
                                             *done = true;
                                             callback();
                                         })));
    }
    _registerNodes.clear();
    _nodeDirections.clear();
}
