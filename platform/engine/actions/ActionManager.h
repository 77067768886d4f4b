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
    // update; startWithTarget runs just before it, so start values are read then. Running an
    // instance that is running now logs an assertion and is refused. paused = true pauses the
    // target (Node::runAction passes the node's own pause); a paused target stays paused.
    void addAction(Action* action, Node* target, bool paused);
    // Also clears the target's pause.
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    // Keeps elapsed times exactly. Actions added while paused stay paused; a pause set before the
    // target has actions holds the ones added later.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    void removeAllActions();

    // One step: targets in first-action order, each target's actions in start order; an action
    // steps only while its target is running and not paused. Actions and targets added during the
    // step wait for the next one; actions removed during it are skipped. Target and action are
    // retained while they step, so callbacks may stop actions and remove or destroy any node.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace eng
