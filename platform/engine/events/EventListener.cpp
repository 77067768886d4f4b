/*
 * Creates and copies listeners, and gives printable names to listener types and key codes. Every
 * create and clone returns an autoreleased object, which a caller must retain or register with a
 * dispatcher to keep. Clones take the callbacks and settings but no registration, so each can be
 * added separately.
 */
#include "engine/events/EventListener.h"

#include <utility>

namespace eng {

namespace {
template <class T>
T* autoreleased(T* p) {
    p->autorelease();
    return p;
}
}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* c = new EventListenerTouchOneByOne();
    // The function objects are copied, so later changes to one listener's callbacks leave the
    // other alone; anything they capture by pointer or reference stays shared.
    c->onTouchBegan = onTouchBegan;
    c->onTouchMoved = onTouchMoved;
    c->onTouchEnded = onTouchEnded;
    c->onTouchCancelled = onTouchCancelled;
    c->_swallow = _swallow;
    return autoreleased(c);
}

EventListenerKeyboard* EventListenerKeyboard::create() { return autoreleased(new EventListenerKeyboard()); }

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* c = new EventListenerKeyboard();
    c->onKeyPressed = onKeyPressed;
    c->onKeyReleased = onKeyReleased;
    return autoreleased(c);
}

EventListenerAcceleration* EventListenerAcceleration::create(Callback callback) {
    auto* l = new EventListenerAcceleration();
    l->onAccelerationEvent = std::move(callback);
    return autoreleased(l);
}

// The callback is passed by value and the copy is moved into the new listener, leaving this one
// intact.
EventListenerAcceleration* EventListenerAcceleration::clone() { return create(onAccelerationEvent); }

EventListenerCustom* EventListenerCustom::create(const std::string& name, Callback callback) {
    auto* l = new EventListenerCustom();
    l->_eventName = name;
    l->onCustomEvent = std::move(callback);
    return autoreleased(l);
}

EventListenerCustom* EventListenerCustom::clone() { return create(_eventName, onCustomEvent); }

const char* listenerTypeName(EventListener::Type type) {
    switch (type) {
        case EventListener::Type::TouchOneByOne: return "touch";
        case EventListener::Type::Keyboard: return "keyboard";
        case EventListener::Type::Acceleration: return "acceleration";
        case EventListener::Type::Custom: return "custom";
    }
    // Reached only for a value outside the cases above.
    return "?";
}

const char* keyCodeName(KeyCode code) {
    // Indexed by the numeric value of the code, so the order must follow KeyCode: value 4 gives
    // "Left". A code inserted in the enum needs its name at the same position.
    static const char* const kNames[] = {
        "Unknown", "Back", "Enter", "Space", "Left", "Right", "Up", "Down", "W", "A", "S", "D", "F12",
        "Tab", "Backspace", "Delete", "Home", "End", "PageUp", "PageDown", "Menu", "F1", "F2", "F3",
        "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "0", "1", "2", "3", "4", "5", "6", "7",
        "8", "9"};
    auto i = static_cast<size_t>(code);
    // A value past the table, or a negative one, which becomes huge as size_t, gives "Unknown".
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "Unknown";
}

}  // namespace eng
