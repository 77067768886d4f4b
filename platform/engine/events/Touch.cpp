/*
 * Makes autoreleased touches and shifts the old location into the previous one on a move, keeping
 * the start.
 */
#include "engine/events/Touch.h"

namespace eng {

Touch* Touch::create() {
    auto* t = new Touch();
    t->autorelease();
    return t;
}

void Touch::startAt(int id, const Point& p) {
    _id = id;
    _location = _previous = _start = p;
}

void Touch::moveTo(const Point& p) {
    _previous = _location;
    _location = p;
}

}  // namespace eng
