// An endless strip: a twin of the owner sprite stands beside it, and both slide one sprite length in
// 1.5 s and jump back, forever, so the picture seems to flow without a seam.
#pragma once

#include <string>

#include "component/makeComponent/basicComponent/ComponentBase.h"
#include "engine/base/Ref.h"

namespace eng {
class Sprite;
}

enum kMoveDirection {
    kMoveDirectionRight = 0,
    kMoveDirectionLeft = 1,
    kMoveDirectionUp = 2,
    kMoveDirectionDown = 3,
};

class ComponentCycleDisplay : public ComponentBase {
public:
    static ComponentCycleDisplay* create();
    ComponentCycleDisplay();
    ~ComponentCycleDisplay() override;

    // Names the component and the twin (after attaching, when the twin exists).
    void setName(const std::string& name);
    // Stores the direction and moves the twin to the side the strip comes from.
    void setDirection(kMoveDirection direction);
    kMoveDirection getDirection() const { return _direction; }
    eng::Sprite* getTwinSprite() const { return _twin.get(); }

    void start() override;
    void pause() override;
    void resume() override;
    void stop() override;

    void onAdd() override;

protected:
    eng::Point stepFor(kMoveDirection direction) const;
    eng::Point twinStartFor(kMoveDirection direction) const;

    // The owner as a sprite (not retained: the owner holds this component).
    eng::Sprite* ownerSprite() const;

    eng::RefPtr<eng::Sprite> _twin;
    eng::Point _homePosition;
    eng::Size _ownerSize;
    bool _firstStart = true;
    kMoveDirection _direction = kMoveDirectionRight;
};
