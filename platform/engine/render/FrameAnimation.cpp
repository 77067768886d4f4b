/*
 * Steps a Sprite through a list of pictures or of sprite frames. At most one of the two lists is
 * filled, and an empty _frames means that the pictures are used. Each update turns the progress t
 * into a frame index, and show touches the sprite only when that index differs from _shown.
 */
#include "engine/render/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace eng {

FrameAnimation* FrameAnimation::create(const std::vector<std::string>& pictures, float delay) {
    return createAndInit<FrameAnimation>(pictures, delay);
}

FrameAnimation* FrameAnimation::createWithFrames(const std::vector<SpriteFrame*>& frames, float delay) {
    auto* a = new FrameAnimation();
    if (!a->initWithFrames(frames, delay)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool FrameAnimation::init(const std::vector<std::string>& pictures, float delay) {
    _pictures = pictures;
    _frames.clear();
    _delay = std::max(0.f, delay);
    initWithDuration(_delay * static_cast<float>(_pictures.size()));
    return true;
}

bool FrameAnimation::initWithFrames(const std::vector<SpriteFrame*>& frames, float delay) {
    _pictures.clear();
    _frames.clear();
    // One null entry rejects the whole list, and createWithFrames then returns null.
    for (SpriteFrame* f : frames) {
        if (!f) {
            ASSERT_LOG(false, "FrameAnimation: null sprite frame");
            return false;
        }
        _frames.pushBack(f);
    }
    _delay = std::max(0.f, delay);
    initWithDuration(_delay * static_cast<float>(_frames.size()));
    return true;
}

void FrameAnimation::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update sets a frame even when the action is run again.
    _shown = -1;
    if (target && !dynamic_cast<Sprite*>(target)) ASSERT_LOG(false, "FrameAnimation needs a Sprite target");
}

void FrameAnimation::update(float t) {
    int n = static_cast<int>(getFrameCount());
    if (n == 0) return;
    // Without a delay there is no time to divide, so the last frame shows at once.
    int index = n - 1;
    if (_delay > 0.f) {
        // Frame i from i x delay, within the time tolerance.
        double elapsed = static_cast<double>(t) * static_cast<double>(_duration);
        // The tolerance keeps a time that rounding left just under a frame boundary from showing
        // the previous frame. At t = 1 the quotient is n, so four frames of 0.5 give 4, clamped to
        // 3.
        index = static_cast<int>(std::floor((elapsed + kTimeEps) / static_cast<double>(_delay)));
        index = std::clamp(index, 0, n - 1);
    }
    if (index != _shown) show(index);
}

void FrameAnimation::show(int index) {
    _shown = index;
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return;
    if (_frames.empty())
        sprite->setPicture(_pictures[static_cast<size_t>(index)]);
    else
        sprite->setSpriteFrame(_frames[static_cast<size_t>(index)]);
}

FrameAnimation* FrameAnimation::reverse() const {
    FrameAnimation* a = nullptr;
    // The list is reversed, not the time, so the copy ends on this animation's first frame.
    if (_frames.empty()) {
        std::vector<std::string> p(_pictures.rbegin(), _pictures.rend());
        a = create(p, _delay);
    } else {
        std::vector<SpriteFrame*> f(_frames.raw().rbegin(), _frames.raw().rend());
        a = createWithFrames(f, _delay);
    }
    copyBaseTo(a);
    return a;
}

FrameAnimation* FrameAnimation::clone() const {
    FrameAnimation* a = _frames.empty() ? create(_pictures, _delay) : createWithFrames(_frames.raw(), _delay);
    copyBaseTo(a);
    return a;
}

}  // namespace eng
