/*
 * Runs the cake-pop screen in which baked cakes are tapped into balls, rolled together in a bag
 * and put on a stick. The constructor names the steps, and each one calls showNextStep when its
 * last animation ends. Within a step, control passes through callbacks: a touch or a finished
 * action changes a counter or stage, swaps the picture and sets up the next input. The bag made
 * for rolling stays in _bag and is reused for the stick. Colours are read from the shared cake-pop
 * record, and the chosen stick number is written back to it.
 */
#include "lines/batter/DovrinCakePopPressScene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/RegistHelp.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/Touch.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/DovrinCakePopDipScene.h"
#include "tools/BowlNode.h"

using namespace eng;

namespace {

RegistHelp s_regist("DovrinCakePopPressScene", [] { return DovrinCakePopPressScene::create(); });

int32_t s_pressCounter = 0;

// All writes to the counter go through here, so the reset hook that puts it back to 0 is
// registered before the first value is stored. The has() check keeps later writes from adding the
// hook again.
void setPressCounter(int32_t value) {
    if (!ResetRegistry::has("DovrinCakePopPressScene.pressCounter"))
        ResetRegistry::add("DovrinCakePopPressScene.pressCounter", [] { s_pressCounter = 0; });
    s_pressCounter = value;
}

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

TipsUIController* tips() { return SingleTon<TipsUIController>::getInstance(); }

// Fills both number places of a bag pattern with the same n, so 3 gives folder 3 and picture 3. A
// result longer than 127 characters would be cut off by snprintf.
std::string formatTwice(const char* pattern, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, n, n);
    return buffer;
}

// Clamping comes before the cast because converting a float outside 0 to 255 to uint8_t is
// undefined. The roll relies on this when its distance passes the target and the fade value turns
// negative.
uint8_t toOpacity(float value) { return static_cast<uint8_t>(std::clamp(value, 0.f, 255.f)); }

}  // namespace

// If create() fails, the caller still gets a scene, but an empty one.
Scene* DovrinCakePopPressScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCakePopPressScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakePopPressScene* DovrinCakePopPressScene::create() { return createAndInit<DovrinCakePopPressScene>(); }

// The names in _stepNames must match the keys in _stepMap, and their order is the order of play.
DovrinCakePopPressScene::DovrinCakePopPressScene() {
    _stepMap.insert({"stepPress", [this] { stepPress(); }});
    _stepMap.insert({"stepRoll", [this] { stepRoll(); }});
    _stepMap.insert({"stepChooseStick", [this] { stepChooseStick(); }});
    _stepNames = {"stepPress", "stepRoll", "stepChooseStick"};
}

DovrinCakePopPressScene::~DovrinCakePopPressScene() = default;

bool DovrinCakePopPressScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    showNextStep();
    return true;
}

int32_t DovrinCakePopPressScene::pressCounter() { return s_pressCounter; }

// Reads the record afresh on each call. A list shorter than the index logs the assertion and falls
// back to colour 1, so the picture name still gets a valid number.
int DovrinCakePopPressScene::colorOf(int index) {
    const auto colors = SingleTon<ESDataManager>::getInstance()->getDovrincakepopFood().colors;
    if (!ASSERT_LOG(index >= 0 && static_cast<size_t>(index) < colors.size(),
                    "the cake-pop record holds no colour for this cake; colour 1 is used"))
        return 1;
    return colors[static_cast<size_t>(index)];
}

std::string DovrinCakePopPressScene::cakePicture(int stage, int color) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, kCakePattern, stage, color);
    return buffer;
}

// ---------------------------------------------------------------- step 1: pressing

