// The action kinds. Every create() returns a new autoreleased action; run it with Node::runAction.
//
// Moves (MoveBy, MoveTo, JumpBy, JumpTo, BezierBy, BezierTo) and RotateBy stack: each step adds the
// action's own increment to the node's current value, so concurrent moves sum and a value set from
// outside survives. RotateTo, ScaleTo, ScaleBy, the fades and TintTo run from the value read at their
// first step to their end value.
#pragma once

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Ease.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Stacking moves

// Base of the moves: position = start + outside changes + offset(t).
class StackingMove : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The offset from the start position at progress t (t = 1 gives the full offset).
    virtual Point offsetAt(float t) const = 0;
    // Exact end point relative to the start point, for kinds that aim at an absolute point.
    virtual bool hasAbsoluteEnd() const { return false; }
    virtual Point absoluteEnd() const { return {}; }

    Point _startPosition;
    Point _outside;       // sum of outside changes seen since the start
    Point _lastPosition;  // what this action last set
};

class MoveBy : public StackingMove {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool init(float duration, const Point& delta);
    MoveBy* reverse() const override;
    MoveBy* clone() const override;

protected:
    Point offsetAt(float t) const override { return _delta * t; }
    Point _delta;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool init(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    MoveTo* reverse() const override;  // none: logs and returns null
    MoveTo* clone() const override;

protected:
    bool hasAbsoluteEnd() const override { return true; }
    Point absoluteEnd() const override { return _endPosition; }
    Point _endPosition;
};

// offset(t) = (dx t, dy t + 4 h f (1 - f)), f = frac(t n), f = 1 at t = 1.
class JumpBy : public StackingMove {
public:
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);
    bool init(float duration, const Point& delta, float height, int jumps);
    JumpBy* reverse() const override;
    JumpBy* clone() const override;

protected:
    Point offsetAt(float t) const override;
    Point _delta;
    float _height = 0.f;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    bool init(float duration, const Point& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* reverse() const override;  // none
    JumpTo* clone() const override;

protected:
    bool hasAbsoluteEnd() const override { return true; }
    Point absoluteEnd() const override { return _endPosition; }
    Point _endPosition;
};

struct BezierConfig {
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

// B(t) = (1-t)^3 P0 + 3 (1-t)^2 t c1 + 3 (1-t) t^2 c2 + t^3 end; BezierBy's points are relative to
// the start position.
class BezierBy : public StackingMove {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierBy* reverse() const override;
    BezierBy* clone() const override;
    const BezierConfig& getConfig() const { return _config; }

protected:
    Point offsetAt(float t) const override;
    BezierConfig _config;  // relative to the start while running
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    static BezierTo* create(float duration, const Point& c1, const Point& c2, const Point& end);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* reverse() const override;  // none
    BezierTo* clone() const override;

protected:
    bool hasAbsoluteEnd() const override { return true; }
    Point absoluteEnd() const override { return _toConfig.endPosition; }
    BezierConfig _toConfig;  // absolute points as given
};

// ---------------------------------------------------------------------------------------------
// Rotation, scale, opacity, colour

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;
    RotateBy* clone() const override;

protected:
    float _delta = 0.f;
    float _start = 0.f;
    float _outside = 0.f;
    float _last = 0.f;
};

// Turns the short way: delta = angle - start brought into [-180, 180].
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* reverse() const override;  // none
    RotateTo* clone() const override;
    // The turn from start to angle, in [-180, 180].
    static float shortestDelta(float start, float angle);

protected:
    float _angle = 0.f;
    float _start = 0.f;
    float _delta = 0.f;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* reverse() const override;  // none
    ScaleTo* clone() const override;

protected:
    float _endX = 1.f, _endY = 1.f;
    float _startX = 1.f, _startY = 1.f;
};

// Multiplies the scale read at the first step.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;
    ScaleBy* clone() const override;

protected:
    float _byX = 1.f, _byY = 1.f;
};

