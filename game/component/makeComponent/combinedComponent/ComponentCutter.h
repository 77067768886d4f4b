// Moves a knife through a cut: auto cut strokes down and up by itself; drag cut saws down in a
// zig-zag, one small step per frame, while the finger pushes below the knife, until the knife is the
// cut depth below its start. Optionally the knife is first dragged onto a target point through an
// inner drag-to-target component; arriving there starts the cut.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

class ComponentTouchMoveToTarget;

class ComponentCutter : public ComponentBase {
public:
    enum CutMode {
        kCutModeAuto = 0,
        kCutModeDrag = 1,
    };

    struct _cutModeAutoConfig {
        _cutModeAutoConfig(float distance = 50.f, float duration = 0.3f, int count = 5);
        float moveDistance;
        float moveDuration;
        int moveCount;
    };

    struct _cutModeDragConfig {
        // Logs when the offset angle is not within (10, 80) or the extra angle is not below it.
        _cutModeDragConfig(float depth = 100.f, float offsetAngle = 20.f, float extra = 10.f, float width = 10.f,
                           float step = 0.5f);
        float cutDepth;
        float toolOffsetAngle;
        float extraAngle;
        float strokeWidth;
        float horizontalStep;
    };

    static ComponentCutter* create();
    ComponentCutter();
    ~ComponentCutter() override;
    bool init() override;

    virtual CutMode getCutMode() const { return _cutMode; }
    virtual void setCutMode(CutMode mode) { _cutMode = mode; }
    virtual _cutModeAutoConfig getAutoCutConfig() const { return _autoConfig; }
    virtual void setAutoCutConfig(_cutModeAutoConfig config) { _autoConfig = config; }
    virtual _cutModeDragConfig getDragCutConfig() const { return _dragConfig; }
    virtual void setDragCutConfig(_cutModeDragConfig config) { _dragConfig = config; }

    void start() override;
    // The player drags the knife onto the world point; arriving there starts the cut.
    void setTargetWorldPoint(const eng::Point& worldPoint, float triggerDistance);
    void removeTouchEventListener();

    bool isFinished() const { return _finished; }
    ComponentTouchMoveToTarget* getMoveToTargetComponent() const { return _moveToTarget.get(); }

    void onRemove() override;

    std::function<void()> cutStepCall;
    std::function<void()> cutIdleCall;
    std::function<void()> cutFinishCall;
    std::function<void()> reachTargetCall;

protected:
    void startAutoCut();
    void startDragCut();
    void dragTick(float dt);
    void detachMoveToTarget();

    CutMode _cutMode = kCutModeAuto;
    _cutModeAutoConfig _autoConfig;
    _cutModeDragConfig _dragConfig;
    eng::RefPtr<ComponentTouchMoveToTarget> _moveToTarget;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
    eng::Point _startPosition;
    eng::Point _pushPosition;
    bool _finished = false;
};