void DovrinCakePopPressScene::stepPress() {
    _plate = Sprite::create(kPlatePicture);
    addToContentLayer(_plate, 0, 0);
    const Size plateSize = _plate->getContentSize();
    const Point plateCentre(plateSize.width / 2.f, plateSize.height / 2.f);

    // The press cup and the cake are children of the plate, so they move in and leave with it. The
    // cup has the lower z order and stays hidden behind the cake until the last press.
    _pressCup = Sprite::create(kPressCupPicture);
    _pressCup->setPosition(plateCentre + Point(-10.f, 40.f));
    _pressCup->setVisible(false);
    _plate->addChild(_pressCup, 0);

    _cakeColor = colorOf(_pressedCount);
    _cake = Sprite::create(cakePicture(1, _cakeColor));
    _cake->setPosition(plateCentre + Point(0.f, 80.f));
    _plate->addChild(_cake, 2);

    // The counter must restart for each cake, as the previous one left it at 9, past the last
    // press.
    setPressCounter(kFirstPressCount);

    _cakeTouch = ComponentTouchMove::create();
    _cakeTouch->setIsCanMove(false);
    _cakeTouch->touchTapCall = [this](Touch*) { onCakeTapped(); };
    _cake->addComponent(_cakeTouch);

    Sprite* plate = _plate;
    ActionHelper::moveInToSceneBounce(
        _plate, design(320.f, 320.f), kActionDirectionLeft,
        [this, plate] { tips()->showClickTip(this, plate->getPosition()); }, 0.8f);
}

// Starts the squash animation; the press itself is counted in afterCakeSquash when that ends.
// Without the disabled touch, a quick second tap would run two squashes and count twice.
void DovrinCakePopPressScene::onCakeTapped() {
    playOnce(kPunchSound);
    tips()->removeAllTips();
    _cakeTouch->setEnabled(false);  // taps during the squash are ignored
    _cake->runAction(Sequence::create(ActionHelper::createRollJelly(), Call::create([this] { afterCakeSquash(); })));
}

void DovrinCakePopPressScene::afterCakeSquash() {
    _cakeTouch->setEnabled(true);
    // Integer division turns the counter values 3, 4, 5, 6, 7 and 8 into stages 1, 2, 2, 3, 3 and
    // 4. The cake already starts with the stage 1 picture, so the first tap squashes it without
    // changing its look.
    const int stage = std::max(1, s_pressCounter / 2);
    _cake->setPicture(cakePicture(stage, _cakeColor));

    if (s_pressCounter == kLastPressCount) {
        const Size plateSize = _plate->getContentSize();
        _cake->setPosition(Point(plateSize.width / 2.f, plateSize.height / 2.f + 50.f));
        _cake->setScale(0.95f);
        _pressCup->setVisible(true);
        _cakeTouch->setEnabled(false);
    } else {
        _pressCup->setVisible(false);
    }

    // The counter rises only after the stage was chosen from its old value. The sixth tap takes it
    // from 8 to 9, which is the first value to get past the return below.
    setPressCounter(s_pressCounter + 1);
    if (s_pressCounter <= kLastPressCount) return;
    // Counted before the finish effect, so plateFinished already sees this cake included: after
    // the fourth cake it compares 4 with kCakeCount and goes on.
    ++_pressedCount;
    _cakeTouch->setEnabled(false);
    stepFinishEffect(_plate, [this] { plateFinished(); }, CMVisibleRect::getCenterOfScene());
}

// Clears the members while the plate is still leaving, so none of them points at a removed node.
// The local pointer carries the plate through the exit, and stepPress fills the members again for
// the next cake.
void DovrinCakePopPressScene::plateFinished() {
    Sprite* plate = _plate;
    _plate = nullptr;
    _pressCup = nullptr;
    _cake = nullptr;
    _cakeTouch = nullptr;
    ActionHelper::moveOutofSceneAndRemoveSelf(plate, kActionDirectionRight, [this] {
        if (_pressedCount < kCakeCount)
            stepPress();
        else
            showNextStep();
    });
}

// ---------------------------------------------------------------- step 2: wrapping and rolling

