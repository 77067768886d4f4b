// Drinking by holding a finger on the drink: the drink sprite sits in a clipping node shaped by a
// mask and sinks a little every 1/60 s while the finger is held (after the trigger time), or by
// itself in auto drink, until it has sunk past the finish height.
#pragma once

#include <functional>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

namespace eng {
class ClippingNode;
class Sprite;
}  // namespace eng

class ComponentDrink : public ComponentBase {
public:
    static ComponentDrink* create(eng::Sprite* mask);
    ComponentDrink();
    ~ComponentDrink() override;
    bool init(eng::Sprite* mask);

    virtual float getDrinkSpeed() const { return _drinkSpeed; }
    virtual void setDrinkSpeed(float speed);
    virtual eng::Rect getTriggerDrinkArea() const { return _triggerDrinkArea; }
    virtual void setTriggerDrinkArea(const eng::Rect& worldRect) { _triggerDrinkArea = worldRect; }
    virtual float getTriggerDrinkTime() const { return _triggerDrinkTime; }
    virtual void setTriggerDrinkTime(float seconds);
    virtual float getFinishDrinkHeight() const { return _finishDrinkHeight; }
    virtual void setFinishDrinkHeight(float height) { _finishDrinkHeight = height; }

    void setDrinkSprite(eng::Sprite* sprite);
    eng::Sprite* getDrinkSprite() const { return _drinkSprite.get(); }
    eng::ClippingNode* getClippingNode() const { return _clipping.get(); }
    void setEnableAutoDrink(bool enable);

    void start() override;
    void stop() override;
    void reset();

    bool isDrinking() const { return _drinking; }
    bool isFinished() const { return _finished; }

    void onAdd() override;

    std::function<void()> drinkStartCall;
    std::function<void()> drinkStopCall;
    std::function<void()> drinkFinishCall;

protected:
    void tick(float dt);
    void drinkStep();
    void registerListener();
    void unregisterListener();

    float _drinkSpeed = 1.0f;
    eng::Rect _triggerDrinkArea;
    float _triggerDrinkTime = 0.2f;
    float _finishDrinkHeight = 0.f;
    eng::RefPtr<eng::Sprite> _mask;
    eng::RefPtr<eng::Sprite> _drinkSprite;
    eng::RefPtr<eng::ClippingNode> _clipping;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
    eng::Point _homePosition;
    float _heldTime = 0.f;
    bool _drinking = false;
    bool _touching = false;
    bool _finished = false;
    bool _autoDrink = false;
    // A bad speed or trigger time is reported once, until it is set again.
    bool _speedReported = false;
    bool _triggerTimeReported = false;
};
