/*
 * Turns dragging into stirring progress and progress into batter pictures. startMix attaches two
 * components to the node: the mixer reports percentages to onProgress, which passes them on, turns
 * the batter and starts a cross-fade when a new band is reached; the drag component reports
 * touches, which control the wobble, the sound and the animation picture. Band, picture and
 * rotation counts live outside the object, in counters(). The electric-mixer methods work on the
 * spoon picture alone and need setAutoConfig first.
 */
#include "tools/MixSpoonNode.h"

#include "component/makeComponent/basicComponent/ComponentMixer.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/SoundConfig.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"

using namespace eng;

namespace {

// Shared by every stirrer (see the header). The rotation counter is never reset by a stir.
struct MixCounters {
    int bands = 0;
    int picture = 0;
    int rotation = 0;
};

MixCounters& counters() {
    static MixCounters c;
    // The check is made on every access, so the reset function is added again whenever the
    // registry no longer lists it.
    if (!ResetRegistry::has("MixSpoonNode.counters"))
        ResetRegistry::add("MixSpoonNode.counters", [] { counters() = MixCounters(); });
    return c;
}

ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }

}  // namespace

MixSpoonNode* MixSpoonNode::create(const std::string& picture) { return createAndInit<MixSpoonNode>(picture); }

MixSpoonNode::MixSpoonNode() = default;

MixSpoonNode::~MixSpoonNode() = default;

bool MixSpoonNode::init(const std::string& picture) {
    if (!MakeBaseNode::init()) return false;
    _spoonSprite = Sprite::create(picture);
    _spoonSprite->setPosition(Point());
    addChild(_spoonSprite, 1);
    _spoonCenter = Point(-105, -45);
    _contentNode = _spoonSprite;
    // One action object serves every touch: it is started on the batter, stopped and started
    // again, and isRegistered tells whether it is running.
    _jellyAction = Forever::create(ActionHelper::createRollJelly());
    return true;
}

void MixSpoonNode::onExit() {
    MakeBaseNode::onExit();
    SoundConfig::getInstance()->stopLoopEffect();
    if (_jellyAction) {
        // stopJelly needs the action to find what to stop, so the reference is dropped only
        // afterwards. From then on the null checks turn the wobble off.
        stopJelly();
        _jellyAction.reset();
    }
}

void MixSpoonNode::startMix(const Rect& area, Sprite* batter, const std::string& pattern, int first, int last,
                            bool rotate) {
    RefPtr<ComponentMixer> mixer = ComponentMixer::create();
    // A refused component means that a stir is already set up. Returning here, before any member
    // or counter changes, leaves that stir untouched.
    if (!addComponent(mixer.get())) {
        log("MixSpoonNode::startMix: the stirrer is already stirring");
        return;
    }
    _mixer = mixer.get();
    _mixer->setMixDoneLength(static_cast<float>(_mixLength));
    _mixer->setEffectiveArea(area);
    _mixer->start();
    _mixArea = area;

    _batterSprite = batter;
    counters().bands = 0;
    // The first step loads the picture numbered first, not the one after it.
    counters().picture = first;

    const int pictures = last - first + 1;
    if (pictures <= 1 && !pattern.empty()) {
        log("MixSpoonNode::startMix: \"%s\" from %d to %d is not a series of pictures; the stirrer only measures",
            pattern.c_str(), first, last);
        return;
    }
    // Only an empty pattern gets here with no pictures, and it never steps.
    const float share = pictures > 0 ? static_cast<float>(100.0 / pictures) : 0.f;
    _mixer->mixPercentCall = [this, rotate, pictures, share, pattern](float p) {
        onProgress(p, rotate, pictures, share, pattern);
    };
    // The component's own handler is overwritten only when there is a callback to put in its
    // place.
    if (mixReleaseCall) _mixer->mixDoneCall = mixReleaseCall;

    RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
    if (!addComponent(touch.get())) {
        log("MixSpoonNode::startMix: the stirrer already holds a drag component; it cannot be dragged");
        return;
    }
    _cTouch = touch.get();
    _cTouch->start();
    _cTouch->touchMovedCall = [this](Touch*) { onDragMoved(); };
    _cTouch->touchBeganCall = [this](Touch*) { onDragBegan(); };
    _cTouch->touchEndedCall = [this](Touch*) { onDragEnded(); };
}

void MixSpoonNode::onProgress(float percent, bool rotate, int pictures, float share, const std::string& pattern) {
    if (mixProgressCall) {
        // The copy lets the callback replace or clear mixProgressCall while it runs.
        auto call = mixProgressCall;
        call(percent);
    }
    // The angle is the shared count itself, so a new batter starts from the angle the last count
    // reached rather than from 0.
    if (rotate && _batterSprite) _batterSprite->setRotation(static_cast<float>(counters().rotation++));
    // A band is open at its lower end and closed at its upper end. With pictures 1 to 4 the share
    // is 25: a report of 10 lies in band 0 and shows picture 1, and reports up to and including 25
    // then change nothing, since the counter is 1; a report of 30 shows picture 2. After band 3
    // the next one would start above 100, so the stepping ends.
    const int c = counters().bands;
    if (c <= pictures && static_cast<float>(c) * share < percent && percent <= static_cast<float>(c + 1) * share &&
        !pattern.empty()) {
        changeBatterPicture(pattern);
        ++counters().bands;
    }
}

