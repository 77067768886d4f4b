// Measures, every 0.05 s, how far the owner's anchor is from a world point (point kind), or whether
// it lies in a world rect (rect kind: 1.0 inside, 0.0 outside), and hands each measurement on.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"

class ComponentDistanceToTarget : public ComponentBase {
public:
    static constexpr int kKindPoint = 1;
    static constexpr int kKindRect = 2;

    static ComponentDistanceToTarget* create(const eng::Point& worldPoint);
    static ComponentDistanceToTarget* create(const eng::Rect& worldRect);
    ComponentDistanceToTarget();
    ~ComponentDistanceToTarget() override;
    bool init(const eng::Point& worldPoint);
    bool init(const eng::Rect& worldRect);

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    // The last measurement; the largest finite float before the first one.
    virtual float getCurrentDis() const { return _currentDis; }

    void onRemove() override;

    std::function<void(float)> distanceCall;

protected:
    void measure(float dt);

    float _currentDis;
    eng::Point _targetPoint;
    eng::Rect _targetRect;
    int _kindFlags = 0;
};