void DovrinCakePopPressScene::stepRoll() {
    _bag = BowlNode::create(kOpenBagPicture, "");
    addToContentLayer(_bag, 0, 0);
    _bag->initMaskNode(kBagMaskPicture, Point(0.f, -5.f));
    _bag->adjustPostion(Point(0.f, 120.f));

    ActionHelper::moveInToSceneBounce(
        _bag, design(320.f, 320.f), kActionDirectionLeft,
        [this] {
            // The touch component is added only once the bag has arrived, and before packBag,
            // which sets its callbacks through _bagTouch.
            _bagTouch = ComponentTouchMove::create();
            _bagTouch->setIsCanMove(false);
            _bag->addComponent(_bagTouch);
            packBag();
            // The balls land 20 points apart, at heights 60, 80, 100 and 120. _balls keeps them so
            // that roll can fade them out.
            for (int i = 0; i < kCakeCount; ++i) {
                Sprite* ball = Sprite::create(cakePicture(4, colorOf(i)));
                _bag->addContent(ball, ActionHelper::formatPattern("cake%d", i), 1, Point());
                ball->setScale(0.97f);
                ball->setOpacity(255);
                _balls.push_back(ball);
                ActionHelper::moveInToSceneBounce(ball, Point(8.f, 60.f + 20.f * static_cast<float>(i)),
                                                  kActionDirectionLeft, nullptr, 1.2f);
            }
        },
        0.8f);
}

// Sets up the input for the current wrap stage. It is called again after each stage change, so
// every stage must replace or clear the callbacks of the one before.
void DovrinCakePopPressScene::packBag() {
    switch (_wrapStage) {
        case 1:
        case 2: {
            const bool up = _wrapStage == 1;
            if (up)
                tips()->showMoveTip(this, design(260.f, 300.f), design(260.f, 600.f));
            else
                tips()->showMoveTip(this, design(225.f, 540.f), design(325.f, 540.f));
            // Only movement in the wanted direction counts, up in stage 1 and right in stage 2.
            // Moving up 50, back down 30 and up 40 gives 90, as the way back is not subtracted.
            _bagTouch->touchMovedCall = [this, up](Touch* touch) {
                const Point delta = touch->getDelta();
                const float along = up ? delta.y : delta.x;
                if (along > 0.f) _dragDistance += along;
                log("======deltaY %f", static_cast<double>(along));
                log("======s_d %f", static_cast<double>(_dragDistance));
            };
            _bagTouch->touchEndedCall = [this](Touch*) { advanceWrap(); };
            break;
        }
        case 3:
            // Touches on the bag must do nothing while the rope is awaited; otherwise ending one
            // would still call advanceWrap.
            _bagTouch->touchMovedCall = nullptr;
            _bagTouch->touchEndedCall = nullptr;
            bringRope();
            break;
        case 4:
            _wrapStage = 5;
            packBag();
            break;
        case 5:
            tips()->showMoveTip(this, design(225.f, 440.f), design(425.f, 440.f));
            initProgressTimer();
            // The mixed balls start fully transparent and lie ready in the mask for roll to fade
            // in.
            addMixedBalls(0);
            _bagTouch->touchMovedCall = [this](Touch* touch) { roll(touch); };
            _bagTouch->touchEndedCall = [](Touch*) { SoundConfig::getInstance()->stopLoopEffect(); };
            break;
        default:
            break;
    }
}

// The distance must be more than 80, so exactly 80 is not enough, while two swipes of 50 are.
// Resetting it to 0 gives the next stage a fresh start and lets the roll of stage 5 begin with an
// upright bag.
void DovrinCakePopPressScene::advanceWrap() {
    if (_dragDistance <= kWrapSwipeDistance) return;  // the swipe can be repeated; the distance stays
    playOnce(kBagSound);
    tips()->removeAllTips();
    _dragDistance = 0.f;
    // Raised before the pictures are chosen: finishing stage 1 shows bag picture 2, and finishing
    // stage 2 shows picture 3 and makes packBag bring the rope.
    ++_wrapStage;
    _bag->updateBowlConfig(formatTwice(kBagPattern, _wrapStage), formatTwice(kBagFrontPattern, _wrapStage), "");
    packBag();
}

