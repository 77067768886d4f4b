// UI-editor scene files: a node tree (names, pictures, buttons, positions) and one timeline of
// named frame ranges, stored as JSON (the ".csb" files).
//
//   {"root": {"type": "Node", "name": "root", "size": [640, 960], "swallowTouches": true,
//             "children": [{"type": "Button", "name": "Button_Rate", "normal": "ratus/rate_btn.png",
//                           "pos": [320, 420], "z": 1}]},
//    "timeline": {"fps": 60, "animations": [{"name": "show", "start": 0, "end": 15}],
//                 "tracks": [{"node": "root", "prop": "scale",
//                             "keys": [{"f": 0, "v": 0}, {"f": 15, "v": 1, "ease": "backOut"}]}]}}
//
// Node types: Node, Sprite, Button, ImageView, Layout, Label, ColorLayer. Properties of every
// node: name, tag, pos, anchor, size, scale (a number or [sx, sy]), rotation (degrees clockwise),
// opacity (0..255), visible, z, children, swallowTouches. Pictures: "picture" (Sprite, ImageView),
// "normal", "pressed", "disabled" (Button; the last two default to the normal one), "background"
// colour and "clip" (Layout), "text", "font", "fontSize", "color" (Label), "color" (ColorLayer).
// Picture and font names must be relative and free of "..": others are refused with a log line and
// the node shows nothing.
//
// A node with swallowTouches takes every touch its child widgets leave, anywhere on the screen,
// while it and its ancestors are visible.
//
// Tracks animate pos, scale, rotation, opacity or visible of the node named (depth-first from the
// root). Values are linear between keys; "ease" on a key shapes the stretch arriving at it;
// visible switches at each key.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Ease.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"

namespace eng {

namespace detail {
class TickAction;
}

class Timeline : public Ref {
public:
    enum class Property { Position, Scale, Rotation, Opacity, Visible };
    struct Key {
        int frame = 0;
        float a = 0.f, b = 0.f;  // pos (x, y), scale (sx, sy), or a single value in a
        EaseKind ease = EaseKind::Linear;
    };
    struct Track {
        RefPtr<Node> node;
        Property property = Property::Position;
        std::vector<Key> keys;  // sorted by frame
    };
    struct Animation {
        std::string name;
        int start = 0;
        int end = 0;
    };

    static Timeline* create(Node* root, double fps, std::vector<Animation> animations, std::vector<Track> tracks);
    ~Timeline() override;

    // Plays the named frame range from its first frame: frame = start + floor(elapsed x fps), the
    // first frame at the next step. Without loop it holds the last frame; with loop it starts
    // again after it. An unknown name is logged and changes nothing.
    void play(const std::string& name, bool loop);
    // Shows frame and stops there.
    void pauseAtFrame(int frame);
    void gotoFrameAndPause(int frame) { pauseAtFrame(frame); }
    void pause();
    void resume();
    // A range is playing and not paused (and the root has not been cleaned up).
    bool isPlaying() const;
    int currentFrame() const { return _frame; }
    int getCurrentFrame() const { return _frame; }
    // The range played last ("" before any).
    const std::string& currentAnimation() const { return _animation.name; }

    // Runs each time playback reaches the last frame of the range being played.
    void setLastFrameCallback(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void setLastFrameCallFunc(std::function<void()> callback) { setLastFrameCallback(std::move(callback)); }

    bool hasAnimation(const std::string& name) const;
    const std::vector<Animation>& animations() const { return _animations; }
    const std::vector<Track>& tracks() const { return _tracks; }
    double getFps() const { return _fps; }
    Node* getRoot() const { return _root.get(); }

private:
    Timeline() = default;
    void tick(float dt);
    void applyFrame(int frame);
    void reachedLastFrame();

    RefPtr<Node> _root;
    double _fps = 60.0;
    std::vector<Animation> _animations;
    std::vector<Track> _tracks;
    RefPtr<detail::TickAction> _driver;
    Animation _animation;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _fresh = false;
    double _elapsed = 0.0;
    long long _framesDone = -1;  // frames since the range's start, as last shown
    int _frame = 0;
    uint64_t _epoch = 0;
    std::function<void()> _lastFrameCallback;
};

// What a file gives: the root of the tree and its timeline (never null when the load succeeded; a
// file without a timeline gives one with no ranges).
struct EditorScene {
    RefPtr<Node> root;
    RefPtr<Timeline> timeline;
    explicit operator bool() const { return static_cast<bool>(root); }
};

class EditorFile {
public:
    // Reads the file through the search paths. A missing or invalid file gives an empty result
    // and one log line.
    static EditorScene load(const std::string& name);
    // The same from the file's text; name is used in log lines.
    static EditorScene loadFromString(const std::string& text, const std::string& name);
    // Depth-first, pre-order, the root included; null when nothing has the name.
    static Node* findByName(Node* root, const std::string& name);
};

}  // namespace eng
