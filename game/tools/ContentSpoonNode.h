// A spoon that already carries its content: a spoon picture with a content picture drawn over it.
// Dragged onto a target point it tilts, sets off a particle effect, the content fades away, it
// tilts back and returns to where it started, reporting when the content is gone and when it is
// back.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}  // namespace eng

class ComponentTouchMoveToTarget;

class ContentSpoonNode : public MakeBaseNode {
public:
    // The content is drawn above everything else of the spoon.
    static constexpr int kContentZOrder = 2147483647;
    static constexpr int kParticleZOrder = 100;

    // contentPicture may be empty (a spoon with nothing on it).
    static ContentSpoonNode* create(const std::string& spoonPicture, const std::string& contentPicture);
    ContentSpoonNode();
    ~ContentSpoonNode() override;
    using MakeBaseNode::init;
    bool init(const std::string& spoonPicture, const std::string& contentPicture);

    // The tilt while pouring, degrees.
    virtual float getRotateAngel() const { return _rotateAngel; }
    virtual void setRotateAngel(float degrees) { _rotateAngel = degrees; }
    // The spoon grows to 1.2 while touched (set before the pour is set up).
    virtual bool getEnableTouchZoom() const { return _enableTouchZoom; }
    virtual void setEnableTouchZoom(bool enable) { _enableTouchZoom = enable; }
    // Where the particle effect goes, in the spoon's coordinates.
    virtual eng::Point getParticlePosition() const { return _particlePosition; }
    virtual void setParticlePosition(const eng::Point& p) { _particlePosition = p; }

    // Replaces the content picture; an empty name leaves the spoon empty.
    void setContent(const std::string& picture);
    // Replaces the content picture with the sprite (null leaves the spoon empty).
    void setContent(eng::Sprite* content);
    eng::Sprite* getContent() const { return _spoonContent; }

    // Switches dragging of the current pour on or off (nothing before the first pour is set up).
    void setEnableMove(bool enable);
    // The end of a touch on the spoon calls the callback (in place of the touch zoom's shrink).
    void setTapCall(std::function<void()> callback);

    // Sets up one pour onto the world point: dragged there, the spoon tilts, starts the particle
    // effect (none for an empty name), fades its content out and calls done, then tilts back and
    // returns, and calls spoonReturnedCall. A second call replaces the previous drag.
    void startDragToWorldPositonPour(const eng::Point& targetWorld, const std::string& particleFile,
                                     std::function<void()> done);

    ComponentTouchMoveToTarget* getMoveToTarget() const { return _moveToTarget.get(); }
    eng::Sprite* getSpoonSprite() const { return _spoonSprite; }

    // The spoon is back at its starting place.
    std::function<void()> spoonReturnedCall;

protected:
    void pour(const std::string& particleFile, std::function<void()> done);
    void releaseContent(eng::Node* particle, std::function<void()> done);

    float _rotateAngel = -30.f;
    bool _enableTouchZoom = false;
    eng::Point _particlePosition;
    eng::Sprite* _spoonSprite = nullptr;
    eng::Sprite* _spoonContent = nullptr;
    eng::Point _startPosition;
    eng::RefPtr<ComponentTouchMoveToTarget> _moveToTarget;
};
