/*
 * Builds the fixed parts of a screen in init and routes the touches of its two buttons to
 * callbacks that the owner fills in. The other methods use the content layer and the next button
 * without a null check, so init must have succeeded before they are called. nextCall and resetCall
 * are read at the moment of release, so they can be set or replaced at any time. The scale of the
 * next button doubles as its shown or hidden state.
 */
#include "tools/MakeBaseScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"

using namespace eng;

namespace {
const char* const kNextPicture = "ui/tap/next_btn.png";
const char* const kResetPicture = "ui/tap/reset_btn.png";
const char* const kPageSound = "sound/sound1/next page.mp3";
}  // namespace

MakeBaseScene* MakeBaseScene::create() { return createAndInit<MakeBaseScene>(); }

MakeBaseScene::MakeBaseScene() = default;
MakeBaseScene::~MakeBaseScene() = default;

bool MakeBaseScene::init() {
    if (!Layer::init()) return false;
    _contentLayer = Layer::create();
    addChild(_contentLayer, kContentZ);

    const Point offset = CMVisibleRect::getDesignOffset();
    _designOffsetX = offset.x;
    _designOffsetY = offset.y;

    _nextButton = ui::Button::create(kNextPicture, kNextPicture);
    // Scale 0 is the hidden state that showNextButton tests for and hideNextButton restores.
    _nextButton->setScale(0.f);
    // With the anchor in the top-right corner, the position fixes that corner, so a picture of
    // another size keeps the same gap to the borders.
    _nextButton->setAnchorPoint(Point(1.f, 1.f));
    _nextButton->setPosition(CMVisibleRect::getPosition(20.f, 20.f, kBorderRight, kBorderTop));
    _nextButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) { onNextTouched(type); });
    addChild(_nextButton, kButtonZ);

    _resetButton = ui::Button::create(kResetPicture, kResetPicture);
    _resetButton->setAnchorPoint(Point(1.f, 1.f));
    _resetButton->setPosition(CMVisibleRect::getPosition(20.f, 120.f, kBorderRight, kBorderTop));
    _resetButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) { onResetTouched(type); });
    addChild(_resetButton, kButtonZ);
    return true;
}

// The angles are absolute, so the button ends upright whatever angle it started from. The three
// steps take 0.6 s for the next button (0.2 s each) and 0.9 s for the reset button (0.3 s each).
void MakeBaseScene::wiggle(Node* button, float stepSeconds) {
    button->runAction(Sequence::create(RotateTo::create(stepSeconds, 1.f), RotateTo::create(stepSeconds, -1.f),
                                       RotateTo::create(stepSeconds, 0.f)));
}

// Touch types other than BEGAN and ENDED do nothing, so a press that ends in another way has
// wiggled the button but makes no call.
void MakeBaseScene::onNextTouched(ui::TouchEventType type) {
    if (type == ui::TouchEventType::BEGAN) {
        wiggle(_nextButton, 0.2f);
    } else if (type == ui::TouchEventType::ENDED) {
        CMAudioUtil::getInstance()->playEffect(kPageSound, false);
        if (nextCall) {
            // The copy keeps the running function alive if the callback replaces or clears
            // nextCall. No member is used after the call.
            auto call = nextCall;
            call();
        }
    }
}

void MakeBaseScene::onResetTouched(ui::TouchEventType type) {
    if (type == ui::TouchEventType::BEGAN) {
        wiggle(_resetButton, 0.3f);
    } else if (type == ui::TouchEventType::ENDED) {
        if (resetCall) {
            auto call = resetCall;
            call();
        }
        // Unlike the next button, the sound comes after the callback. This line uses no member of
        // the scene.
        CMAudioUtil::getInstance()->playEffect(kPageSound, false);
    }
}

void MakeBaseScene::setBackground(const std::string& path) {
    if (_background) _background->removeFromParent();
    _background = Sprite::create(path);
    const Size size = getContentSize();
    // The centre is computed from the layer's size at this moment; a later change of size does not
    // move the picture.
    _background->setPosition(Point(size.width / 2, size.height / 2));
    addChild(_background, kBackgroundZ);
}

void MakeBaseScene::addChildToContentLayer(Node* node, int z) {
    if (!node) return;
    if (z < 0)
        _contentLayer->addChild(node);
    else
        _contentLayer->addChild(node, z);
}

void MakeBaseScene::showNextButton() {
    // Any scale above 0.1 counts as shown, which keeps a second endless pulse from being stacked
    // on the first.
    if (_nextButton->getScale() > 0.1f) return;
    // Both start together; the grow, started second, sets the scale after the pulse in every frame
    // and so governs the first 0.5 s.
    _nextButton->runAction(
        Forever::create(Sequence::create(ScaleTo::create(0.3f, 1.05f), ScaleTo::create(0.3f, 1.0f))));
    _nextButton->runAction(EaseExponentialInOut::create(ScaleTo::create(0.5f, 1.0f)));
}

void MakeBaseScene::hideNextButton() {
    // The pulse never ends by itself and would write a new scale in the next frame, undoing the 0
    // set below. This also ends a wiggle in progress.
    _nextButton->stopAllActions();
    _nextButton->setScale(0.f);
}

Node* MakeBaseScene::getChildInContentLayer(const std::string& name) const {
    return _contentLayer->getChildByName(name);
}

Node* MakeBaseScene::getChildInContentLayer(int tag) const { return _contentLayer->getChildByTag(tag); }

void MakeBaseScene::removeAllChidrenInContentLayer() { _contentLayer->removeAllChildren(); }

void MakeBaseScene::removeChidrenInContentLayerExcept(const std::vector<Node*>& nodes) {
    // The list holds a reference to each kept node; without it, removing all the children could
    // free a node before it is added again.
    RefVector<Node> kept;
    for (Node* node : nodes)
        if (node) kept.pushBack(node);
    _contentLayer->removeAllChildren();
    for (Node* node : kept) _contentLayer->addChild(node);
}

void MakeBaseScene::addNode(Node* node, float x, float y, int z) {
    if (!node) return;
    // The z competes with the layer's own parts: 50, for example, lies above the content layer (2)
    // and below the buttons (99).
    node->setPosition(Point(x, y));
    addChild(node, z);
}
