/*
 * Drives a spoon through a chain in which each step starts the next: the first drag's arrival runs
 * scoop, which leads to carry, whose drag leads to pour. The animation functions enter the same
 * dip, fade and pour steps directly, without the drags. _backPosition links the steps, being the
 * target of the second drag, the end of the pour's return move and the place back() jumps to. The
 * spoonful fades and slides through actions on its own sprite, in parallel with the spoon's
 * sequence, so the delays in the spoon's sequences have to cover them.
 */
#include "tools/ScoopSpoon.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {
const Point kDipOffset(80, 80);
constexpr float kDipAngle = -20.0f;
}  // namespace

ScoopSpoon* ScoopSpoon::create(const std::string& picture) { return createAndInit<ScoopSpoon>(picture); }

ScoopSpoon::ScoopSpoon() = default;

ScoopSpoon::~ScoopSpoon() {
    // The component is reference counted and may outlive the spoon, while its callback captures
    // the bare this pointer.
    if (_dragComponent) _dragComponent->touchEndedCall = nullptr;
}

bool ScoopSpoon::init(const std::string& picture) {
    if (!MakeBaseNode::init()) return false;
    _picture = Sprite::create(picture);
    addChild(_picture, kPictureZ);
    _contentNode = _picture;
    return true;
}

Sprite* ScoopSpoon::setContent(const std::string& picture, const Point& position) {
    if (!_contentSprite) {
        _contentSprite = Sprite::create(picture);
        _contentSprite->setAnchorPoint(Point(0, 0));
        _picture->addChild(_contentSprite, kContentZ);
    } else {
        _contentSprite->setTexture(picture);
    }
    // Reset on later calls too, so that a refilled spoon starts empty and the next fade-in has
    // something to show.
    _contentSprite->setOpacity(0);
    _contentSprite->setPosition(position);
    return _contentSprite;
}

void ScoopSpoon::startDragToWorldPositon(const Point& scoopPoint) {
    // The place where the spoon stands now becomes the default pour point; setBackPosition can
    // move it until carry reads it.
    _backPosition = getPosition();
    removeAllComponents();
    attachDrag(scoopPoint, [this] { scoop(); });
}

void ScoopSpoon::attachDrag(const Point& worldPoint, std::function<void()> arrived) {
    ComponentTouchMoveToTarget* drag = setupDragToTarget(worldPoint, false, kDragName);
    if (!drag) return;
    drag->setMaxDistanceForMoveToTarget(kTriggerDistance);
    drag->moveToTargetCall = std::move(arrived);
}

FiniteTimeAction* ScoopSpoon::dipAction(float moveSeconds, float turnSeconds) const {
    // An empty step instead of null, because the callers put the result in a sequence and also
    // call reverse() on it.
    if (!_enableScoopAnimation) return Delay::create(0.f);
    return Together::create(MoveBy::create(moveSeconds, kDipOffset), RotateBy::create(turnSeconds, kDipAngle));
}

FiniteTimeAction* ScoopSpoon::tiltAction(float seconds) const {
    if (!_enablePourAnimation) return Delay::create(0.f);
    return RotateBy::create(seconds, _rotateAngel);
}

void ScoopSpoon::scoop() {
    // Down and up take 0.4 s each, so scoopedCall runs at 0.8 s, as the fade-in starts, and carry
    // at 1.3 s, when the 0.5 s fade is over. With the dip disabled these become 0 s and 0.5 s.
    FiniteTimeAction* dip = dipAction(0.4f, 0.4f);
    runAction(Sequence::create(dip, dip->reverse(), Call::create([this] { fadeInContent(nullptr); }),
                               Delay::create(0.5f), Call::create([this] { carry(); })));
}

// The pour point is read now, so that a change made in scoopedCall counts.
void ScoopSpoon::carry() {
    // Both drags use the same component name, so the first goes before the second is attached.
    removeComponent(kDragName);
    attachDrag(_backPosition, [this] { pour(); });
}

