// A salt shaker: dragged over the bowl, it tips over, dips, shakes six times, rights itself and
// goes back to where it came from by itself, calling the screen when the shaking starts and when
// it is home again.
#pragma once

#include <functional>
#include <string>

#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}

class SaltNode : public MakeBaseNode {
public:
    static constexpr int kPictureZ = 1;
    static constexpr float kTipAngle = -120.0f;
    static constexpr int kShakes = 6;

    static SaltNode* create(const std::string& picturePath);

    SaltNode();
    ~SaltNode() override;
    bool init(const std::string& picturePath);

    // Adds a node to the shaker's picture, so that it tilts and shakes with it.
    void addContent(eng::Node* node);
    // The drag onto the point; there the shaking runs, `startCallback` before the first shake and
    // `doneCallback` once the shaker is back where it was.
    void setPourWorldPoint(const eng::Point& worldPoint, std::function<void()> startCallback,
                           std::function<void()> doneCallback);

    eng::Sprite* getPicture() const { return _picture; }

protected:
    void shake(std::function<void()> startCallback, std::function<void()> doneCallback);

    eng::Sprite* _picture = nullptr;
};
