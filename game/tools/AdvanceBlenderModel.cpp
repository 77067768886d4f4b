/*
 * Assembles a blender from three sprites and switches the looping frame animations on them. The
 * blades are drawn beside the body, while the flour hangs on the body and moves with it. init
 * starts the flour loop once and hides it; later state changes replace only the blade loop and
 * toggle the flour's visibility. setStatus is the entry that keeps the recorded state and the
 * running animation in step.
 */
#include "tools/AdvanceBlenderModel.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/FrameAnimation.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"

using namespace eng;

namespace {

// An endless frame animation of the pictures, tagged; the first picture is shown on the sprite at
// once and the animation runs there.
void runLoop(Sprite* sprite, const std::vector<std::string>& pictures, int tag) {
    Action* loop = Forever::create(FrameAnimation::create(pictures, AdvanceBlenderModel::kSecondsPerFrame));
    loop->setTag(tag);
    sprite->setPicture(pictures.front());
    sprite->runAction(loop);
}

}  // namespace

AdvanceBlenderModel* AdvanceBlenderModel::create(const std::string& folderPrefix) {
    return createAndInit<AdvanceBlenderModel>(folderPrefix);
}

AdvanceBlenderModel::AdvanceBlenderModel() = default;

AdvanceBlenderModel::~AdvanceBlenderModel() = default;

// The prefix is stored first because init() builds the body, blade and flour paths from it.
bool AdvanceBlenderModel::init(const std::string& folderPrefix) {
    _folderPrefix = folderPrefix;
    return init();
}

bool AdvanceBlenderModel::init() {
    if (!Node::init()) return false;
    setScale(1.1f);
    _bodySprite = Sprite::create(_folderPrefix + "blender.png");
    _bodySprite->setPosition(Point(12, 0));
    addChild(_bodySprite);
    _bladeSprite = Sprite::create(_folderPrefix + "blender1_0.png");
    addChild(_bladeSprite);
    _flourSprite = Sprite::create(_folderPrefix + "yellow_flour1.png");
    _flourSprite->setPosition(Point(62, 0));
    _bodySprite->addChild(_flourSprite);

    std::vector<std::string> flour;
    for (int n = 1; n <= 4; ++n) flour.push_back(ActionHelper::formatPattern(kFlourFrames, n));
    runLoop(_flourSprite, flour, _animationTag);
    _flourSprite->setVisible(false);
    _blenderStatus = kAdvanceBlenderStopped;
    return true;
}

void AdvanceBlenderModel::setStatus(AdvanceBlenderStatus status) {
    if (status == _blenderStatus) return;
    _blenderStatus = status;
    switch (status) {
        case kAdvanceBlenderStopped:
            stopAnimation();
            break;
        case kAdvanceBlenderTurningOut:
            runTurningAniamtionOut();
            break;
        case kAdvanceBlenderTurningIn:
            runTurningAnimationIn();
            break;
    }
}

void AdvanceBlenderModel::runBlades(const std::string& suffix) {
    stopAnimation();
    std::vector<std::string> blades;
    for (int n = 1; n <= 3; ++n) blades.push_back(_folderPrefix + "blender" + std::to_string(n) + suffix);
    runLoop(_bladeSprite, blades, _animationTag);
}

void AdvanceBlenderModel::runTurningAnimationIn() {
    // runBlades goes through stopAnimation, which hides the flour, so the flour can be shown only
    // after it.
    runBlades("_0.png");
    _flourSprite->setVisible(true);
}

void AdvanceBlenderModel::runTurningAniamtionOut() {
    runBlades(".png");
    _flourSprite->setVisible(false);
}

void AdvanceBlenderModel::stopAnimation() {
    _bladeSprite->stopAllActions();
    _flourSprite->setVisible(false);
}
