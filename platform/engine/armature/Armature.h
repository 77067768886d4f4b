// Skeletal armatures: a node built from a registered description (ArmatureData), with bones drawn
// from their display pictures and movements that pose the bones frame by frame.
//
// Node layout: the armature (content size and anchor from the data) holds one skeleton node at its
// anchor point; each bone is a joint node posed by the movement, holding the Bone node (the
// game's handle: its own position, scale and rotation add to the pose), which holds the display
// (centred) and the joints of its child bones. Bones with a higher z than their parent draw above
// the parent's display, lower ones beneath it.
//
// The movement advances as an action on the skeleton node: it stands still while the armature is
// off stage or paused and stops for good at cleanup. Movement events fire from the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"

namespace eng {

class Armature;

namespace detail {
class TickAction;
}

enum class MovementEventType {
    Start,         // a play began (reported at the next frame)
    Complete,      // a movement played once reached its end (once)
    LoopComplete,  // a looping movement finished a round (each round)
    START = Start,
    COMPLETE = Complete,
    LOOP_COMPLETE = LoopComplete,
};

using MovementEventCallback = std::function<void(Armature* armature, MovementEventType type, const std::string& movementId)>;

class Bone : public Node {
public:
    // Replaces the shown display with node (taken from any parent it has); null shows nothing.
    void setDisplay(Node* node);
    // Puts node in the display list at index (appended past the end); the shown one changes only
    // when index is the shown index.
    void addDisplay(Node* node, int index);
    // Shows display index (-1: none). Out of range shows none.
    void changeDisplayWithIndex(int index, bool force = false);
    int getDisplayIndex() const { return _displayIndex; }
    // The display shown now, or null.
    Node* getDisplayRenderNode() const;
    const std::string& getBoneName() const { return _name; }
    Armature* getArmature() const { return _armature; }

    const char* typeName() const override { return "Bone"; }

private:
    friend class Armature;
    friend class ArmatureAnimation;
    template <class T, class... Args>
    friend T* createAndInit(Args&&... args);
    Bone() = default;
    bool init() override { return Node::init(); }
    void applyAlpha(float alpha);

    Armature* _armature = nullptr;
    Node* _joint = nullptr;  // the posed parent node
    RefVector<Node> _displays;
    int _displayIndex = -1;
    Node* _shown = nullptr;
    uint8_t _alpha = 255;
};

class ArmatureAnimation : public Ref {
public:
    // loop -1 keeps the movement's own flag, 0 plays once, > 0 loops. blend is the cross-over from
    // the current pose in frames (-1: the movement's default). An unknown movement is logged and
    // changes nothing.
    void play(const std::string& movement, int blend = -1, int loop = -1);
    void playWithIndex(int index, int blend = -1, int loop = -1);
    // Ends the movement where it stands; no further events.
    void stop();
    void pause();
    void resume();

    bool isPlaying() const;  // a movement is running and not paused
    bool isPaused() const { return _paused; }
    bool isComplete() const { return _complete; }
    const std::string& getCurrentMovementID() const { return _movementName; }
    // Frames into the current round of the movement (0 before the first frame).
    int getCurrentFrameIndex() const;
    bool hasMovement(const std::string& movement) const;
    std::vector<std::string> movementNames() const;

    void setSpeedScale(float scale) { _speed = scale < 0 ? 0 : scale; }
    float getSpeedScale() const { return _speed; }

    void setMovementEventCallFunc(MovementEventCallback cb) { _callback = std::move(cb); }
    void onMovementEvent(MovementEventCallback cb) { setMovementEventCallFunc(std::move(cb)); }

    ~ArmatureAnimation() override;

private:
    friend class Armature;
    ArmatureAnimation() = default;
    void tick(float dt);
    void applyFrame(double frame);
    void emit(MovementEventType type, const std::string& movementName);

    Armature* _armature = nullptr;
    RefPtr<detail::TickAction> _driver;
    const MovementDef* _movement = nullptr;
    std::string _movementName;
    bool _loop = false;
    bool _active = false;  // playing or paused, not ended
    bool _paused = false;
    bool _complete = false;
    bool _fresh = false;    // the next frame is the movement's first: it counts 0
    double _elapsed = 0.0;  // seconds into the current round (after the blend)
    double _blendFrames = 0.0;
    double _blendElapsed = 0.0;
    std::vector<BonePose> _blendFrom;
    float _speed = 1.f;
    uint64_t _playEpoch = 0;
    std::vector<std::pair<MovementEventType, std::string>> _pending;
    MovementEventCallback _callback;
};

class Armature : public Node {
public:
    // Null (logged) when no registered file defines the name.
    static Armature* create(const std::string& name);
    bool init(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    ArmatureAnimation* animation() const { return _animation.get(); }
    // Null when the armature has no bone of that name.
    Bone* getBone(const std::string& name) const;
    Bone* bone(const std::string& name) const { return getBone(name); }
    const std::vector<Bone*>& getBones() const { return _bones.raw(); }
    const std::string& getArmatureName() const { return _def->name; }
    const ArmatureDef& getArmatureData() const { return *_def; }
    // The node the movement runs on.
    Node* getSkeleton() const { return _skeleton; }

    void setAnchorPoint(const Point& anchor) override;
    void setContentSize(const Size& size) override;
    void pause() override;
    void resume() override;
    // Stops the movement for good, as cleanup stops every action.
    void cleanup() override;

    const char* typeName() const override { return "Armature"; }

protected:
    template <class T, class... Args>
    friend T* createAndInit(Args&&... args);
    Armature() = default;

private:
    friend class ArmatureAnimation;
    void placeSkeleton();
    void applyPose(size_t boneIndex, const BonePose& pose);

    std::shared_ptr<const ArmatureDef> _def;
    Node* _skeleton = nullptr;
    RefVector<Bone> _bones;   // in _def->bones order
    RefVector<Node> _joints;  // the posed parent of each bone
    RefPtr<ArmatureAnimation> _animation;
};

}  // namespace eng