// From the opacity read at the first step to the end opacity, always over the full duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* reverse() const override;  // none
    FadeTo* clone() const override;

protected:
    uint8_t _to = 255;
    uint8_t _from = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeTo* reverse() const override;  // a FadeOut
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeTo* reverse() const override;  // a FadeIn
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* reverse() const override;  // none
    TintTo* clone() const override;

protected:
    Color3B _to;
    Color3B _from;
};

class Delay : public ActionInterval {
public:
    static Delay* create(float duration);
    void update(float) override {}
    Delay* reverse() const override;
    Delay* clone() const override;
};

// ---------------------------------------------------------------------------------------------
// Instant actions (reverse() copies them)

class Call : public ActionInstant {
public:
    static Call* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    void update(float t) override;
    Call* reverse() const override;
    Call* clone() const override;

protected:
    std::function<void()> _fn;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* reverse() const override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* reverse() const override;
    Hide* clone() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    bool init(const Point& position);
    void update(float t) override;
    Place* reverse() const override;
    Place* clone() const override;

protected:
    Point _position;
};

// Removes the target from its parent when reached.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* reverse() const override;
    RemoveSelf* clone() const override;

protected:
    bool _cleanup = true;
};

// ---------------------------------------------------------------------------------------------
// Composites

// Base of Sequence and Together: the child actions, in order, none null.
template <class Derived>
class ActionList : public ActionInterval {
public:
    static Derived* create(const std::vector<FiniteTimeAction*>& actions) { return createAndInit<Derived>(actions); }
    static Derived* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    // Variadic form; a trailing nullptr (end marker) is accepted and ignored.
    template <class... Rest>
    static Derived* create(FiniteTimeAction* first, Rest... rest)
        requires((std::is_convertible_v<Rest, FiniteTimeAction*> && ...))
    {
        std::vector<FiniteTimeAction*> v{first, static_cast<FiniteTimeAction*>(rest)...};
        if (v.size() > 1 && v.back() == nullptr) v.pop_back();
        return create(v);
    }

    void update(float t) override { advanceToProgress(t); }
    double getSurplus() const override { return _surplus; }
    const RefVector<FiniteTimeAction>& getActions() const { return _actions; }

protected:
    // Keeps the non-null actions; each null one logs an assertion with nullMessage.
    void setActions(const std::vector<FiniteTimeAction*>& actions, const char* nullMessage);
    // A clone of every child, in order (for clone()).
    std::vector<FiniteTimeAction*> clonedActions() const;

    RefVector<FiniteTimeAction> _actions;
    double _surplus = 0.0;
};

// Runs its children one after another. A child that ends inside a step hands the time left over to
// the next child in the same step; instant children run when reached. Duration = the sum.
class Sequence : public ActionList<Sequence> {
public:
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void advance(double dt) override;
    Sequence* reverse() const override;
    Sequence* clone() const override;

protected:
    size_t _index = 0;
    bool _childStarted = false;
};

// Runs its children side by side. Duration = the longest; shorter ones are padded at the end.
class Together : public ActionList<Together> {
public:
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void advance(double dt) override;
    // Reverses each child and moves its padding to the front.
    Together* reverse() const override;
    Together* clone() const override;
};

// Base of the actions that run one inner action, retained while they live. By default the inner
// action starts on this action's target and stops with this action.
template <class Inner>
class InnerAction : public ActionInterval {
public:
    ~InnerAction() override {
        if (_inner) _inner->release();
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _inner->startWithTarget(target);
    }
    void stop() override {
        if (_inner->getTarget()) _inner->stop();
        ActionInterval::stop();
    }
    Inner* getInnerAction() const { return _inner; }

protected:
    void setInner(Inner* inner) {
        _inner = inner;
        _inner->retain();
    }

    Inner* _inner = nullptr;
};

