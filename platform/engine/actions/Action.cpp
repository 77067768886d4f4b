/*
 * Base behaviour of actions that run on a node over time or at one instant. step() feeds time into
 * advance(), which updates the elapsed time and the done flag and then calls update() with a
 * progress value. startWithTarget() resets that state, so it must come before the steps of each
 * run.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

Action::~Action() = default;

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
    // Changed by both start and stop, so a value saved earlier no longer matches after either.
    ++_runEpoch;
}

void Action::stop() {
    _target = nullptr;
    ++_runEpoch;
}

void Action::step(float) {}
void Action::update(float) {}

Action* Action::reverse() const {
    ASSERT_LOG(false, "this action has no reverse");
    return nullptr;
}

Action* Action::clone() const {
    ASSERT_LOG(false, "this action cannot be cloned");
    return nullptr;
}

// ---- FiniteTimeAction ----

FiniteTimeAction* FiniteTimeAction::reverse() const {
    ASSERT_LOG(false, "this action has no reverse");
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::clone() const {
    ASSERT_LOG(false, "this action cannot be cloned");
    return nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0;
    _firstTick = true;
}

void FiniteTimeAction::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        // The first step after a start ignores its dt. With a duration of 1 and steps of 0.5,
        // update() gets 0, 0.5 and 1.
        advance(0.0);
    } else {
        advance(static_cast<double>(dt));
    }
}

// ---- ActionInterval ----

bool ActionInterval::initWithDuration(float d) {
    _duration = std::max(0.f, d);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

bool ActionInterval::isDone() const { return _done; }

float ActionInterval::progress() const {
    if (_done) return 1.f;
    if (_duration <= 0.f) return 1.f;
    double t = _elapsed / static_cast<double>(_duration);
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void ActionInterval::advance(double dt) {
    _firstTick = false;
    _elapsed += dt;
    // Set before update(), because progress() then answers exactly 1 even if rounding left the sum
    // slightly short.
    _done = _elapsed >= static_cast<double>(_duration) - static_cast<double>(kTimeEps);
    update(progress());
}

void ActionInterval::advanceToProgress(float t) {
    // An infinite duration times a progress of 0 would be NaN.
    if (!std::isfinite(_duration)) return;
    // With duration 2, elapsed 0.5 and t = 0.75 this advances by 1. The difference can be
    // negative, which moves the action back and may clear _done.
    advance(static_cast<double>(t) * _duration - _elapsed);
}

ActionInterval* ActionInterval::reverse() const {
    ASSERT_LOG(false, "this action has no reverse");
    return nullptr;
}

ActionInterval* ActionInterval::clone() const {
    ASSERT_LOG(false, "this action cannot be cloned");
    return nullptr;
}

// ---- ActionInstant ----

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::advance(double dt) {
    _firstTick = false;
    _elapsed += dt;
    if (_done) return;
    // Set before update(), so an advance() made from inside it cannot fire the action twice.
    _done = true;
    update(1.f);
}

ActionInstant* ActionInstant::reverse() const {
    ASSERT_LOG(false, "this action has no reverse");
    return nullptr;
}

ActionInstant* ActionInstant::clone() const {
    ASSERT_LOG(false, "this action cannot be cloned");
    return nullptr;
}

}  // namespace eng
