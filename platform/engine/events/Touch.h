// One finger on the screen, in world points (y up).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
public:
    Touch() = default;
    static Touch* create();

    int getId() const { return _id; }
    Point getLocation() const { return _location; }
    Point getPreviousLocation() const { return _previous; }
    Point getStartLocation() const { return _start; }
    // location - previous
    Point getDelta() const { return _location - _previous; }

    // A new touch: location, previous and start all at p.
    void startAt(int id, const Point& p);
    // The finger moves on: the old location becomes the previous one.
    void moveTo(const Point& p);

private:
    int _id = -1;
    Point _location;
    Point _previous;
    Point _start;
};

}  // namespace eng
