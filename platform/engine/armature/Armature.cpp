/*
 * Builds a tree of joints and bones from a named definition and plays its movements by posing the
 * joints. Starting a movement puts a driver action on the skeleton node; its ticks advance the
 * clock, sample the tracks and write one pose per bone. Events go out from the tick, and a play
 * counter tells it when a callback has started or stopped playback meanwhile. The animation object
 * can outlive its armature, so the armature's destructor clears the back pointers.
 */
#include "engine/armature/Armature.h"

#include <cmath>

#include "engine/armature/TickAction.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace eng {

// ---------------------------------------------------------------- Bone

Node* Bone::getDisplayRenderNode() const { return _shown; }

void Bone::applyAlpha(float alpha) {
    // The rounded value is kept even with no display shown, so that a display switched in later
    // takes the bone's current opacity.
    _alpha = static_cast<uint8_t>(std::lround(alpha));
    if (_shown) _shown->setOpacity(_alpha);
}

void Bone::setDisplay(Node* node) {
    if (!node) {
        changeDisplayWithIndex(-1);
        return;
    }
    // With nothing selected, slot 0 is the target: addDisplay replaces what is there, or appends
    // when the list is empty.
    addDisplay(node, _displayIndex < 0 ? 0 : _displayIndex);
    changeDisplayWithIndex(_displayIndex < 0 ? 0 : _displayIndex, true);
    if (!_shown) changeDisplayWithIndex(static_cast<int>(_displays.size()) - 1, true);
}

void Bone::addDisplay(Node* node, int index) {
    if (!node) return;
    // Leaving the old parent may drop the last reference to the node before _displays takes its
    // own.
    RefPtr<Node> hold(node);
    if (node->getParent() && node->getParent() != this) node->removeFromParentAndCleanup(false);
    if (index < 0 || index >= static_cast<int>(_displays.size())) {
        _displays.pushBack(node);
        index = static_cast<int>(_displays.size()) - 1;
    } else {
        Node* old = _displays[static_cast<size_t>(index)];
        if (old == node) return;
        RefPtr<Node> oldHold(old);
        _displays.erase(static_cast<size_t>(index));
        _displays.insert(static_cast<size_t>(index), node);
        if (old == _shown) {
            // The replaced display leaves for good.
            _shown = nullptr;
            old->removeFromParentAndCleanup(true);
        }
    }
    // Replacing the selected slot has just cleared _shown, so the new node is attached here.
    // Changes to other slots leave the visible display alone.
    if (index == _displayIndex) changeDisplayWithIndex(index, true);
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    // An index out of range hides the bone's display and is stored as -1.
    if (index < 0 || index >= static_cast<int>(_displays.size())) index = -1;
    Node* next = index < 0 ? nullptr : _displays[static_cast<size_t>(index)];
    if (next == _shown && index == _displayIndex && !force) return;
    _displayIndex = index;
    if (next == _shown) {
        if (_shown) _shown->setOpacity(_alpha);
        return;
    }
    // The outgoing node stays in _displays and may be shown again, so it is removed without
    // cleanup, unlike a display that addDisplay replaces.
    if (_shown && _shown->getParent() == this) _shown->removeFromParentAndCleanup(false);
    _shown = next;
    if (_shown) {
        if (_shown->getParent() && _shown->getParent() != this) _shown->removeFromParentAndCleanup(false);
        if (!_shown->getParent()) addChild(_shown, 0);
        _shown->setOpacity(_alpha);
    }
}

// ---------------------------------------------------------------- ArmatureAnimation

namespace {
BonePose mixPose(const BonePose& a, const BonePose& b, float t) {
    // Rotation is mixed as a plain number: halfway from 170 to -170 is 0, not 180.
    auto mix = [t](float u, float v) { return u + (v - u) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.rot, b.rot), mix(a.sx, b.sx), mix(a.sy, b.sy), mix(a.alpha, b.alpha)};
}
}  // namespace

