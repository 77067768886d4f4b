// Stirring progress: while a touch that began on the owner is held and the owner's effect point stays
// in the effective area, accumulates the owner's displacement (distance type) or the time (time
// type) and reports it as a percentage of the done length; stops itself past 99.9.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

class ComponentMixer : public ComponentBase {
public:
    static constexpr int kMixerTypeDistance = 0;
    static constexpr int kMixerTypeTime = 1;

    static ComponentMixer* create();
    ComponentMixer();
    ~ComponentMixer() override;

    void start() override;
    void stop() override;

    virtual int getMixerType() const { return _mixerType; }
    virtual void setMixerType(int type) { _mixerType = type; }
    virtual float getMixDoneLength() const { return _mixDoneLength; }
    virtual void setMixDoneLength(float length) { _mixDoneLength = length; }
    virtual eng::Point getEffectLocalPosition() const { return _effectLocalPosition; }
    virtual void setEffectLocalPosition(const eng::Point& p) { _effectLocalPosition = p; }
    virtual float getMixPercent() const { return _mixPercent; }

    void setEffectiveArea(const eng::Rect& worldRect) { _effectiveArea = worldRect; }
    const eng::Rect& getEffectiveArea() const { return _effectiveArea; }

    void onRemove() override;

    std::function<void(float)> mixPercentCall;
    std::function<void()> mixDoneCall;

protected:
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTick(float dt);
    void computeAndReport();

    int _mixerType = kMixerTypeDistance;
    float _mixDoneLength = 25000.0f;
    eng::Point _effectLocalPosition;
    float _mixPercent = 0.f;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
    float _movedLength = 0.f;
    float _elapsedTime = 0.f;
    eng::Point _referencePosition;
    eng::Rect _effectiveArea;
};