// Runs the inner action n times; each restart receives the time left over by the previous run.
class Repeat : public InnerAction<FiniteTimeAction> {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void advance(double dt) override;
    void update(float t) override { advanceToProgress(t); }
    double getSurplus() const override { return _surplus; }
    Repeat* reverse() const override;
    Repeat* clone() const override;
    unsigned getTimes() const { return _times; }

protected:
    unsigned _times = 1;
    unsigned _count = 0;
    double _surplus = 0.0;
};

// Runs the inner action again and again, carrying the time left over; never done. A run that takes
// no time happens at most once per step.
class Forever : public InnerAction<FiniteTimeAction> {
public:
    static Forever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    bool isDone() const override { return false; }
    void advance(double dt) override;
    void update(float) override {}
    Forever* reverse() const override;
    Forever* clone() const override;
};

// Runs the inner action on another node (retained) as one step of this action's target's sequence.
class Targeted : public InnerAction<FiniteTimeAction> {
public:
    static Targeted* create(Node* node, FiniteTimeAction* action);
    bool init(Node* node, FiniteTimeAction* action);
    ~Targeted() override;
    void startWithTarget(Node* target) override;
    void advance(double dt) override;
    void update(float t) override;
    double getSurplus() const override;
    Targeted* reverse() const override;
    Targeted* clone() const override;
    Node* getForcedTarget() const { return _node; }

protected:
    Node* _node = nullptr;
};

// Plays the inner action along an easing curve.
class Ease : public InnerAction<ActionInterval> {
public:
    static Ease* create(EaseKind kind, ActionInterval* inner, float param = kEaseDefaultParam);
    bool init(EaseKind kind, ActionInterval* inner, float param, bool mirrored);
    void update(float t) override;
    // The inner action reversed, along the time-mirrored curve.
    Ease* reverse() const override;
    Ease* clone() const override;
    EaseKind getKind() const { return _kind; }
    float getParam() const { return _param; }

protected:
    EaseKind _kind = EaseKind::Linear;
    float _param = kEaseDefaultParam;
    bool _mirrored = false;
};

// Thin named wrappers around Ease.
#define ENG_EASE_WRAPPER(Name, Kind)                                                       \
    struct Name {                                                                          \
        static Ease* create(ActionInterval* a) { return Ease::create(EaseKind::Kind, a); } \
    };
#define ENG_EASE_WRAPPER_P(Name, Kind)                                                         \
    struct Name {                                                                              \
        static Ease* create(ActionInterval* a, float param = kEaseDefaultParam) {              \
            return Ease::create(EaseKind::Kind, a, param);                                     \
        }                                                                                      \
    };
ENG_EASE_WRAPPER(EaseSineIn, SineIn)
ENG_EASE_WRAPPER(EaseSineOut, SineOut)
ENG_EASE_WRAPPER(EaseSineInOut, SineInOut)
ENG_EASE_WRAPPER_P(EaseIn, EaseIn)
ENG_EASE_WRAPPER_P(EaseOut, EaseOut)
ENG_EASE_WRAPPER_P(EaseInOut, EaseInOut)
ENG_EASE_WRAPPER(EaseExponentialIn, ExponentialIn)
ENG_EASE_WRAPPER(EaseExponentialOut, ExponentialOut)
ENG_EASE_WRAPPER(EaseExponentialInOut, ExponentialInOut)
ENG_EASE_WRAPPER(EaseBackIn, BackIn)
ENG_EASE_WRAPPER(EaseBackOut, BackOut)
ENG_EASE_WRAPPER(EaseBackInOut, BackInOut)
ENG_EASE_WRAPPER(EaseBounceIn, BounceIn)
ENG_EASE_WRAPPER(EaseBounceOut, BounceOut)
ENG_EASE_WRAPPER(EaseBounceInOut, BounceInOut)
ENG_EASE_WRAPPER_P(EaseElasticIn, ElasticIn)
ENG_EASE_WRAPPER_P(EaseElasticOut, ElasticOut)
ENG_EASE_WRAPPER_P(EaseElasticInOut, ElasticInOut)
#undef ENG_EASE_WRAPPER
#undef ENG_EASE_WRAPPER_P

}  // namespace eng