ArmatureAnimation::~ArmatureAnimation() {
    if (_driver) {
        // The driver's callback captures this object by raw pointer, so the link is cut before the
        // object goes.
        _driver->detach();
        _driver->unregister();
    }
}

bool ArmatureAnimation::hasMovement(const std::string& movement) const {
    return _armature && _armature->_def->movement(movement) != nullptr;
}

std::vector<std::string> ArmatureAnimation::movementNames() const {
    std::vector<std::string> names;
    if (_armature)
        for (const MovementDef& m : _armature->_def->movements) names.push_back(m.name);
    return names;
}

void ArmatureAnimation::playWithIndex(int index, int blend, int loop) {
    if (!_armature) return;
    const auto& movements = _armature->_def->movements;
    if (index < 0 || index >= static_cast<int>(movements.size())) {
        log("Armature \"%s\": no movement number %d", _armature->_def->name.c_str(), index);
        return;
    }
    play(movements[static_cast<size_t>(index)].name, blend, loop);
}

void ArmatureAnimation::play(const std::string& movement, int blend, int loop) {
    if (!_armature) return;
    const ArmatureDef& def = *_armature->_def;
    const MovementDef* m = def.movement(movement);
    if (!m) {
        log("Armature \"%s\": no movement named \"%s\"", def.name.c_str(), movement.c_str());
        return;
    }
    _movement = m;
    _movementName = m->name;
    // A negative loop takes the movement's own setting, 0 plays once and a positive value loops. A
    // negative blend likewise falls back to the movement's own.
    _loop = loop < 0 ? m->loop : loop > 0;
    _active = true;
    _paused = false;
    _complete = false;
    _elapsed = 0.0;
    // Makes the first tick advance by zero, so time that passed before the movement began is not
    // counted.
    _fresh = true;
    _blendFrames = blend < 0 ? m->blend : static_cast<double>(blend);
    _blendElapsed = 0.0;
    _blendFrom.clear();
    if (_blendFrames > 0) {
        // The blend starts from what the joints hold right now, so interrupting a movement, or
        // another blend, causes no jump.
        for (size_t i = 0; i < _armature->_bones.size(); ++i) {
            Node* j = _armature->_joints[i];
            BonePose p;
            p.x = j->getPositionX();
            p.y = j->getPositionY();
            p.rot = j->getRotation();
            p.sx = j->getScaleX();
            p.sy = j->getScaleY();
            p.alpha = _armature->_bones[i]->_alpha;
            _blendFrom.push_back(p);
        }
    } else {
        applyFrame(0.0);
    }
    ++_playEpoch;
    // Start is queued for the next tick rather than sent from here, so a caller may still set its
    // callback after play() returns.
    _pending.emplace_back(MovementEventType::Start, _movementName);
    if (!_driver) _driver = detail::TickAction::create([this](float dt) { tick(dt); });
    if (!_driver->isRegistered()) _armature->_skeleton->runAction(_driver.get());
}

void ArmatureAnimation::stop() {
    // A Start that has not been delivered yet is dropped. The joints keep their last pose.
    _active = false;
    _paused = false;
    _pending.clear();
    ++_playEpoch;
    if (_driver) _driver->unregister();
}

void ArmatureAnimation::pause() {
    if (_active) _paused = true;
}

void ArmatureAnimation::resume() { _paused = false; }

bool ArmatureAnimation::isPlaying() const { return _active && !_paused && _driver && _driver->isRegistered(); }

int ArmatureAnimation::getCurrentFrameIndex() const {
    if (!_armature || !_movement) return 0;
    double f = _elapsed * _armature->_def->fps + kTimeEps;
    return static_cast<int>(std::floor(std::min(f, _movement->frames)));
}

void ArmatureAnimation::emit(MovementEventType type, const std::string& movementName) {
    if (!_callback || !_armature) return;
    MovementEventCallback cb = _callback;  // the callback may replace itself
    cb(_armature, type, movementName);
}

