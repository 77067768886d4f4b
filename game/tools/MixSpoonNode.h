// The stirrer: a spoon, a whisk or (after setAutoConfig) an electric mixer that the player drags
// around inside a bowl. A stirring-progress component measures the stirring inside the bowl's
// rectangle and a drag component moves the stirrer with the finger. While the player stirs, the
// bowl's batter picture steps through a numbered series of pictures, one cross-fade per equal share
// of the progress. The stirrer reports the progress, each touch on it and each release; the screen
// that placed it decides when the step is over.
//
// The band counter and the picture counter of the stepping are shared by every stirrer: one stir
// at a time, and startMix resets them. Two stirrers started on the same batter picture advance it
// together.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Action;
class Sprite;
}  // namespace eng

class ComponentMixer;
class ComponentTouchMove;

class MixSpoonNode : public MakeBaseNode {
public:
    static constexpr int kDefaultMixLength = 90000;
    // The beaters of the electric mixer.
    static constexpr const char* kMixerBeaters = "res/cake_pop/blender/blende1_1.png";
    static constexpr const char* kMixerBeaterFrames = "res/cake_pop/blender/blende1_%d.png";
    static constexpr const char* kMixerBody = "res/cake_pop/blender/blender1.png";

    // A stirrer showing the picture, or null when the node cannot be made.
    static MixSpoonNode* create(const std::string& picture);
    MixSpoonNode();
    ~MixSpoonNode() override;
    using MakeBaseNode::init;
    bool init(const std::string& picture);
    // Stops the looping stir sound and takes the wobble off the batter picture.
    void onExit() override;

    virtual bool getEnableRotate() const { return _enableRotate; }
    virtual void setEnableRotate(bool enable) { _enableRotate = enable; }
    virtual ComponentTouchMove* getCTouch() const { return _cTouch; }
    virtual void setCTouch(ComponentTouchMove* touch) { _cTouch = touch; }
    // A point of the stirrer's head, relative to the picture's anchor point.
    virtual eng::Point getSpoonCenter() const { return _spoonCenter; }
    virtual void setSpoonCenter(const eng::Point& p) { _spoonCenter = p; }
    // The stirring that counts as 100 percent; read by startMix.
    virtual int getMixLength() const { return _mixLength; }
    virtual void setMixLength(int length) { _mixLength = length; }
    // Whether the batter picture wobbles while a touch on the stirrer is held.
    virtual bool getEnableAnimation() const { return _enableAnimation; }
    virtual void setEnableAnimation(bool enable) { _enableAnimation = enable; }

    // Starts stirring, once per stirrer, after the callbacks are filled in (mixReleaseCall is
    // copied now). area: the bowl's rectangle in world coordinates; batter: the bowl's picture
    // stepped through pattern (one integer field) from first to last; rotate turns the batter one
    // degree further with every report. A range of fewer than two pictures with a pattern only
    // measures (logged): nothing is reported, stepped or dragged. An empty pattern never steps.
    void startMix(const eng::Rect& area, eng::Sprite* batter, const std::string& pattern, int first, int last,
                  bool rotate);
    // Keeps the stirrer's anchor point inside the world rectangle while dragged; needs the drag
    // component of startMix.
    void setMixMoveRect(const eng::Rect& rect);
    eng::Rect getMixMoveRect() const { return _mixMoveRect; }

    // The electric-mixer look: beaters as the stirrer's picture with the body on them.
    void setAutoConfig();
    // Spins the beaters (the first call starts them, later calls resume them); mixer only.
    void startDrill();
    // Freezes the beaters on their current picture; mixer only.
    void pauseDrill();
    // A looping animation picture on the stirrer, shown while the stirrer's head is in the bowl.
    void setMixAnimate(const std::string& pattern, int first, int last);

    eng::Sprite* getSpoonSprite() const { return _spoonSprite; }
    eng::Sprite* getMixerBodySprite() const { return _mixerBodySprite; }
    eng::Sprite* getMixAnimateSprite() const { return _mixAnimateSprite; }
    eng::Sprite* getBatterSprite() const { return _batterSprite.get(); }
    ComponentMixer* getMixer() const { return _mixer; }

    // Every stirring percentage (0 to 100) the stirring component reports.
    std::function<void(float)> mixProgressCall;
    // The stirrer's tag, when a touch on the stirrer begins.
    std::function<void(int)> touchTagCall;
    // The end (or cancel) of every touch the stirring component claimed; copied by startMix.
    std::function<void()> mixReleaseCall;
    // After each batter picture change has finished.
    std::function<void()> frameChangedCall;

protected:
    void onProgress(float percent, bool rotate, int pictures, float share, const std::string& pattern);
    void changeBatterPicture(const std::string& pattern);
    void onDragBegan();
    void onDragMoved();
    void onDragEnded();
    void stopJelly();

    bool _enableRotate = false;
    ComponentTouchMove* _cTouch = nullptr;
    ComponentMixer* _mixer = nullptr;
    eng::Point _spoonCenter;
    int _mixLength = kDefaultMixLength;
    bool _enableAnimation = true;
    eng::Sprite* _spoonSprite = nullptr;
    eng::Sprite* _mixerBodySprite = nullptr;
    // Held, so that a bowl removed before the stirrer never leaves it pointing at a freed picture.
    eng::RefPtr<eng::Sprite> _batterSprite;
    eng::Sprite* _mixAnimateSprite = nullptr;
    eng::Rect _mixArea;
    eng::RefPtr<eng::Action> _jellyAction;
    eng::RefPtr<eng::Action> _drillAction;
    eng::Rect _mixMoveRect;
    bool _isFirstDrill = true;
};
