// The base of every kitchen tool and eatable dessert node: a trigger distance for dragging the tool
// onto a target, an arrival callback, the picture that stands for the tool's size and a busy flag.
//
// Tools are placed by a screen, dragged by the player onto a world point (the drag-to-pour set-up
// below), glide onto it when released near enough, run their own action and call the screen back.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/node/Node.h"

class ComponentAccelerateRotate;
class ComponentTouchMove;
class ComponentTouchMoveToTarget;

class MakeBaseNode : public eng::Node {
public:
    static constexpr float kDefaultTriggerDistance = 700.0f;

    MakeBaseNode();
    ~MakeBaseNode() override;
    bool init() override;

    // The main picture's size when one is set, else zero. Hit tests keep using the stored size;
    // this answers explicit size queries (placing the tool, exit positions).
    eng::Size getContentSize() const override;

    virtual float getMoveToTargetTriggerDistance() const { return _moveToTargetTriggerDistance; }
    virtual void setMoveToTargetTriggerDistance(float distance) { _moveToTargetTriggerDistance = distance; }

    // The main picture (a child; not retained).
    eng::Node* getContentNode() const { return _contentNode; }
    bool isBusy() const { return _isBusy; }
    eng::Point getOriginPosition() const { return _originPosition; }

    // Run by the tools that use it when the tool has glided onto its target, before its own step.
    std::function<void()> arrivedCall;

protected:
    // Runs a callback member through a copy (when set), so the callback may clear or replace itself.
    static void fireCall(const std::function<void()>& call) {
        if (!call) return;
        std::function<void()> copy = call;
        copy();
    }

    // The common first steps of a drag to a pour point: remembers the current position as the
    // origin, attaches a started drag-to-target component for the world point with the current
    // trigger distance and answers it (null when the node refused it, with a log line). With
    // scaleOnTouch the tool grows to 1.2 while touched and shrinks back to 1.0 on release (0.3 s
    // each); a tool that reacts otherwise sets the touch callbacks itself.
    ComponentTouchMoveToTarget* setupDragToTarget(const eng::Point& worldPoint, bool scaleOnTouch,
                                                  const char* componentName = nullptr);  // else its own name
    // The grow and shrink of a touched tool, for tools that add steps of their own around them.
    void scaleForTouchBegan();
    void scaleForTouchEnded();

    // Tilt pouring, shared by the tools that pour by tilting the device: switches the accelerometer
    // on, attaches a started tilt component that turns the tool from 0 towards `angle`, and an
    // immovable drag component that only reports touches. Whichever comes first ends the pour: the
    // tilt reaching the angle, or the end of a touch that began on the tool (a drag included). The
    // end disables the drag component, pauses the tilt component and runs `ended`, once per pour,
    // so a later tilt by another tool cannot end it again. With waitForTilt false the pour ends at
    // once. A second pour removes the first one's components before attaching its own.
    void beginTiltPour(float angle, bool waitForTilt, std::function<void()> ended);
    // The common end of a tilt pour: switches the accelerometer off, stops every action of the tool,
    // turns it to the final angle in 0.5 s, then runs `then` (when set).
    void turnToPourAngle(float finalAngle, std::function<void()> then);
    // The components of the current tilt pour (null before the first).
    ComponentAccelerateRotate* getTiltPourRotate() const { return _tiltRotate.get(); }
    ComponentTouchMove* getTiltPourTouch() const { return _tiltTouch.get(); }

    float _moveToTargetTriggerDistance = kDefaultTriggerDistance;
    eng::Node* _contentNode = nullptr;
    bool _isBusy = false;
    eng::Point _originPosition;

private:
    void endTiltPour();
    void removeTiltPourComponents();

    eng::RefPtr<ComponentAccelerateRotate> _tiltRotate;
    eng::RefPtr<ComponentTouchMove> _tiltTouch;
    std::function<void()> _tiltPourEnded;
    bool _tiltPourRunning = false;
};