void ArmatureAnimation::applyFrame(double frame) {
    Armature* a = _armature;
    if (!a || !_movement) return;
    const auto& bones = a->_def->bones;
    for (size_t i = 0; i < bones.size(); ++i) {
        auto it = _movement->tracks.find(bones[i].name);
        // A bone without a track returns to its pose from the definition, so nothing lingers from
        // the previous movement.
        a->applyPose(i, it == _movement->tracks.end() ? bones[i].pose : sampleTrack(it->second, frame));
    }
}

void ArmatureAnimation::tick(float dt) {
    if (!_armature) return;
    // Callbacks may release the armature or this animation; these references keep both alive until
    // the tick returns.
    RefPtr<Armature> holdArmature(_armature);
    RefPtr<ArmatureAnimation> holdSelf(this);
    const uint64_t epoch = _playEpoch;

    if (!_pending.empty()) {
        // The queue is moved out first because a callback may call play(), which appends to
        // _pending. That new Start then waits for the next tick.
        auto events = std::move(_pending);
        _pending.clear();
        for (const auto& [type, name] : events) {
            emit(type, name);
            if (!_armature) return;
        }
        if (_playEpoch != epoch) return;  // a callback played or stopped
    }
    if (!_active || _paused || !_movement) return;

    const double fps = _armature->_def->fps;
    // The tolerance in seconds becomes frames here, so rounding in the summed steps does not push
    // an end into the next tick.
    const double eps = kTimeEps * fps;
    double d = _fresh ? 0.0 : static_cast<double>(dt) * _speed;
    _fresh = false;

    // The movement's own clock stands still during a blend, while each bone mixes from its
    // captured pose towards frame 0.
    if (_blendFrames > 0) {
        _blendElapsed += d * fps;
        if (_blendElapsed < _blendFrames - eps) {
            auto t = static_cast<float>(_blendElapsed / _blendFrames);
            const auto& bones = _armature->_def->bones;
            for (size_t i = 0; i < bones.size() && i < _blendFrom.size(); ++i) {
                auto it = _movement->tracks.find(bones[i].name);
                BonePose target = it == _movement->tracks.end() ? bones[i].pose : sampleTrack(it->second, 0.0);
                _armature->applyPose(i, mixPose(_blendFrom[i], target, t));
            }
            return;
        }
        // Time beyond the blend goes to the movement. With a 6-frame blend at 24 fps, reaching 6.5
        // frames leaves 0.5 / 24 s.
        d = (_blendElapsed - _blendFrames) / fps;
        _blendFrames = 0.0;
        _blendFrom.clear();
    }

    _elapsed += d;
    const double length = _movement->frames;
    if (!_loop) {
        if (_elapsed * fps >= length - eps) {
            _elapsed = length / fps;
            applyFrame(length);
            // State is settled before the event goes out, and nothing is touched after it, so a
            // callback can start the next movement.
            _active = false;
            _complete = true;
            emit(MovementEventType::Complete, _movementName);
            return;
        }
        applyFrame(_elapsed * fps);
        return;
    }
    int rounds = 0;
    // One long step may cover several rounds: a 10-frame movement at frame 23 counts 2 rounds and
    // shows frame 3. The pose is applied once, then each round sends its event unless a callback
    // changes playback.
    while (_elapsed * fps >= length - eps) {
        _elapsed -= length / fps;
        ++rounds;
    }
    // An end accepted within the tolerance can leave the clock slightly below zero.
    if (_elapsed < 0) _elapsed = 0;
    applyFrame(_elapsed * fps);
    for (int i = 0; i < rounds; ++i) {
        emit(MovementEventType::LoopComplete, _movementName);
        if (!_armature || _playEpoch != epoch || !_active) return;
    }
}

// ---------------------------------------------------------------- Armature