void MixSpoonNode::changeBatterPicture(const std::string& pattern) {
    if (!_batterSprite) return;
    // This reference, copied into the action below, keeps the batter picture valid until the fade
    // has ended, even if _batterSprite is given another picture.
    RefPtr<Sprite> batter = _batterSprite;
    batter->setOpacity(255);
    const std::string file = ActionHelper::formatPattern(pattern, counters().picture++);
    RefPtr<Sprite> next = Sprite::create(file);
    next->setOpacity(0);
    next->runAction(FadeIn::create(0.3f));
    const Size size = batter->getContentSize();
    // The new picture becomes a child of the old one, so its position is in the batter's own
    // space, where half the size is the centre.
    next->setPosition(Point(size.width / 2, size.height / 2));
    batter->addChild(next.get());
    // Otherwise the batter's fade to 0 would take the new picture, its child, down with it.
    batter->setCascadeOpacityEnabled(false);
    // The stirrer may leave the screen while the batter still fades: keep it until the end.
    RefPtr<MixSpoonNode> self(this);
    batter->runAction(Sequence::create(FadeOut::create(0.5f), Call::create([self, batter, next, file] {
                                           // The callback runs while the new picture is still a
                                           // child; the batter itself takes over the file just
                                           // after it.
                                           if (self->frameChangedCall) {
                                               auto call = self->frameChangedCall;
                                               call();
                                           }
                                           // Removing the child and giving the batter the same
                                           // picture at full opacity happen in one call, so no
                                           // frame is drawn between them.
                                           next->removeFromParent();
                                           batter->setPicture(file);
                                           batter->setOpacity(255);
                                       })));
}

void MixSpoonNode::onDragBegan() {
    // A cancelled touch reports no end, so the wobble of that touch may still be running.
    if (_enableAnimation && _batterSprite && _jellyAction && !_jellyAction->isRegistered())
        _batterSprite->runAction(_jellyAction.get());
    if (touchTagCall) {
        auto call = touchTagCall;
        call(getTag());
    }
}

void MixSpoonNode::onDragMoved() {
    if (!_mixAnimateSprite) return;
    // _spoonCenter is relative to the picture's anchor, while _mixArea is in world coordinates, so
    // the point is converted before the test.
    const Point head = _spoonSprite->convertToWorldSpaceAR(_spoonCenter);
    _mixAnimateSprite->setVisible(_mixArea.containsPoint(head));
}

void MixSpoonNode::onDragEnded() {
    // Set at every release, so that a false set during a drag does not outlast the touch.
    if (_cTouch) _cTouch->setIsCanMove(true);
    SoundConfig::getInstance()->stopLoopEffect();
    if (_enableAnimation) stopJelly();
    if (_mixAnimateSprite) _mixAnimateSprite->setVisible(false);
}

void MixSpoonNode::stopJelly() {
    if (_batterSprite && _jellyAction && _jellyAction->isRegistered()) _batterSprite->stopAction(_jellyAction.get());
}

void MixSpoonNode::setMixMoveRect(const Rect& rect) {
    // The rectangle is stored even when the check below fails, but startMix does not read it back,
    // so this must be called after startMix to take effect.
    _mixMoveRect = rect;
    if (!ASSERT_LOG(_cTouch, "MixSpoonNode::setMixMoveRect needs the drag component of a started stir")) return;
    _cTouch->setMoveArea(rect);
}

void MixSpoonNode::setAutoConfig() {
    _spoonSprite->setPicture(kMixerBeaters);
    if (_mixerBodySprite) _mixerBodySprite->removeFromParent();
    _mixerBodySprite = Sprite::create(kMixerBody);
    _mixerBodySprite->setPosition(Point(142, 322));
    // As a child of the beaters the body follows every move of their picture, and its position is
    // in that picture's space.
    _spoonSprite->addChild(_mixerBodySprite);
    // The action is only prepared here; the beaters stand still until startDrill runs it.
    _drillAction = Forever::create(ActionHelper::createAnimate(kMixerBeaterFrames, 1, 3, 0.1f, false));
}

void MixSpoonNode::startDrill() {
    if (!_mixerBodySprite || !_drillAction) return;
    // The endless spin is started just once; running it again on each call would add to the one
    // that is merely paused.
    if (_isFirstDrill) {
        _spoonSprite->runAction(_drillAction.get());
        _isFirstDrill = false;
    }
    // Also on the first call: a pause before the first spin would hold the new action too.
    actionManager()->resumeTarget(_spoonSprite);
}

void MixSpoonNode::pauseDrill() {
    // The pause holds every action on the spoon picture, not the spin alone.
    if (_mixerBodySprite) actionManager()->pauseTarget(_spoonSprite);
}

void MixSpoonNode::setMixAnimate(const std::string& pattern, int first, int last) {
    if (_mixAnimateSprite) _mixAnimateSprite->removeFromParent();
    _mixAnimateSprite = Sprite::create(ActionHelper::formatPattern(pattern, first));
    const Size size = _spoonSprite->getContentSize();
    // The spoon picture stands at (0, 0), so for a picture of 200 by 100 this gives (-100, -50).
    _mixAnimateSprite->setPosition(Point(-size.width / 2, -size.height / 2));
    _mixAnimateSprite->setVisible(false);
    addChild(_mixAnimateSprite, 2);
    // The loop runs from now on, also while the picture is hidden; dragging only switches its
    // visibility.
    _mixAnimateSprite->runAction(Forever::create(ActionHelper::createAnimate(pattern, first, last, 0.1f, false)));
}
