/*
 * Implements the concrete actions: moves, turns, scales, fades, instant effects, and composites
 * that drive other actions. Plain intervals read start values in startWithTarget and work out the
 * node's state from them and the progress t in update. Sequence, Together, Repeat, Forever and
 * Targeted override advance instead and hand their children time in seconds; leftover time passes
 * to the next child or run, so chains keep their timing whatever the frame length. They compare
 * _runEpoch after advancing a child, because a callback may have stopped or restarted them. Ease
 * bends t and passes it to its inner action's update.
 */
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/node/Node.h"

namespace eng {

namespace {

template <class T, class... Args>
T* make(Args&&... args) {
    return createAndInit<T>(std::forward<Args>(args)...);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Ends on b itself, with no rounding through lerp.
    if (t == 1.f) return b;
    float v = std::round(lerp(static_cast<float>(a), static_cast<float>(b), t));
    // Eased progress can leave [0, 1], and converting an out-of-range float to a byte is
    // undefined. From 0 to 255, t = 0.5 gives 127.5, rounded to 128; t = 1.1 gives about 281,
    // clamped to 255.
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

// Non-null children only; a null one is logged (a reverse() that had none, for example).
std::vector<FiniteTimeAction*> nonNull(const std::vector<FiniteTimeAction*>& actions, const char* what) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (a)
            out.push_back(a);
        else
            ASSERT_LOG(false, what);
    }
    return out;
}

float sumDurations(const RefVector<FiniteTimeAction>& v) {
    // Added up in double to limit rounding over long lists. One endless child makes the sum
    // infinite.
    double d = 0.0;
    for (FiniteTimeAction* a : v) d += a->getDuration();
    return static_cast<float>(d);
}

float maxDuration(const RefVector<FiniteTimeAction>& v) {
    float d = 0.f;
    for (FiniteTimeAction* a : v) d = std::max(d, a->getDuration());
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// StackingMove

void StackingMove::startWithTarget(Node* target) {
    // The base start comes first; the start values then belong to this run, so a restarted move
    // begins from wherever the node is by then.
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    _lastPosition = _startPosition;
    _outside = Point();
}

// Lets several moves run on one node at once by adding up what others did. With start x = 0 and a
// delta of 100, t = 0.5 sets 50; if another action then pushes the node to 60, _outside becomes 10
// and t = 0.6 sets 0 + 10 + 60 = 70.
void StackingMove::update(float t) {
    if (!_target) return;
    // Whatever moved the node since our last step (other moves, setPosition) is kept.
    _outside += _target->getPosition() - _lastPosition;
    Point p;
    // Uses the given end point directly, since start plus (end minus start) can miss it by a
    // rounding error. Outside movement is still added, so the node ends away from that point if
    // something else moved it.
    if (t == 1.f && hasAbsoluteEnd())
        p = absoluteEnd() + _outside;
    else
        p = _startPosition + _outside + offsetAt(t);
    _target->setPosition(p);
    // Read back from the node rather than taken from p, so a position the node stores differently
    // is not counted as outside movement in the next step.
    _lastPosition = _target->getPosition();
}

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Point& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Point& delta) {
    initWithDuration(duration);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_delta); }

MoveBy* MoveBy::clone() const {
    return withBaseCopied(MoveBy::create(_duration, _delta));
}

MoveTo* MoveTo::create(float duration, const Point& position) { return make<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Point& position) {
    initWithDuration(duration);
    _endPosition = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The end point is turned into an offset here because the start position is unknown until now.
    // It relies on the base call above having set _startPosition, and a restart works it out anew.
    _delta = _endPosition - _startPosition;
}

MoveTo* MoveTo::reverse() const {
    ASSERT_LOG(false, "MoveTo has no reverse");
    return nullptr;
}

MoveTo* MoveTo::clone() const {
    // Passes the end point, not _delta, which depends on where this instance last started.
    return withBaseCopied(MoveTo::create(_duration, _endPosition));
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Point& delta, float height, int jumps) {
    initWithDuration(duration);
    _delta = delta;
    _height = height;
    // A negative count becomes 0, which gives a straight move without arcs.
    _jumps = std::max(0, jumps);
    return true;
}

