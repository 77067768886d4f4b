/*
 * Runs a drag-and-pour as one chain: startDragToWorldPositonPour hangs a fresh drag component on
 * the node, its arrival calls pour, and pour's action sequence calls releaseContent while the
 * spoon is tilted. Spoon and content are children of the node, so moving or rotating the node
 * carries both. _startPosition links the first step to the last, so the node must stand at its
 * resting place when the drag is set up.
 */
#include "tools/ContentSpoonNode.h"

#include <utility>

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/actions/Actions.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

using namespace eng;

ContentSpoonNode* ContentSpoonNode::create(const std::string& spoonPicture, const std::string& contentPicture) {
    return createAndInit<ContentSpoonNode>(spoonPicture, contentPicture);
}

ContentSpoonNode::ContentSpoonNode() = default;

ContentSpoonNode::~ContentSpoonNode() = default;

bool ContentSpoonNode::init(const std::string& spoonPicture, const std::string& contentPicture) {
    if (!MakeBaseNode::init()) return false;
    _spoonSprite = Sprite::create(spoonPicture);
    addChild(_spoonSprite, 1);
    setContent(contentPicture);
    _contentNode = _spoonSprite;
    const Size size = _spoonSprite->getContentSize();
    // The default effect point is the lower left corner of a picture centred on the origin, raised
    // by 20: a 100 by 60 picture gives (-50, -10).
    _particlePosition = Point(-size.width / 2, -size.height / 2 + 20);
    return true;
}

void ContentSpoonNode::setContent(const std::string& picture) {
    setContent(picture.empty() ? nullptr : Sprite::create(picture));
}

void ContentSpoonNode::setContent(Sprite* content) {
    if (_spoonContent) _spoonContent->removeFromParent();
    // A plain pointer: the child list keeps the sprite alive. After a pour the faded sprite stays
    // here, so a refill goes through setContent.
    _spoonContent = content;
    if (_spoonContent) addChild(_spoonContent, kContentZOrder);
}

void ContentSpoonNode::setEnableMove(bool enable) {
    if (_moveToTarget) _moveToTarget->setEnableMove(enable);
}

void ContentSpoonNode::setTapCall(std::function<void()> callback) {
    // The callback lives on the drag component, so it has to be set again after
    // startDragToWorldPositonPour has made a new one.
    if (!_moveToTarget) return;
    _moveToTarget->touchEndedCall = [callback = std::move(callback)](Touch*) {
        if (callback) callback();
    };
}

void ContentSpoonNode::startDragToWorldPositonPour(const Point& targetWorld, const std::string& particleFile,
                                                   std::function<void()> done) {
    _startPosition = getPosition();
    if (_moveToTarget) {
        removeComponent(_moveToTarget.get());
        _moveToTarget.reset();
    }
    _moveToTarget = setupDragToTarget(targetWorld, _enableTouchZoom);
    if (!_moveToTarget) return;
    _moveToTarget->moveToTargetCall = [this, particleFile, done = std::move(done)] { pour(particleFile, done); };
}

void ContentSpoonNode::pour(const std::string& particleFile, std::function<void()> done) {
    // Timeline: tilted at 0.3 s, upright again at 1.6 s, home at 1.9 s. The delay equals the fade
    // time in releaseContent; change them together, or the spoon turns back before its content is
    // gone.
    runAction(Sequence::create(RotateBy::create(0.3f, _rotateAngel), Call::create([this, particleFile, done] {
                                   Node* particle = nullptr;
                                   if (!particleFile.empty()) {
                                       particle = ParticleSystem::create(particleFile);
                                       particle->setPosition(_particlePosition);
                                       addChild(particle, kParticleZOrder);
                                   }
                                   releaseContent(particle, done);
                               }),
                               Delay::create(1.0f), RotateBy::create(0.3f, -_rotateAngel),
                               MoveTo::create(0.3f, _startPosition), Call::create([this] {
                                   if (spoonReturnedCall) {
                                       auto call = spoonReturnedCall;
                                       call();
                                   }
                               })));
}

void ContentSpoonNode::releaseContent(Node* particle, std::function<void()> done) {
    if (!_spoonContent) {
        // Nothing to fade: the content is gone at once, and the effect stays where it is.
        if (done) done();
        return;
    }
    // The reference keeps the effect valid until the fade ends, even if it has left the node by
    // then.
    RefPtr<Node> effect(particle);
    _spoonContent->runAction(Sequence::create(FadeOut::create(1.0f), Call::create([effect, done] {
                                                  if (done) done();
                                                  if (effect) effect->removeFromParent();
                                              })));
}