void DovrinCakePopPressScene::bringRope() {
    BowlNode* rope = BowlNode::create(kRopePicture, "");
    addToContentLayer(rope, 2, 0);
    ActionHelper::moveInToSceneBounce(
        rope, design(508.f, 568.f), kActionDirectionRight,
        [this, rope] {
            tips()->showMoveTipBezel(this, design(508.f, 568.f), design(333.f, 445.f));
            // The target is set only after the rope has arrived. Its callback moves the wrap on to
            // stage 4 without advanceWrap, since no swipe distance is involved. The rope is hidden
            // afterwards, not removed.
            rope->setPourWorldPoint(design(323.f, 545.f), [this, rope] {
                tips()->removeAllTips();
                rope->runAction(Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.0f),
                                                 Call::create([this, rope] {
                                                     rope->setVisible(false);
                                                     _wrapStage = 4;
                                                     _bag->updateBowlConfig(formatTwice(kBagPattern, 4),
                                                                            formatTwice(kBagFrontPattern, 4), "");
                                                     packBag();
                                                 })));
            });
        },
        0.8f);
}

// Puts the balls into the bag's mask node at heights -70, -10, 50 and 110, so that together they
// look like one striped ball. The names "m_cake0" to "m_cake3" must stay as they are, because roll
// looks the balls up by them.
void DovrinCakePopPressScene::addMixedBalls(uint8_t opacity) {
    for (int i = 0; i < kCakeCount; ++i) {
        Sprite* ball = Sprite::create(cakePicture(4, colorOf(i)));
        ball->setScale(1.4f);
        ball->setOpacity(opacity);
        _bag->addContentToMask(ball, ActionHelper::formatPattern("m_cake%d", i), 1,
                               Point(8.f, 60.f * static_cast<float>(i) - 70.f));
    }
}

void DovrinCakePopPressScene::roll(Touch* touch) {
    const float dx = touch->getDelta().x;
    log("======1=====");
    SoundConfig::getInstance()->playLoopEffect(kRollingSound);
    tips()->removeAllTips();

    // The lean follows the finger but stops at 80 points either way, which the next line turns
    // into degrees: 40 points give 45, and 80 give 90.
    _dragDistance = std::clamp(_dragDistance + dx, -kMaxLean, kMaxLean);
    _bag->setRotation(_dragDistance * 90.f / kMaxLean);

    const float target = static_cast<float>(_rollTarget);
    if (_progressTimer) _progressTimer->setPercentage(_rollDistance / target * 100.f);
    // Movement either way adds to the distance, even when the lean is at its limit: 30 right and
    // 30 left add 60.
    _rollDistance += std::fabs(dx);

    // The two opacities run against each other. At 5000 of 20000 points the separate balls have
    // 191 and the mixed ones 63.
    const uint8_t separate = toOpacity((target - _rollDistance) / target * 255.f);
    const uint8_t mixed = toOpacity(_rollDistance / target * 255.f);
    for (Sprite* ball : _balls) ball->setOpacity(separate);
    ClippingNode* mask = _bag->getMaskNode();
    for (int i = 0; i < kCakeCount && mask; ++i)
        if (Node* ball = mask->getChildByName(ActionHelper::formatPattern("m_cake%d", i))) ball->setOpacity(mixed);

    if (_rollDistance < target) return;
    log("======1=====");
    for (Sprite* ball : _balls) ball->setOpacity(0);
    for (int i = 0; i < kCakeCount && mask; ++i)
        if (Node* ball = mask->getChildByName(ActionHelper::formatPattern("m_cake%d", i))) ball->setOpacity(255);
    // Stops the loop here as well as at the end of a touch, because the touch is disabled while
    // the finger may still be down.
    SoundConfig::getInstance()->stopLoopEffect();
    _bagTouch->setEnabled(false);
    removeProgressTimer();
    stepFinishEffect(_bag, [this] { showNextStep(); }, design(320.f, 250.f));
    _rollDistance = 0.f;
    // The bag is used again for the stick, so it must not keep the lean of the last movement.
    _bag->setRotation(0.f);
}

