// Runs actions on their targets, in first-action order of the targets and start order per target.
#pragma once

#include <cstddef>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Registers action on target (both retained while registered). The first step is in the next
    // update. Running an instance that is running now logs an assertion and is refused.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    // Keeps elapsed times exactly. Actions added while paused stay paused.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    void removeAllActions();

    // One step: an action steps only while its target is running and not paused.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace eng
