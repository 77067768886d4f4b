// A full-window layer shown while an interstitial or cross-promotion ad loads: it swallows every
// touch and removes itself after its maximum time. The desktop has no ads, so nothing ends it sooner.
#pragma once

#include "engine/node/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
}

class AdLoadingLayerBase : public eng::Layer {
public:
    static AdLoadingLayerBase* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The shortest and longest wait, in seconds (defaults 0.5 and 3.0). The longest counts from
    // entering the stage.
    void setMinTime(float seconds) { minTime = seconds; }
    void setMaxTime(float seconds) { maxTime = seconds; }
    float getMinTime() const { return minTime; }
    float getMaxTime() const { return maxTime; }

    const char* typeName() const override { return "AdLoadingLayerBase"; }

    float minTime = 0.5f;
    float maxTime = 3.0f;

protected:
    AdLoadingLayerBase() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);
    // Removes the layer (with cleanup).
    virtual void closeAdLayer();

    eng::EventListenerTouchOneByOne* _touchListener = nullptr;
};
