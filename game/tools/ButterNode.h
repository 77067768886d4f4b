// An ingredient used up by tapping: the butter sliding off its plate, the chocolate bar breaking.
// Each tap shakes the picture, shows the next picture of a numbered series (or, without a series,
// shrinks the picture) and calls the screen back; the tap after the last picture hides it.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}
class ComponentTouchMove;

class ButterNode : public MakeBaseNode {
public:
    static constexpr int kPictureZ = 1;
    // How much a tap shrinks a picture that has no series.
    static constexpr float kShrinkPerTap = 0.15f;

    // A picture series: `pattern` holds one integer field; range = (number shown first, last number).
    static ButterNode* createPicChange(const std::string& pattern, const eng::Vec2& range);
    // A single picture that shrinks at each tap.
    static ButterNode* create(const std::string& picturePath);

    ButterNode();
    ~ButterNode() override;
    bool initPicChange(const std::string& pattern, const eng::Vec2& range);
    bool init(const std::string& picturePath);

    // The drag onto the point; there `arrivedCall` runs and the taps begin (see setClickCall).
    void setPourWorldPoint(const eng::Point& worldPoint, std::function<void()> callback);
    // Taps on the picture from now on, each running `callback` afterwards (the hiding tap too).
    void setClickCall(std::function<void()> callback);

    eng::Sprite* getPicture() const { return _picture; }
    // (number shown, last number); (0, 0) for a node without a series.
    eng::Vec2 getPictureRange() const { return _pictureRange; }
    ComponentTouchMove* getTapComponent() const { return _tapComponent.get(); }

protected:
    void onTap(const std::function<void()>& callback);

    eng::Sprite* _picture = nullptr;
    eng::Vec2 _pictureRange;
    std::string _picturePattern;
    eng::RefPtr<ComponentTouchMove> _tapComponent;
};