void ScoopSpoon::pour() {
    fireCall(pourStartCall);
    runPourSequence(0.5f, 0.5f, 0.5f, nullptr);
}

void ScoopSpoon::runPourSequence(float tiltSeconds, float fadeSeconds, float returnSeconds,
                                 std::function<void()> then) {
    // From pour() the times are 0.5 tilt, 1.0 wait, 0.5 tilt back and 0.5 return, so spoonBackCall
    // comes at 2.5 s; from animationPour they add up to 3.8 s. The 1.0 s wait must stay longer
    // than the spoonful's slide and fade (at most 0.9 s here), or restoreContent would move the
    // sprite while it is still sliding. `then` belongs to the end of the fade, not to the end of
    // this sequence.
    FiniteTimeAction* tilt = tiltAction(tiltSeconds);
    runAction(Sequence::create(
        tilt, Call::create([this, fadeSeconds, then = std::move(then)] { pourOffContent(fadeSeconds, then); }),
        Delay::create(1.0f), tilt->reverse(), MoveTo::create(returnSeconds, _backPosition),
        Call::create([this] { restoreContent(); })));
}

void ScoopSpoon::fadeInContent(const std::function<void()>& then) {
    if (_contentSprite) _contentSprite->runAction(FadeIn::create(0.5f));
    fireCall(scoopedCall);
    fireCall(then);
}

void ScoopSpoon::pourOffContent(float fadeSeconds, std::function<void()> then) {
    // The reference keeps the spoon alive through both callbacks, even if the first one lets go of
    // it.
    RefPtr<ScoopSpoon> self(this);
    auto poured = [self, then = std::move(then)] {
        fireCall(self->contentPouredCall);
        fireCall(then);
    };
    if (!_contentSprite) {
        poured();
        return;
    }
    // The slide is a relative move; without this saved position each pour would start further off.
    _contentRestPosition = _contentSprite->getPosition();
    FiniteTimeAction* away = FadeOut::create(fadeSeconds);
    // The slide lasts 0.5 s whatever the fade takes, and the callbacks wait for the longer of the
    // two.
    if (_enableContentMoveAnimation) away = Together::create(MoveBy::create(0.5f, _moveContentOffset), away);
    _contentSprite->runAction(Sequence::create(away, Call::create(std::move(poured))));
}

void ScoopSpoon::restoreContent() {
    // Just the position comes back; the spoonful stays transparent until the next fade-in.
    if (_contentSprite) _contentSprite->setPosition(_contentRestPosition);
    fireCall(spoonBackCall);
}

void ScoopSpoon::enableDrag(bool enable) {
    // The first call creates the drag and records the place for back(); later calls just switch
    // the drag on or off.
    if (!_dragComponent) {
        _backPosition = getPosition();
        _dragComponent = ComponentTouchMove::create();
        _dragComponent->touchEndedCall = [this](Touch*) { fireCall(pourStartCall); };
        if (!addComponent(_dragComponent.get()))
            log("ScoopSpoon: the spoon already holds a component named \"%s\"; it cannot be dragged",
                _dragComponent->getName().c_str());
    }
    _dragComponent->setEnabled(enable);
}

void ScoopSpoon::animationScoop(const std::string& picture, std::function<void()> callback) {
    setContent(picture, Point(0, 0));
    // The turn (0.8 s) outlasts the move (0.4 s), so down and up take 1.6 s, and the callback runs
    // then, as the fade-in begins.
    FiniteTimeAction* dip = dipAction(0.4f, 0.8f);
    runAction(Sequence::create(dip, dip->reverse(),
                               Call::create([this, callback = std::move(callback)] { fadeInContent(callback); }),
                               Delay::create(0.5f)));
}

void ScoopSpoon::animationPour(std::function<void()> callback) { runPourSequence(0.9f, 0.9f, 1.0f, std::move(callback)); }

void ScoopSpoon::back() { setPosition(_backPosition); }
