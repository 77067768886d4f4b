// A progress timer: shows part of a sprite's picture as a bar, and the actions that drive it.
//
// The drawn part, per axis: with a = percentage / 100 and the axis' change rate r, the axis shows
// a' = 1 - r (1 - a) of itself, from m (1 - a') to m + (1 - m) a' of the size (m: the midpoint). So
// a rate-1 axis grows with the percentage and a rate-0 axis is whole. Midpoint (0, 0) with rate
// (1, 0) fills left to right; (0, 1) with (0, 1) bottom to top.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { BAR, RADIAL };

    // Content size = the sprite's; anchor (0.5, 0.5); percentage 0.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }

    // Only the bar type is drawn; asking for another logs and keeps the bar.
    void setType(Type type);
    Type getType() const { return Type::BAR; }

    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return _rate; }

    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    float percentage() const { return _percentage; }

    // The drawn part as fractions of the content size (empty at 0 %).
    Rect getDrawnFraction() const;

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    const char* typeName() const override { return "ProgressTimer"; }

protected:
    ProgressTimer() = default;

    RefPtr<Sprite> _sprite;
    Point _midpoint{0.5f, 0.5f};
    Point _rate{1.f, 1.f};
    float _percentage = 0.f;
};

// From the timer's percentage at the first step to `to`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    bool init(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* reverse() const override;  // none
    ProgressTo* clone() const override;

protected:
    template <class T, class... Args>
    friend T* createAndInit(Args&&... args);
    ProgressTo() = default;
    float _to = 0.f;
    float _from = 0.f;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;
    // From `to` back to `from`.
    ProgressFromTo* reverse() const override;
    ProgressFromTo* clone() const override;

protected:
    template <class T, class... Args>
    friend T* createAndInit(Args&&... args);
    ProgressFromTo() = default;
    float _from = 0.f;
    float _to = 0.f;
};

}  // namespace eng