// ---------------------------------------------------------------- step 3: the stick

void DovrinCakePopPressScene::stepChooseStick() {
    // Without a bag from the rolling step, one is built here with the mixed balls fully visible,
    // so the step can also run alone.
    if (!_bag) {
        _bag = BowlNode::create(kOpenBagPicture, "");
        addToContentLayer(_bag, 0, 0);
        _bag->initMaskNode(kBagMaskPicture, Point(0.f, 25.f));
        _bag->setPosition(design(320.f, 250.f));
        addMixedBalls(255);
    }
    playOnce(kBagSound);
    playOnce(kSticksVoice);

    _bag->updateBowlConfig(kOpenBagPicture, "", kBagMaskPicture);
    _bag->getBottom()->setPosition(Point(0.f, 50.f));

    const _DecorationConfig sticks("dovrincakepop", "stick", "", "", kStickIconPattern, kStickPattern, kFirstStick,
                                   kLastStick, 10);
    const _ScrollViewConfig geometry(Size(getContentSize().width, 280.f), "", "", design(320.f, 719.f),
                                     design(320.f, 669.f), 214.f);
    _nextCallback = [this] { onNextPressed(); };
    tips()->showClickTip(this, design(320.f, 719.f));
    createScrollView(sticks, [this](ui::Widget* item) { onStickPicked(item); }, geometry, false);
}

void DovrinCakePopPressScene::onStickPicked(ui::Widget* item) {
    if (!item || !_pickerList) return;
    tips()->removeAllTips();
    // The list stays disabled during the 0.8 s flight, so a second pick cannot send another stick
    // before the first has landed.
    _pickerList->setEnabled(false);

    const int n = item->getTag();
    log("===item clicked %d====", n);
    auto* data = SingleTon<ESDataManager>::getInstance();
    // The whole record is read, changed and written back, so the colours stored in it are kept.
    auto record = data->getDovrincakepopFood();
    record.stickIndex = n;
    data->setDovrincakepopFood(record);

    // The item's position is relative to the scrolled inner container. It goes through world space
    // into this layer's space, so the stick starts where the icon is seen.
    const Point start = _pickerList->getInnerContainer()->convertToWorldSpace(item->getPosition());
    Sprite* flying = Sprite::create(ActionHelper::formatPattern(kStickPattern, n));
    flying->setScale(0.3f);
    flying->setPosition(convertToNodeSpace(start));
    addChild(flying, INT_MAX);

    const Point end = convertToNodeSpace(design(320.f, 346.f));
    flying->runAction(Sequence::create(
        Together::create(ActionHelper::moveToPostionByBezier(flying->getPosition(), end, 0.8f, Point(200.f, 250.f)),
                         EaseBackOut::create(ScaleTo::create(0.8f, 1.15f))),
        Call::create([this] {
            showNextButton();
            if (_pickerList) _pickerList->setEnabled(true);
            // The stick on the bag is taken from the record, which was written before the flight
            // began.
            updateStick();
            showParticle(_bag, Point());
        }),
        RemoveSelf::create()));
}

void DovrinCakePopPressScene::updateStick() {
    if (!_bag) return;
    // The sprite is created at the first pick, upside down above the bag's origin. Later picks
    // only change its picture, so there is never more than one stick.
    if (!_stick) {
        _stick = Sprite::create();
        _bag->addChild(_stick, 1);
        _stick->setPosition(Point(0.f, 180.f));
        _stick->setRotation(180.f);
    }
    const int n = SingleTon<ESDataManager>::getInstance()->getDovrincakepopFood().stickIndex;
    _stick->setPicture(ActionHelper::formatPattern(kStickPattern, n));
}

// The stick number was stored when it was picked, so nothing has to be saved on leaving.
void DovrinCakePopPressScene::onNextPressed() {
    _nextCallback = nullptr;  // once
    SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCakePopDipScene::scene());
}
