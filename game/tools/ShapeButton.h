// A picture that works as a button whose hit area is the picture's own shape: a touch counts only
// where the pixel under the finger is clearly opaque (alpha above 50), so transparent corners and
// holes do not react and the touch passes to whatever lies below. Lifting the finger inside the
// button's box calls clickCall.
//
// The pixel is looked up in the decoded picture at one pixel per point of the content size; a touch
// that addresses no pixel of the picture (its bottom and right edges, a rotated or scaled box's
// corners, a picture smaller than the content size) is not a hit.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

class ShapeButton : public eng::Sprite {
public:
    static constexpr int kOpaqueAlpha = 50;

    static ShapeButton* create(const std::string& path);
    ~ShapeButton() override;

    // Registers the swallowing touch listener and decodes the picture for the pixel look-ups.
    void initButton(const std::string& path);

    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);

    bool isTouched() const { return _touched; }
    const eng::Color4B& getTouchedColor() const { return _touchedColor; }

    std::function<void(ShapeButton*)> clickCall;

protected:
    ShapeButton() = default;

    // The touch, in the parent's space, lies in the bounding box.
    bool isInBox(const eng::Touch* touch) const;

    eng::Image _hitImage;
    bool _touched = false;
    eng::Color4B _touchedColor{0, 0, 0, 0};
};