// Adds one parabola per jump to a straight move; f is the position within the current jump. With 2
// jumps of height 50, t = 0.25 gives x = 0.5, f = 0.5 and y = 50, the top of the first jump; t =
// 0.5 gives x = 1, f = 0 and y = 0, the landing between the two.
Point JumpBy::offsetAt(float t) const {
    // Holds for t >= 1 and makes y 0, so progress eased past the end adds no further jump.
    double f = 1.0;
    if (t < 1.f) {
        double x = static_cast<double>(t) * _jumps;
        f = x - std::floor(x);
    }
    double y = 4.0 * _height * f * (1.0 - f);
    return {_delta.x * t, _delta.y * t + static_cast<float>(y)};
}

// The arc is symmetric in f, so the way back needs just the negated delta; height and count stay.
JumpBy* JumpBy::reverse() const { return JumpBy::create(_duration, -_delta, _height, _jumps); }

JumpBy* JumpBy::clone() const {
    return withBaseCopied(JumpBy::create(_duration, _delta, _height, _jumps));
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Point& position, float height, int jumps) {
    // The empty delta is a placeholder that startWithTarget replaces.
    JumpBy::init(duration, Point(), height, jumps);
    _endPosition = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _endPosition - _startPosition;
}

JumpTo* JumpTo::reverse() const {
    ASSERT_LOG(false, "JumpTo has no reverse");
    return nullptr;
}

JumpTo* JumpTo::clone() const {
    return withBaseCopied(JumpTo::create(_duration, _endPosition, _height, _jumps));
}

// ---- BezierBy / BezierTo ----

BezierBy* BezierBy::create(float duration, const BezierConfig& config) { return make<BezierBy>(duration, config); }

bool BezierBy::init(float duration, const BezierConfig& config) {
    initWithDuration(duration);
    _config = config;
    return true;
}

// Weighs the two control points and the end, which are relative to the start, with the cubic
// Bernstein factors. At t = 0.5 these are 0.375, 0.375 and 0.125, so x values of 0, 100 and 100
// give 37.5 + 12.5 = 50. At t = 1 the first two vanish and the offset is the end itself.
Point BezierBy::offsetAt(float tf) const {
    // P0 is the start, so it contributes nothing to the offset.
    double t = tf, u = 1.0 - t;
    double b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    auto axis = [&](float c1, float c2, float e) { return static_cast<float>(b1 * c1 + b2 * c2 + b3 * e); };
    return {axis(_config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x),
            axis(_config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y)};
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, relative to its end point.
    BezierConfig r;
    // The control points swap places and are measured from the old end. With x values 10, 80 and
    // end 100, the reverse has -20, -90 and end -100.
    r.controlPoint1 = _config.controlPoint2 - _config.endPosition;
    r.controlPoint2 = _config.controlPoint1 - _config.endPosition;
    r.endPosition = -_config.endPosition;
    return BezierBy::create(_duration, r);
}

BezierBy* BezierBy::clone() const {
    return withBaseCopied(BezierBy::create(_duration, _config));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) { return make<BezierTo>(duration, config); }

BezierTo* BezierTo::create(float duration, const Point& c1, const Point& c2, const Point& end) {
    return create(duration, BezierConfig{c1, c2, end});
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    BezierBy::init(duration, config);
    _toConfig = config;
    return true;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // _config gets offsets from this run's start, while _toConfig keeps the absolute points.
    // Converting in place would subtract a start position again at each restart.
    _config.controlPoint1 = _toConfig.controlPoint1 - _startPosition;
    _config.controlPoint2 = _toConfig.controlPoint2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

BezierTo* BezierTo::reverse() const {
    ASSERT_LOG(false, "BezierTo has no reverse");
    return nullptr;
}

BezierTo* BezierTo::clone() const {
    // Cloned from the absolute points; _config may already be relative to this instance's start.
    return withBaseCopied(BezierTo::create(_duration, _toConfig));
}

// ---------------------------------------------------------------------------------------------
// Rotation

RotateBy* RotateBy::create(float duration, float deltaAngle) { return make<RotateBy>(duration, deltaAngle); }

bool RotateBy::init(float duration, float deltaAngle) {
    initWithDuration(duration);
    _delta = deltaAngle;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _last = target->getRotation();
    _outside = 0.f;
}

// Stacks with other turns as StackingMove does with moves: whatever changed the angle since _last
// is gathered in _outside and kept.
void RotateBy::update(float t) {
    if (!_target) return;
    _outside += _target->getRotation() - _last;
    _target->setRotation(_start + _outside + _delta * t);
    _last = _target->getRotation();
}

RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_delta); }

RotateBy* RotateBy::clone() const {
    return withBaseCopied(RotateBy::create(_duration, _delta));
}

