// Listeners: touch (one by one), keyboard, accelerometer and custom events. A listener is registered
// with the dispatcher either bound to a node (scene-graph priority) or at a fixed priority.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/Accelerometer.h"
#include "engine/events/Event.h"
#include "engine/events/Keyboard.h"
#include "engine/events/Touch.h"

namespace eng {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Acceleration, Custom };

    Type getType() const { return _type; }
    // A disabled listener receives nothing but stays registered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isPaused() const { return _paused; }
    // The node of a scene-graph listener while registered; null for fixed-priority listeners.
    Node* getAssociatedNode() const { return _node; }
    // 0 for scene-graph listeners.
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }
    // A fresh, unregistered copy with the same callbacks and settings (autoreleased).
    virtual EventListener* clone() = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _registration = 0;  // sequence number of the current registration
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    // Answers whether the listener claims the touch; only claimers get its moves and its end.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing claim ends the offer of the touch to later listeners.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    EventListenerTouchOneByOne* clone() override;

private:
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    EventListenerKeyboard* clone() override;
};

class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(const Acceleration&, Event*)>;
    static EventListenerAcceleration* create(Callback callback);
    EventListenerAcceleration() : EventListener(Type::Acceleration) {}

    Callback onAccelerationEvent;
    EventListenerAcceleration* clone() override;
};

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;
    static EventListenerCustom* create(const std::string& name, Callback callback);
    EventListenerCustom() : EventListener(Type::Custom) {}

    const std::string& getEventName() const { return _eventName; }
    Callback onCustomEvent;
    EventListenerCustom* clone() override;

private:
    std::string _eventName;
};

// A short name of the listener kind ("touch", "keyboard", "acceleration", "custom").
const char* listenerTypeName(EventListener::Type type);

}  // namespace eng
