// The picture model of a blender: a body, blades and a flour animation inside, switched between
// three states: stopped, turning out (blades spin, no flour) and turning in (blades spin with the
// flour turning inside). An engine node, not a kitchen tool.
//
// The pictures of the body, the blades and the blade frames are named under a folder prefix, given
// at creation; the flour frames are fixed names.
#pragma once

#include <string>

#include "engine/node/Node.h"

namespace eng {
class Sprite;
}  // namespace eng

enum AdvanceBlenderStatus {
    kAdvanceBlenderStopped = 0,
    kAdvanceBlenderTurningOut = 1,
    kAdvanceBlenderTurningIn = 2,
};

class AdvanceBlenderModel : public eng::Node {
public:
    // The tag of the repeating blade and flour animations.
    static constexpr int kAnimationTag = 100;
    static constexpr float kSecondsPerFrame = 0.15f;
    static constexpr const char* kFlourFrames = "donut/make/tool/blender/yellow_flour%d.png";

    // A model whose pictures are named under the folder prefix (for example "res/blender/").
    static AdvanceBlenderModel* create(const std::string& folderPrefix = "");
    AdvanceBlenderModel();
    ~AdvanceBlenderModel() override;
    bool init() override;
    bool init(const std::string& folderPrefix);

    eng::Sprite* getBody() const { return _bodySprite; }
    eng::Sprite* getBlade() const { return _bladeSprite; }
    eng::Sprite* getFlour() const { return _flourSprite; }
    AdvanceBlenderStatus getStatus() const { return _blenderStatus; }
    const std::string& getFolderPrefix() const { return _folderPrefix; }

    // Runs the state's animation when the state changes; the same state again does nothing.
    void setStatus(AdvanceBlenderStatus status);
    // Blades spinning with the flour shown.
    void runTurningAnimationIn();
    // Blades spinning the other pictures, flour hidden.
    void runTurningAniamtionOut();
    // Blades stop on their current picture; flour hidden.
    void stopAnimation();

protected:
    void runBlades(const std::string& suffix);

    AdvanceBlenderStatus _blenderStatus = kAdvanceBlenderStopped;
    eng::Sprite* _bladeSprite = nullptr;
    eng::Sprite* _bodySprite = nullptr;
    eng::Sprite* _flourSprite = nullptr;
    std::string _folderPrefix;
    int _animationTag = kAnimationTag;
};