RotateTo* RotateTo::create(float duration, float angle) { return make<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle) {
    initWithDuration(duration);
    _angle = angle;
    return true;
}

// Picks the turn of at most 180 degrees. fmod keeps the sign and leaves a value between -360 and
// 360, so one correction is enough: from 350 to 10 gives -340, then +20; from 0 to 270 gives 270,
// then -90. Exactly 180 or -180 stays as it is.
float RotateTo::shortestDelta(float start, float angle) {
    float d = std::fmod(angle - start, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    _delta = shortestDelta(_start, _angle);
}

void RotateTo::update(float t) {
    // Sets the angle outright, so unlike RotateBy it overrides other turns of the same node. The
    // final value can differ from _angle by whole turns: from 350 to 10 it ends at 370.
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::reverse() const {
    ASSERT_LOG(false, "RotateTo has no reverse");
    return nullptr;
}

RotateTo* RotateTo::clone() const {
    return withBaseCopied(RotateTo::create(_duration, _angle));
}

// ---------------------------------------------------------------------------------------------
// Scale

ScaleTo* ScaleTo::create(float duration, float scale) { return make<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    _endX = scaleX;
    _endY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    // The exact end values at t = 1 avoid a rounding remainder from lerp.
    if (t == 1.f)
        _target->setScale(_endX, _endY);
    else
        _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

ScaleTo* ScaleTo::reverse() const {
    ASSERT_LOG(false, "ScaleTo has no reverse");
    return nullptr;
}

ScaleTo* ScaleTo::clone() const {
    return withBaseCopied(ScaleTo::create(_duration, _endX, _endY));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* a = make<ScaleBy>(duration, scaleX, scaleY);
    // The factors are kept apart from _endX and _endY, which startWithTarget overwrites with the
    // scale to reach.
    a->_byX = scaleX;
    a->_byY = scaleY;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale read by the base call. A node at scale 2 with a factor of 1.5 ends at
    // 3, and running the action again multiplies once more.
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no inverse, so it stays 0 instead of dividing by zero.
    auto inv = [](float s) { return s != 0.f ? 1.f / s : 0.f; };
    return ScaleBy::create(_duration, inv(_byX), inv(_byY));
}

ScaleBy* ScaleBy::clone() const {
    return withBaseCopied(ScaleBy::create(_duration, _byX, _byY));
}

// ---------------------------------------------------------------------------------------------
// Opacity and colour

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(duration);
    _to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the node's current opacity; FadeIn and FadeOut share this, so a FadeIn on
    // a half-opaque node starts from there and not from 0.
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

FadeTo* FadeTo::reverse() const {
    ASSERT_LOG(false, "FadeTo has no reverse");
    return nullptr;
}

FadeTo* FadeTo::clone() const {
    return withBaseCopied(FadeTo::create(_duration, _to));
}

FadeIn* FadeIn::create(float duration) { return make<FadeIn>(duration, uint8_t{255}); }
// Fades to 0, whatever the opacity was before the FadeIn; the earlier value is not restored.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }
FadeIn* FadeIn::clone() const {
    return withBaseCopied(FadeIn::create(_duration));
}

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(duration, uint8_t{0}); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }
FadeOut* FadeOut::clone() const {
    return withBaseCopied(FadeOut::create(_duration));
}

TintTo* TintTo::create(float duration, const Color3B& color) { return make<TintTo>(duration, color); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

bool TintTo::init(float duration, const Color3B& color) {
    initWithDuration(duration);
    _to = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    // The channels are blended separately, so each one is rounded, clamped and exact at t = 1 as
    // in lerpByte.
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

TintTo* TintTo::reverse() const {
    ASSERT_LOG(false, "TintTo has no reverse");
    return nullptr;
}

TintTo* TintTo::clone() const {
    return withBaseCopied(TintTo::create(_duration, _to));
}

// ---------------------------------------------------------------------------------------------
// Delay and instants

Delay* Delay::create(float duration) {
    Delay* a = new Delay();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

// A wait is the same in both directions. Going through clone() also carries the tag over, which
// MoveBy::reverse and others that call create directly do not.
Delay* Delay::reverse() const { return clone(); }

Delay* Delay::clone() const {
    return withBaseCopied(Delay::create(_duration));
}

Call* Call::create(std::function<void()> fn) { return make<Call>(std::move(fn)); }

bool Call::init(std::function<void()> fn) {
    _fn = std::move(fn);
    return true;
}

void Call::update(float) {
    if (!_fn) return;
    // A copy, so the callable survives anything the call does to this action.
    std::function<void()> fn = _fn;
    // Runs arbitrary code that may stop the composite around this action; the composites' epoch
    // checks after advance() exist for such calls.
    fn();
}

// Calls the same function again at the mirrored place in a reversed sequence; its effect is not
// undone.
Call* Call::reverse() const { return clone(); }

Call* Call::clone() const {
    return withBaseCopied(Call::create(_fn));
}

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
// Still shows the node when reversed; it does not turn into a Hide.
Show* Show::reverse() const { return clone(); }
Show* Show::clone() const {
    return withBaseCopied(Show::create());
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::reverse() const { return clone(); }
Hide* Hide::clone() const {
    return withBaseCopied(Hide::create());
}

Place* Place::create(const Point& position) { return make<Place>(position); }
bool Place::init(const Point& position) {
    _position = position;
    return true;
}
void Place::update(float) {
    // An outright jump. A StackingMove running on the same node sees it as outside movement and
    // continues from the new place.
    if (_target) _target->setPosition(_position);
}
// Sets the same position again, as the earlier one is not recorded.
Place* Place::reverse() const { return clone(); }
Place* Place::clone() const {
    return withBaseCopied(Place::create(_position));
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return make<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}
void RemoveSelf::update(float) {
    // May take the target off stage in the middle of a step, which is why ActionManager::update
    // checks isRunning() again before the target's next action.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::reverse() const { return clone(); }
RemoveSelf* RemoveSelf::clone() const {
    return withBaseCopied(RemoveSelf::create(_cleanup));
}

// ---------------------------------------------------------------------------------------------
// Sequence and Together

template <class Derived>
void ActionList<Derived>::setActions(const std::vector<FiniteTimeAction*>& actions, const char* nullMessage) {
    for (FiniteTimeAction* a : nonNull(actions, nullMessage)) _actions.pushBack(a);
}

template <class Derived>
std::vector<FiniteTimeAction*> ActionList<Derived>::clonedActions() const {
    std::vector<FiniteTimeAction*> c;
    // An entry may be null if a child has no clone; setActions of the new list then logs and skips
    // it.
    for (FiniteTimeAction* a : _actions) c.push_back(a->clone());
    return c;
}

// The template's members are defined in this .cpp, so other sources can link just the instances
// named here; a new list type needs its own line.
template class ActionList<Sequence>;
template class ActionList<Together>;

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    setActions(actions, "Sequence: null action skipped");
    // Must follow setActions, since the duration is summed from the stored children, without the
    // nulls.
    initWithDuration(sumDurations(_actions));
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Children are not started here but when their turn comes, so each reads its start values
    // after the ones before it have finished.
    _index = 0;
    _childStarted = false;
    _surplus = 0.0;
}

void Sequence::stop() {
    // At most one child is running. Earlier ones were stopped as they finished and later ones have
    // not started.
    if (_childStarted && _index < _actions.size()) _actions[_index]->stop();
    _childStarted = false;
    ActionInterval::stop();
}

void Sequence::advance(double dt) {
    _firstTick = false;
    _elapsed += dt;
    if (_done) return;
    const uint32_t epoch = _runEpoch;
    Node* target = _target;
    if (dt < 0.0) {
        // Moving back (an eased sequence) stays inside the current child.
        if (_childStarted && _index < _actions.size()) _actions[_index]->advance(dt);
        return;
    }
    double remaining = dt;
    while (_index < _actions.size()) {
        FiniteTimeAction* child = _actions[_index];
        if (!_childStarted) {
            // Set before the call, so a stop() from inside startWithTarget also reaches the child.
            _childStarted = true;
            child->startWithTarget(target);
        }
        child->advance(remaining);
        // A callback stopped (or restarted) this sequence: nothing more happens in this run.
        if (_runEpoch != epoch) return;
        if (!child->isDone()) return;
        // Read before the child is stopped. An instant child uses no time, so the next one gets
        // the full remainder within the same step.
        remaining = child->getSurplus();
        child->stop();
        _childStarted = false;
        ++_index;
    }
    _done = true;
    _surplus = remaining;
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> r;
    // Counts down with an unsigned index: the test comes before the decrement, so i = 0 ends the
    // loop without wrapping. Children without a reverse come back null and are left out by the new
    // sequence.
    for (size_t i = _actions.size(); i-- > 0;) r.push_back(_actions[i]->reverse());
    return Sequence::create(r);
}

Sequence* Sequence::clone() const { return withBaseCopied(Sequence::create(clonedActions())); }


bool Together::init(const std::vector<FiniteTimeAction*>& actions) {
    setActions(actions, "Together: null action skipped");
    initWithDuration(maxDuration(_actions));
    return true;
}

void Together::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _surplus = 0.0;
    // Children start together and read their start values before one of them has moved the node.
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Together::stop() {
    for (FiniteTimeAction* a : _actions)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}

void Together::advance(double dt) {
    _firstTick = false;
    _elapsed += dt;
    if (_done) return;
    const uint32_t epoch = _runEpoch;
    bool allDone = true;
    for (FiniteTimeAction* a : _actions) {
        // A child that finished earlier gets no more time while the longer ones go on.
        if (a->isDone() && dt >= 0.0) continue;
        a->advance(dt);
        // Checked before a further child is touched: after a stop from a callback the remaining
        // children must not move.
        if (_runEpoch != epoch) return;
        if (a->isDone()) {
            if (a->getTarget()) a->stop();
        } else {
            allDone = false;
        }
    }
    if (allDone && dt >= 0.0) {
        _done = true;
        // The list ends with its longest child, so the surplus counts from the common duration:
        // children of 1 s and 2 s at 2.25 s leave 0.25 s.
        _surplus = _elapsed - static_cast<double>(_duration);
    }
}

Together* Together::reverse() const {
    std::vector<FiniteTimeAction*> r;
    for (FiniteTimeAction* a : _actions) {
        FiniteTimeAction* rev = a->reverse();
        if (!rev) continue;
        // Children that ended early must start late in the reverse. With children of 1 s and 3 s,
        // the first ended 2 s before the end, so its reverse waits 2 s and both finish together.
        float pad = _duration - a->getDuration();
        if (pad > 0.f)
            r.push_back(Sequence::create({Delay::create(pad), rev}));
        else
            r.push_back(rev);
    }
    return Together::create(r);
}

Together* Together::clone() const { return withBaseCopied(Together::create(clonedActions())); }

// ---------------------------------------------------------------------------------------------
// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // Checked here because init reads the action's duration without a test of its own.
    if (!action) {
        ASSERT_LOG(false, "Repeat: null action");
        return nullptr;
    }
    return make<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    setInner(action);
    _times = times;
    // Multiplied in double and narrowed once, so a large count loses less precision.
    initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return true;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _count = 0;
    _surplus = 0.0;
    // With zero runs the inner action stays unstarted, as advance() finishes without touching it.
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::advance(double dt) {
    _firstTick = false;
    _elapsed += dt;
    if (_done) return;
    // Zero runs take no time, so the time received so far is handed on.
    if (_times == 0) {
        _done = true;
        _surplus = _elapsed;
        return;
    }
    if (dt < 0.0) {
        _inner->advance(dt);
        return;
    }
    const uint32_t epoch = _runEpoch;
    Node* target = _target;
    double remaining = dt;
    // One step can cover several runs. With an inner action of 0.5 s, 3 runs and a step of 1.2 s,
    // the first leaves 0.7, the second 0.2, and the third starts and stands at 0.2. An inner
    // action without duration does its runs in one step, bounded by _times.
    for (;;) {
        _inner->advance(remaining);
        if (_runEpoch != epoch) return;
        if (!_inner->isDone()) return;
        remaining = _inner->getSurplus();
        _inner->stop();
        // Leaves before another start, so the inner action stays stopped after its last run.
        if (++_count >= _times) break;
        _inner->startWithTarget(target);
    }
    _done = true;
    _surplus = remaining;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* rev = _inner->reverse();
    return rev ? Repeat::create(rev, _times) : nullptr;
}

Repeat* Repeat::clone() const {
    return withBaseCopied(Repeat::create(_inner->clone(), _times));
}

// ---------------------------------------------------------------------------------------------
// Forever

Forever* Forever::create(FiniteTimeAction* action) {
    if (!action) {
        ASSERT_LOG(false, "Forever: null action");
        return nullptr;
    }
    return make<Forever>(action);
}

bool Forever::init(FiniteTimeAction* action) {
    setInner(action);
    // An infinite duration carries over into a Sequence or Together that holds this action.
    // advance() does not set _done, so children after it in a sequence are not reached.
    _duration = std::numeric_limits<float>::infinity();
    return true;
}

void Forever::advance(double dt) {
    _firstTick = false;
    _elapsed += dt;
    if (dt < 0.0) return;
    const uint32_t epoch = _runEpoch;
    Node* target = _target;
    // An inner action without length hands back the same remainder after each run, so the loop
    // below would not end; this limits it to one run per step.
    const bool takesNoTime = static_cast<double>(_inner->getDuration()) <= kTimeEps;
    double remaining = dt;
    for (;;) {
        _inner->advance(remaining);
        if (_runEpoch != epoch) return;
        if (!_inner->isDone()) return;
        remaining = _inner->getSurplus();
        _inner->stop();
        // Restarted at once, and the leftover goes into the new run, so the rhythm does not drift
        // with the frame length.
        _inner->startWithTarget(target);
        if (takesNoTime) return;  // the next run is in the next step
    }
}

Forever* Forever::reverse() const {
    FiniteTimeAction* rev = _inner->reverse();
    // The inner reverse() may return null, in which case there is nothing to repeat.
    return rev ? Forever::create(rev) : nullptr;
}

Forever* Forever::clone() const {
    return withBaseCopied(Forever::create(_inner->clone()));
}

// ---------------------------------------------------------------------------------------------
// Targeted

Targeted* Targeted::create(Node* node, FiniteTimeAction* action) {
    if (!node || !action) {
        ASSERT_LOG(false, "Targeted: null node or action");
        return nullptr;
    }
    return make<Targeted>(node, action);
}

bool Targeted::init(Node* node, FiniteTimeAction* action) {
    _node = node;
    // The action keeps its own reference to the node for its whole life, running or not; the
    // destructor gives it back.
    _node->retain();
    setInner(action);
    initWithDuration(action->getDuration());
    return true;
}

Targeted::~Targeted() {
    if (_node) _node->release();
}

void Targeted::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action works on _node, while this action keeps the target it was registered on.
    // The manager's pause and isRunning checks therefore follow that target, not _node.
    _inner->startWithTarget(_node);
}

void Targeted::advance(double dt) {
    _firstTick = false;
    _elapsed += dt;
    if (_done) return;
    const uint32_t epoch = _runEpoch;
    _inner->advance(dt);
    if (_runEpoch != epoch) return;
    if (_inner->isDone() && dt >= 0.0) {
        _done = true;
        // Stopped as soon as it finishes. getSurplus() reads the inner clock after this point, so
        // stop() has to leave that clock as it is.
        _inner->stop();
    }
}

// Passes progress straight through, so an Ease around a Targeted acts on the inner action.
void Targeted::update(float t) { _inner->update(t); }

double Targeted::getSurplus() const { return _inner->getSurplus(); }

Targeted* Targeted::reverse() const {
    FiniteTimeAction* rev = _inner->reverse();
    return rev ? Targeted::create(_node, rev) : nullptr;
}

Targeted* Targeted::clone() const {
    return withBaseCopied(Targeted::create(_node, _inner->clone()));
}

// ---------------------------------------------------------------------------------------------
// Ease

Ease* Ease::create(EaseKind kind, ActionInterval* inner, float param) {
    if (!inner) {
        ASSERT_LOG(false, "Ease: null action");
        return nullptr;
    }
    return make<Ease>(kind, inner, param, false);
}

bool Ease::init(EaseKind kind, ActionInterval* inner, float param, bool mirrored) {
    _kind = kind;
    setInner(inner);
    // NaN marks a parameter that was not given and picks the default for the kind; the resolved
    // value is what reverse() and clone() pass on.
    _param = std::isnan(param) ? easeDefaultParam(kind) : param;
    _mirrored = mirrored;
    initWithDuration(inner->getDuration());
    return true;
}

void Ease::update(float t) {
    // The eased value may fall from one step to the next or leave [0, 1]. A composite inside turns
    // such a fall into an advance() with a negative dt, which is why they handle that case.
    _inner->update(_mirrored ? easeValueMirrored(_kind, t, _param) : easeValue(_kind, t, _param));
}

Ease* Ease::reverse() const {
    ActionInterval* rev = _inner->reverse();
    if (!rev) return nullptr;
    // Reverses the motion and flips the mirrored flag, so a second reverse() returns to the first
    // curve. It calls make directly because create() sets mirrored to false.
    return make<Ease>(_kind, rev, _param, !_mirrored);
}

Ease* Ease::clone() const {
    ActionInterval* c = _inner->clone();
    // Returns before make, as init reads the inner action's duration.
    if (!c) return nullptr;
    return withBaseCopied(make<Ease>(_kind, c, _param, _mirrored));
}

}  // namespace eng
