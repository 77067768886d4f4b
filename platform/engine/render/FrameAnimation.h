// A sprite animation action: frame i shows from i x delay; the last frame stays. Total duration
// n x delay. Each change of frame is a Sprite::setPicture (or setSpriteFrame), so the content size
// follows the picture. Frame 0 is shown at the first step.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class FrameAnimation : public ActionInterval {
public:
    static FrameAnimation* create(const std::vector<std::string>& pictures, float delay);
    static FrameAnimation* createWithFrames(const std::vector<SpriteFrame*>& frames, float delay);

    bool init(const std::vector<std::string>& pictures, float delay);
    bool initWithFrames(const std::vector<SpriteFrame*>& frames, float delay);

    size_t getFrameCount() const { return _frames.empty() ? _pictures.size() : _frames.size(); }
    float getDelayPerFrame() const { return _delay; }
    // The frame shown last, -1 before the first step.
    int getCurrentFrameIndex() const { return _shown; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The frames in the opposite order.
    FrameAnimation* reverse() const override;
    FrameAnimation* clone() const override;

protected:
    template <class T, class... Args>
    friend T* createAndInit(Args&&... args);
    FrameAnimation() = default;
    void show(int index);

    std::vector<std::string> _pictures;
    RefVector<SpriteFrame> _frames;
    float _delay = 0.f;
    int _shown = -1;
};

}  // namespace eng
