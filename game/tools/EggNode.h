// An egg that the player drags onto the bowl and then touches to crack. The node carries the
// picture, the drag and the wait for the touch; the screen runs the cracking from the callback.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}
class ComponentTouchMove;

class EggNode : public MakeBaseNode {
public:
    static constexpr int kPictureZ = 1;
    static constexpr const char* kDragName = "compMove";
    static constexpr const char* kTouchName = "touchComp";

    static EggNode* create(const std::string& picturePath);

    EggNode();
    ~EggNode() override;
    bool init(const std::string& picturePath);

    // The drag onto the point. On arrival `arrivedCall` runs, and from the egg's next action step
    // the end of the first touch that began on the egg (a drag too) runs `callback`, once.
    void setPourWorldPoint(const eng::Point& worldPoint, std::function<void()> callback);

    eng::Sprite* getPicture() const { return _picture; }

    // A copy of the callback given to setPourWorldPoint.
    std::function<void()> tapCall;

protected:
    void onArrived(std::function<void()> callback);

    eng::Sprite* _picture = nullptr;
    eng::RefPtr<ComponentTouchMove> _touchComponent;
};
