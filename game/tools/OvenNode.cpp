/*
 * Shows the oven and runs the two-dial step that starts the baking. showButtonTurnNode places the
 * banner on the running scene and gives it two dials; each finished dial lowers _dialsLeft and
 * calls dialSet, which closes the banner when the count reaches 0. The closures hold the oven, so
 * the step can finish even if the oven leaves the scene first.
 */
#include "tools/OvenNode.h"

#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/CMVisibleRect.h"
#include "tools/TouchRotateComponent.h"

using namespace eng;

OvenNode* OvenNode::create() { return createAndInit<OvenNode>(); }

OvenNode::OvenNode() = default;

OvenNode::~OvenNode() = default;

bool OvenNode::init() {
    if (!MakeBaseNode::init()) return false;
    // No content node: the oven reports a zero content size.
    addChild(Sprite::create(kBody), 0);
    _doorSprite = Sprite::create(kDoor);
    _doorSprite->setVisible(false);
    addChild(_doorSprite, 50);
    // The upper knob comes first, which makes it the one that rotateButton turns.
    for (const Point& at : {Point(264, 52), Point(264, -82)}) {
        Sprite* knob = Sprite::create(kKnob);
        knob->setPosition(at);
        addChild(knob, 99);
        _knobSprites.push_back(knob);
    }
    return true;
}

void OvenNode::onEnter() { MakeBaseNode::onEnter(); }

void OvenNode::showOvenDoor(bool show) {
    if (_doorSprite) _doorSprite->setVisible(show);
}

void OvenNode::showButtonTurnNode(std::function<void()> done) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // Without a scene nothing is stored or shown, and done does not run.
    if (!ASSERT_LOG(scene, "OvenNode::showButtonTurnNode needs a running scene")) return;
    _bannerDone = std::move(done);
    _banner = Sprite::create(kBanner);
    _banner->setPosition(CMVisibleRect::getCenterOfScene());
    _banner->setScale(0.f);
    scene->addChild(_banner, kBannerZOrder);
    _banner->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.f)));

    Sprite* faces = Sprite::create(kBannerFaces);
    const Size size = _banner->getContentSize();
    faces->setPosition(Point(size.width / 2, size.height / 2));
    // A negative z draws the faces behind the banner's own picture, while the dials, added without
    // a z, lie in front.
    _banner->addChild(faces, -1);

    addDial(Point(247, 555), false);
    addDial(Point(517, 555), true);
}

Sprite* OvenNode::addDial(const Point& position, bool lastDial) {
    Sprite* dial = Sprite::create(kDial);
    dial->setPosition(position);
    _banner->addChild(dial);
    RefPtr<TouchRotateComponent> turn = TouchRotateComponent::create();
    turn->setRotateTargetDegree(kDialTargetDegree);
    dial->addComponent(turn.get());
    turn->start();
    // The banner lives on the scene, not on the oven: its dials keep the oven alive.
    RefPtr<OvenNode> self(this);
    // A plain pointer, because a counted one inside the component's own callback would keep the
    // component alive for ever.
    TouchRotateComponent* component = turn.get();
    turn->touchRotateDoneCall = [self, component, lastDial] {
        if (lastDial) TipsUIController::getInstance()->removeAllTips();
        // The dial is switched off before it is counted, so that each one lowers the count once:
        // 2, 1, 0.
        component->setEnabled(false);
        --self->_dialsLeft;
        self->dialSet();
    };
    return dial;
}

void OvenNode::dialSet() {
    for (Sprite* knob : _knobSprites) knob->setRotation(180.f);
    if (_dialsLeft != 0 || !_banner) return;
    RefPtr<OvenNode> self(this);
    _banner->runAction(Sequence::create(ScaleTo::create(0.3f, 0.f), Call::create([self] {
                                            if (self->_bannerDone) {
                                                auto done = self->_bannerDone;
                                                done();
                                            }
                                            // The pointer is tested again because the callback has
                                            // just run and may have changed the oven's state.
                                            if (self->_banner) self->_banner->removeFromParent();
                                            self->_banner = nullptr;
                                        })));
}

void OvenNode::rotateButton(float seconds) {
    if (_knobSprites.empty()) return;
    // The target angle is absolute: from 180 with 6 seconds, the knob turns 30 degrees per second.
    // The other knob stays as it is.
    _knobSprites.front()->runAction(RotateTo::create(seconds, 0.f));
}
