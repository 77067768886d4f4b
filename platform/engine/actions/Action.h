// Action base classes. An action is registered on a target by the action manager; the manager calls
// startWithTarget at the action's first step (so start values are read then), then step(dt) each frame.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class ActionManager;
class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    ~Action() override;

    // The node the action works on: set when it is registered or started, cleared by stop().
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node the action was last started on (kept after stop()).
    Node* getOriginalTarget() const { return _originalTarget; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // True for a plain Action: subclasses that run over time override it.
    virtual bool isDone() const;
    // Begins a run on target: reads the start values and resets the clock.
    virtual void startWithTarget(Node* target);
    // Ends the run: the action does nothing more until it is started again.
    virtual void stop();
    // One frame; dt in seconds.
    virtual void step(float dt);
    // Applies progress t (0 at the start, 1 at the end; eased values may leave [0, 1]).
    virtual void update(float t);

    // New autoreleased actions. Kinds without a reverse log an assertion and return null.
    virtual Action* reverse() const;
    virtual Action* clone() const;

    // Changes at every start and stop; composites compare it across calls into their children to
    // notice that a callback stopped (or restarted) them.
    uint32_t getRunEpoch() const { return _runEpoch; }
    // True while registered with an action manager (from addAction until removal or completion).
    bool isRegistered() const { return _registered; }

protected:
    Action() = default;
    // Copies the tag onto a clone.
    void copyBaseTo(Action* other) const { other->_tag = _tag; }
    // The tail of every clone(): copies the tag onto the fresh clone and answers it (null stays null).
    template <class T>
    T* withBaseCopied(T* clone) const {
        if (clone) copyBaseTo(clone);
        return clone;
    }

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    uint32_t _runEpoch = 0;

private:
    friend class ActionManager;
    bool _registered = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

    // Moves the action's clock by dt seconds (no first-step rule) and applies the new progress.
    // Composites drive their children through it so a child started inside a step receives the
    // time left over. A negative dt moves the clock back (eased composites).
    virtual void advance(double dt) = 0;
    // Seconds on the action's clock since its start.
    double getElapsed() const { return _elapsed; }
    // Time past the end once done (elapsed - duration; may be a hair below 0 within kTimeEps).
    virtual double getSurplus() const { return _elapsed - static_cast<double>(_duration); }

    FiniteTimeAction* reverse() const override;
    FiniteTimeAction* clone() const override;

    // The first step counts elapsed 0, later ones add dt.
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.f;
    double _elapsed = 0.0;
    bool _firstTick = true;
};

class ActionInterval : public FiniteTimeAction {
public:
    // t = min(1, elapsed / duration); done at elapsed >= duration - kTimeEps, where t = 1 exactly.
    bool isDone() const override;
    void advance(double dt) override;
    void startWithTarget(Node* target) override;

    ActionInterval* reverse() const override;
    ActionInterval* clone() const override;

    bool initWithDuration(float d);

protected:
    ActionInterval() = default;
    // The progress for the current clock.
    float progress() const;
    // update(t) of the composites: moves the clock to t of the duration through advance(), so
    // children are driven the same way as by steps (nothing happens for an endless duration).
    void advanceToProgress(float t);
    bool _done = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    // The first advance runs the effect once (update(1)).
    void advance(double dt) override;
    void startWithTarget(Node* target) override;

    ActionInstant* reverse() const override;
    ActionInstant* clone() const override;

protected:
    ActionInstant() = default;
    bool _done = false;
};

}  // namespace eng
