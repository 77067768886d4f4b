/*
 * Plays frame ranges by writing track values into nodes. play() selects a range and runs a
 * TickAction on the root, whose steps call tick(); that turns elapsed time into a frame for
 * applyFrame() and reports last frames to the callback. play() and pauseAtFrame() raise _epoch,
 * which tells a running tick() that the callback took over.
 */
#include <algorithm>
#include <cmath>

#include "engine/armature/TickAction.h"
#include "engine/base/Log.h"
#include "engine/editor/EditorFile.h"

namespace eng {

Timeline* Timeline::create(Node* root, double fps, std::vector<Animation> animations, std::vector<Track> tracks) {
    auto* t = new Timeline();
    t->_root = root;
    t->_fps = fps > 0 ? fps : 60.0;
    t->_animations = std::move(animations);
    t->_tracks = std::move(tracks);
    t->autorelease();
    return t;
}

Timeline::~Timeline() {
    // The driver's function captures a raw this, and the root may still hold the driver.
    if (_driver) {
        _driver->detach();
        _driver->unregister();
    }
}

bool Timeline::hasAnimation(const std::string& name) const {
    for (const Animation& a : _animations)
        if (a.name == name) return true;
    return false;
}

void Timeline::play(const std::string& name, bool loop) {
    const Animation* found = nullptr;
    for (const Animation& a : _animations)
        if (a.name == name) found = &a;
    if (!found) {
        log("Timeline: no animation named \"%s\"", name.c_str());
        return;
    }
    _animation = *found;
    _loop = loop;
    _playing = true;
    _paused = false;
    _fresh = true;
    _elapsed = 0.0;
    // -1 means nothing shown yet, so a looping one-frame range reports its first frame too.
    _framesDone = -1;
    ++_epoch;
    if (!_root) return;
    if (!_driver) _driver = detail::TickAction::create([this](float dt) { tick(dt); });
    if (!_driver->isRegistered()) _root->runAction(_driver.get());
}

void Timeline::pauseAtFrame(int frame) {
    _playing = false;
    _paused = false;
    ++_epoch;
    if (_driver) _driver->unregister();
    applyFrame(frame);
}

void Timeline::pause() {
    if (_playing) _paused = true;
}

void Timeline::resume() { _paused = false; }

bool Timeline::isPlaying() const { return _playing && !_paused && _driver && _driver->isRegistered(); }

void Timeline::tick(float dt) {
    if (!_playing || _paused) return;
    // The callback may drop the last outside reference to this timeline.
    RefPtr<Timeline> hold(this);
    _elapsed += _fresh ? 0.0 : static_cast<double>(dt);
    _fresh = false;
    const long long length = static_cast<long long>(_animation.end) - _animation.start + 1;
    // The tolerance keeps rounding from delaying a frame: a product of 5.99999999 counts as 6.
    const auto done = static_cast<long long>(std::floor(_elapsed * _fps + kTimeEps * _fps));
    if (!_loop) {
        if (done >= length - 1) {
            // Cleared before the callback, so a play() made there stays in force.
            _playing = false;
            applyFrame(_animation.end);
            reachedLastFrame();
            return;
        }
        _framesDone = done;
        applyFrame(static_cast<int>(_animation.start + done));
        return;
    }
    // Looping: each frame index k since the start shows start + k mod length; the last frame is
    // reached at every k with k mod length = length - 1.
    auto lastFramesUpTo = [length](long long k) {
        long long m = k - (length - 1);
        return m < 0 ? -1 - (-1 - m) / length : m / length;  // floor(m / length)
    };
    // Counts last frames passed since the previous step. With length 16, going from 14 to 33
    // passes 15 and 31: 1 - (-1) = 2.
    long long reached = lastFramesUpTo(done) - lastFramesUpTo(_framesDone);
    _framesDone = done;
    applyFrame(static_cast<int>(_animation.start + done % length));
    const uint64_t epoch = _epoch;
    // At most 1000 callbacks per step, however long it was.
    for (long long i = 0; i < reached && i < 1000; ++i) {
        reachedLastFrame();
        if (_epoch != epoch || !_playing) return;
    }
}

void Timeline::reachedLastFrame() {
    if (!_lastFrameCallback) return;
    std::function<void()> cb = _lastFrameCallback;  // the callback may replace itself
    cb();
}

namespace {

// keys must not be empty. Frames outside them hold the nearest end value.
Timeline::Key valueAt(const std::vector<Timeline::Key>& keys, int frame, bool stepped) {
    if (frame <= keys.front().frame) return keys.front();
    if (frame >= keys.back().frame) return keys.back();
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](int f, const Timeline::Key& k) { return f < k.frame; });
    const Timeline::Key& b = *next;
    const Timeline::Key& a = *(next - 1);
    if (stepped) return a;
    // The divisor is positive, since a.frame <= frame < b.frame. At frame 5 between keys 0 and 10,
    // t is 0.5.
    float t = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
    float e = easeValue(b.ease, t);
    Timeline::Key k;
    k.frame = frame;
    k.a = a.a + (b.a - a.a) * e;
    k.b = a.b + (b.b - a.b) * e;
    return k;
}

}  // namespace

void Timeline::applyFrame(int frame) {
    _frame = frame;
    for (const Track& t : _tracks) {
        if (t.keys.empty() || !t.node) continue;
        Node* n = t.node.get();
        Key k = valueAt(t.keys, frame, t.property == Property::Visible);
        switch (t.property) {
            case Property::Position: n->setPosition(k.a, k.b); break;
            case Property::Scale: n->setScale(k.a, k.b); break;
            case Property::Rotation: n->setRotation(k.a); break;
            case Property::Opacity:
                // An easing that overshoots can leave 0..255, so the value is clamped before
                // narrowing.
                n->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(k.a, 0.f, 255.f))));
                break;
            case Property::Visible: n->setVisible(k.a != 0.f); break;
        }
    }
}

}  // namespace eng