Armature* Armature::create(const std::string& name) { return createAndInit<Armature>(name); }

bool Armature::init(const std::string& name) {
    _def = ArmatureData::find(name);
    if (!_def) {
        log("Armature \"%s\" is not defined by any registered armature file", name.c_str());
        return false;
    }
    if (!Node::init()) return false;
    setName(name);
    _skeleton = Node::create();
    addChild(_skeleton);
    // The base versions are called directly so that the skeleton is placed once, after both size
    // and anchor are set.
    Node::setContentSize(_def->size);
    Node::setAnchorPoint(_def->anchor);
    placeSkeleton();

    for (const BoneDef& b : _def->bones) {
        Node* joint = Node::create();
        Bone* bone = createAndInit<Bone>();
        bone->setName(b.name);
        bone->_armature = this;
        bone->_joint = joint;
        joint->addChild(bone);
        Node* parent = _skeleton;
        int z = b.z;
        if (!b.parent.empty())
            if (const BoneDef* pd = _def->bone(b.parent)) {
                // The joint hangs under the parent's bone and so follows it. getBone finds only
                // bones already built, so a parent must precede its children in the definition.
                // Depth becomes relative: z 5 under a parent with z 3 gives 2.
                parent = getBone(b.parent);
                z = b.z - pd->z;
            }
        parent->addChild(joint, z);
        // Both lists grow together in definition order; applyPose and applyFrame rely on one index
        // meaning the same bone in all of them.
        _bones.pushBack(bone);
        _joints.pushBack(joint);
        if (!b.display.empty()) {
            Sprite* sprite = Sprite::create(b.display);
            bone->addDisplay(sprite, 0);
            bone->changeDisplayWithIndex(0, true);
        }
        applyPose(_bones.size() - 1, b.pose);
    }

    auto* anim = new ArmatureAnimation();
    anim->_armature = this;
    _animation = anim;
    anim->release();  // the RefPtr holds it
    return true;
}

Armature::~Armature() {
    if (_animation) {
        ArmatureAnimation* a = _animation.get();
        if (a->_driver) {
            a->_driver->detach();
            a->_driver->unregister();
        }
        // Someone else may still hold the animation. With the pointer null, its play and tick
        // calls return early.
        a->_armature = nullptr;
    }
    for (Bone* b : _bones) b->_armature = nullptr;
}

Bone* Armature::getBone(const std::string& name) const {
    for (Bone* b : _bones)
        if (b->getName() == name) return b;
    return nullptr;
}

void Armature::applyPose(size_t i, const BonePose& pose) {
    if (i >= _joints.size()) return;
    Node* j = _joints[i];
    j->setPosition(pose.x, pose.y);
    j->setRotation(pose.rot);
    j->setScale(pose.sx, pose.sy);
    _bones[i]->applyAlpha(pose.alpha);
}

void Armature::placeSkeleton() {
    // Puts the origin of the bone poses at the anchor point, so this must run again whenever
    // anchor or size changes.
    if (_skeleton) _skeleton->setPosition(getAnchorPointInPoints());
}

void Armature::setAnchorPoint(const Point& anchor) {
    Node::setAnchorPoint(anchor);
    placeSkeleton();
}

void Armature::setContentSize(const Size& size) {
    Node::setContentSize(size);
    placeSkeleton();
}

void Armature::pause() {
    Node::pause();
    // The driver runs on the skeleton, not on the armature node, so the skeleton has to be paused
    // along with it.
    if (_skeleton) _skeleton->pause();
}

void Armature::resume() {
    Node::resume();
    if (_skeleton) _skeleton->resume();
}

void Armature::cleanup() {
    Node::cleanup();
    if (_animation) {
        // Playback ends without a Complete event. Raising the counter makes a tick that is still
        // inside a callback stop afterwards.
        _animation->_active = false;
        _animation->_pending.clear();
        ++_animation->_playEpoch;
    }
}

}  // namespace eng
