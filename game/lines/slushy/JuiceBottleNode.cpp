/*
 * Assembles a slushy drink from the saved record and lets the player drink it by holding a touch
 * area. The juice sits in the cup's mask, and cream, sprinkles, food and ice are its children, so
 * they sink with it and are drawn into its saved picture; the straw and the lid are not. For the
 * drinking stage saveJuiceImage writes the picture, showDrink puts it on the juice, and
 * enableDrink sets up the touch area and the callbacks. Drinking is one action sequence on the
 * juice that a press starts or resumes and a release pauses.
 */
#include "lines/slushy/JuiceBottleNode.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/SoundConfig.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/SingleTon.h"
#include "tools/BowlNode.h"

using namespace eng;

namespace {

constexpr float kStrawFirstScale = 0.8f;
constexpr float kStrawSlideSeconds = 0.8f;
constexpr float kStrawBackBehindSeconds = 0.7f;
const Point kCreamPosition(125.f, 413.f);
constexpr float kCreamScaleX = 1.18f;
constexpr float kCreamFadeSeconds = 1.2f;
constexpr float kSprinkleGrowSeconds = 0.3f;
const Point kDrinkButtonPosition(0.f, 20.f);
const Point kFoodPosition(140.f, 347.f);
const Rect kFoodArea(70.f, 51.f, 134.f, 292.f);
const Point kIcePosition(142.f, 222.f);
// Added to kIcePosition: the first cube lands at (142 - 38, 222 - 141) = (104, 81).
const Point kIceOffsets[] = {{-38.f, -141.f}, {-21.f, -164.f}, {20.f, -167.f},
                             {-49.f, -105.f}, {0.f, -110.f},   {44.f, -124.f}};
constexpr uint8_t kIceOpacity = 145;
constexpr float kTestCupSeconds = 1.2f;
constexpr int kCupCount = 15;

ESDataManager::_soda record() { return SingleTon<ESDataManager>::getInstance()->getSodaFood(); }

std::string format(const char* pattern, int number) { return ActionHelper::formatPattern(pattern, number); }

ActionManager* actions() { return Director::getInstance()->getActionManager(); }

// A random draw of the C library's generator (seeded at launch) as a non-negative number.
long cRand() { return static_cast<long>(Random::crand() & 0x7FFFFFFFu); }

}  // namespace

JuiceBottleNode* JuiceBottleNode::create() { return createAndInit<JuiceBottleNode>(); }

JuiceBottleNode::~JuiceBottleNode() = default;

bool JuiceBottleNode::init() {
    if (!MakeBaseNode::init()) return false;
    const ESDataManager::_soda soda = record();
    // The cup comes first: the juice goes into its mask and the straw is added as its content.
    _cup = BowlNode::create(format(kCupPattern, soda.cupIndex), format(kCupFrontPattern, soda.cupIndex));
    _cup->initMaskNode(kCupMask, Point(0.f, 0.f));
    addChild(_cup, kCupZ);

    _juice = Sprite::create(format(kJuicePattern, soda.juiceColorIndex));
    _cup->addContentToMask(_juice, kJuiceName, 1, Point(0.f, 0.f));

    updateStraw(soda.strawIndex, false);
    updateBottleLid(soda.cupIndex);
    return true;
}

void JuiceBottleNode::onExit() {
    // If the node leaves the scene during a press, the drinking loop could play on. The flag
    // limits the stop to that case, so a loop started elsewhere is left alone.
    if (_isHeld) {
        _isHeld = false;
        SoundConfig::getInstance()->stopLoopEffect();
    }
    MakeBaseNode::onExit();
}

// The cup's size stands for the whole node; saving, drinking and getBoundingRect measure by it.
// Until init has made the cup, a default Size is returned.
Size JuiceBottleNode::getContentSize() const { return _cup ? _cup->getContentSize() : Size(); }

// ---------------------------------------------------------------- parts

void JuiceBottleNode::updateCream(int cream) {
    // Here -1 leaves cream that is already there, while for the straw and the lid it removes them.
    if (cream == -1) return;
    if (!_cream) {
        _cream = Sprite::create();
        _cream->setPosition(kCreamPosition);
        _cream->setScale(kCreamScaleX, 1.f);
        _cream->setOpacity(0);
        _cream->runAction(FadeIn::create(kCreamFadeSeconds));
        _juice->addChild(_cream, kCreamZ);
    }
    _cream->setPicture(format(kCreamPattern, cream));
}

void JuiceBottleNode::updateBottleLid(int cup) {
    if (cup == -1) {
        if (_lid && _lidBack) {
            _lid->removeFromParentAndCleanup(true);
            _lidBack->removeFromParentAndCleanup(true);
            _lid = nullptr;
            _lidBack = nullptr;
        }
        return;
    }
    if (!_lid && !_lidBack) {
        _lid = Sprite::create(format(kLidPattern, cup));
        addChild(_lid, kLidZ);
        _lidBack = Sprite::create(kLidBack);
        addChild(_lidBack, kLidBackZ);
    } else if (_lid) {
        // The back has one picture for every cup, so a change of cup touches the front alone.
        _lid->setPicture(format(kLidPattern, cup));
    }
    if (_lid) _lid->setVisible(true);
    if (_lidBack) _lidBack->setVisible(true);
}

void JuiceBottleNode::showLid(bool show) {
    if (!_lid || !_lidBack) return;
    _lid->setVisible(show);
    _lidBack->setVisible(show);
}

void JuiceBottleNode::updateStraw(int straw, bool animated) {
    if (straw == -1) {
        if (_straw && _strawShadow) {
            _straw->removeFromParentAndCleanup(true);
            _strawShadow->removeFromParentAndCleanup(true);
            _straw = nullptr;
            _strawShadow = nullptr;
        }
        return;
    }
    if (!_straw) {
        _straw = Sprite::create(format(kStrawPattern, straw));
        _straw->setScale(kStrawFirstScale);
        _cup->addContent(_straw, kStrawName, kStrawZ, Point(kStrawX, kStrawY));
        _cup->setContentVisible(kStrawName, nullptr, true, false);
        _strawShadow = Sprite::create(format(kStrawFrontPattern, straw));
        _strawShadow->setScale(kStrawFirstScale);
        _cup->addContent(_strawShadow, kStrawFrontName, kStrawFrontZ, Point(kStrawX, kStrawY));
        _cup->setContentVisible(kStrawFrontName, nullptr, true, false);
    }
    _straw->setPicture(format(kStrawPattern, straw));
    _strawShadow->setPicture(format(kStrawFrontPattern, straw));

    Point start(kStrawX, kStrawY);
    if (animated) {
        CMAudioUtil::getInstance()->stopAllEffect();
        // The drop starts kStrawDrop above the rest position and moves down by the same amount, so
        // it ends exactly where the unanimated straw stands.
        start.y += kStrawDrop;
        // The straw is drawn at the front order while it drops; 0.7 s into the 0.8 s slide it
        // returns to kStrawZ and the sound plays.
        _straw->setLocalZOrder(kStrawFrontZ);
        _straw->stopAllActions();
        _strawShadow->stopAllActions();
        _straw->setPosition(start);
        const Point drop(0.f, -kStrawDrop);
        _straw->runAction(EaseBackIn::create(MoveBy::create(kStrawSlideSeconds, drop)));
        _strawShadow->runAction(EaseBackIn::create(MoveBy::create(kStrawSlideSeconds, drop)));
        // The call holds the sprite itself rather than this, so it does not depend on what _straw
        // points to by then.
        Sprite* strawSprite = _straw;
        _straw->runAction(Sequence::create(Delay::create(kStrawBackBehindSeconds), Call::create([strawSprite] {
                                               strawSprite->setLocalZOrder(kStrawZ);
                                               CMAudioUtil::getInstance()->playEffect(kStrawSound, false);
                                           })));
    }
    const float strawHeight = _straw->getContentSize().height;
    const float frontHeight = _strawShadow->getContentSize().height;
    _straw->setPosition(start);
    // Lines up the tops of two pictures with centre anchors. With heights 400 and 300 the shorter
    // one rises by 50 times the scale, so both tops lie 200 times the scale above start.
    _strawShadow->setPosition(start + Point(0.f, (strawHeight - frontHeight) * kStrawScale / 2.f));
    _straw->setScale(kStrawScale);
    _strawShadow->setScale(kStrawScale);
}

// ---------------------------------------------------------------- decorations

void JuiceBottleNode::addSprinkle(const std::string& path, const Point& worldPosition) {
    Sprite* sprinkle = Sprite::create(path);
    sprinkle->setPosition(_juice->convertToNodeSpace(worldPosition));
    sprinkle->setScale(0.f);
    // Both draws are taken in a fixed order, size first. A size draw of 7 gives 7 % 4 = 3 and a
    // scale of 0.9; the range is 0.6 to 0.9.
    const long size = cRand();
    const long turn = cRand();
    sprinkle->runAction(
        EaseBackOut::create(ScaleTo::create(kSprinkleGrowSeconds, 0.6f + static_cast<float>(size % 4) * 0.1f)));
    sprinkle->setRotation(static_cast<float>(turn % 360));
    _juice->addChild(sprinkle, kDecorationZ);
}

void JuiceBottleNode::addSprinkleAnimated(Node* node, const Point&) {
    // The node keeps the position it already has, now read in the juice's space, so the caller
    // must set it in those coordinates.
    if (node) _juice->addChild(node, kDecorationZ);
}

// ---------------------------------------------------------------- the saved picture

void JuiceBottleNode::saveJuiceImage(const RenderTexture::SaveCallback& callback) {
    const Size size = getContentSize();
    RenderTexture* target =
        RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height + kShareExtraHeight));
    // Centres the juice in the target. For a cup of 300 by 400 and 100 extra, the target is 300 by
    // 500 and the juice stands at (150, 250).
    _juice->setPosition(Point(size.width / 2.f, size.height / 2.f + kShareExtraHeight / 2.f));
    target->begin();
    _juice->visit();
    target->end();
    // The drawing is flushed while the juice still stands in the target; after that it returns to
    // the origin, whatever its place was before, so saving belongs before drinking.
    Director::getInstance()->renderNow();
    _juice->setPosition(Point(0.f, 0.f));
    target->saveToFile(kShareName, true, callback);
}

void JuiceBottleNode::showDrink() {
    if (!_juice) {
        if (_cream) _cream->setVisible(false);
        return;
    }
    const std::string path = FileUtils::getInstance()->getWritablePath() + kShareName;
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    // Decoded before anything changes: a file that does not decode leaves the juice as built.
    RefPtr<Image> image(Image::create());
    if (!image->load(path)) return;  // the load logs why
    TextureCache* cache = TextureCache::getInstance();
    // The key is the same for every saved picture, so a texture left from an earlier slushy has to
    // go or the old picture could be shown.
    if (cache->find(kShareKey)) cache->remove(kShareKey);
    Texture* texture = cache->add(image.get(), kShareKey);
    if (!texture) {
        log("JuiceBottleNode: the saved slushy picture cannot be shown; the juice stays");
        return;
    }
    _juice->setTexture(texture);
    // The saved picture already contains the cream, and hiding it last keeps it in view when an
    // earlier step fails.
    if (_cream) _cream->setVisible(false);
}

// ---------------------------------------------------------------- drinking

void JuiceBottleNode::enableDrink(std::function<void()> onStart, std::function<void()> onFinish) {
    _cupHeight = getContentSize().height;
    _drinkStart = std::move(onStart);
    _drinkFinish = std::move(onFinish);
    if (_drinkButton) return;  // one touch area; a second call only changes the callbacks
    _drinkButton = ui::Button::create(kDrinkArea);
    _drinkButton->setOpacity(0);
    _drinkButton->setPosition(kDrinkButtonPosition);
    _drinkButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) { onDrinkTouched(type); });
    addChild(_drinkButton, kDrinkButtonZ);
}

void JuiceBottleNode::onDrinkTouched(ui::TouchEventType type) {
    switch (type) {
        case ui::TouchEventType::BEGAN:
            drinkBegan();
            break;
        case ui::TouchEventType::ENDED:
        // A cancelled touch pauses like a release; otherwise the juice would keep sinking with no
        // finger down.
        case ui::TouchEventType::CANCELED:
            drinkEnded();
            break;
        default:
            break;
    }
}

void JuiceBottleNode::drinkBegan() {
    _isHeld = true;
    SoundConfig::getInstance()->playLoopEffect(kDrinkSound);
    // The first press builds the sequence and fires the start callback; later presses carry on
    // from where it was paused, until resetDrink arms the first press again.
    if (!_firstDrink) {
        actions()->resumeTarget(_juice);
        return;
    }
    fireCall(_drinkStart);
    const float h = _cupHeight;
    // The finish callback fires between the two moves, when the juice has sunk by kFirstStage of
    // the height; it then goes on to y = -h while held. The sound stops at that same point even if
    // the finger stays down.
    _juice->runAction(Sequence::create(MoveTo::create(kFirstStageSeconds, Point(0.f, -kFirstStage * h)),
                                       Call::create([this] {
                                           fireCall(_drinkFinish);
                                           SoundConfig::getInstance()->stopLoopEffect();
                                       }),
                                       MoveTo::create(kLastStageSeconds, Point(0.f, -h))));
    _firstDrink = false;
}

void JuiceBottleNode::drinkEnded() {
    _isHeld = false;
    SoundConfig::getInstance()->stopLoopEffect();
    actions()->pauseTarget(_juice);
    log("%f==========", static_cast<double>(_juice->getPositionY()));
}

void JuiceBottleNode::resetDrink() {
    _firstDrink = true;
    _juice->stopAllActions();  // a pause in force goes with them
    _juice->setPosition(Point(0.f, 0.f));
    SoundConfig::getInstance()->stopLoopEffect();
}

// ---------------------------------------------------------------- not reached by the screens

void JuiceBottleNode::updateBottle(int cup) {
    if (cup == -1) return;
    updateStraw(record().strawIndex, false);
    _cup->updateBowlConfig(format(kPlainCupPattern, cup), format(kCupFrontPattern, cup), kCupMask);
}

// Cup, lid and straw return to the record; cream, decorations and the juice's colour and position
// are untouched.
void JuiceBottleNode::reset() {
    const ESDataManager::_soda soda = record();
    updateBottle(soda.cupIndex);
    updateBottleLid(soda.cupIndex);
    updateStraw(soda.strawIndex, false);
}

void JuiceBottleNode::addFood(const std::string& path) {
    Sprite* food = Sprite::create(path);
    food->setPosition(kFoodPosition);
    food->setScale(0.f);
    const long size = cRand();
    const long turn = cRand();
    food->setRotation(static_cast<float>(turn % 360));
    food->runAction(
        EaseBackOut::create(ScaleTo::create(kSprinkleGrowSeconds, 1.f + static_cast<float>(size % 4) * 0.1f)));
    _juice->addChild(food, kDecorationZ);
    ComponentTouchMove* drag = ComponentTouchMove::create();
    // Both corners go through the conversion so that the juice's scale is included: at half scale
    // the width of 134 becomes 67 in the world. The area is worked out once and does not follow a
    // juice that moves later.
    const Point origin = _juice->convertToWorldSpace(kFoodArea.origin);
    const Point corner =
        _juice->convertToWorldSpace(kFoodArea.origin + Point(kFoodArea.size.width, kFoodArea.size.height));
    drag->setMoveArea(Rect(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y));
    food->addComponent(drag);
}

void JuiceBottleNode::addIce() {
    const int shape = record().iceShapeIndex;
    if (shape == -1) return;
    for (const Point& offset : kIceOffsets) {
        Sprite* ice = Sprite::create(format(kIcePattern, shape));
        ice->setPosition(kIcePosition + offset);
        ice->setRotation(static_cast<float>(cRand() % 360));
        // A draw of 5 gives 5 % 3 = 2 and a scale of 1.0; the range is 0.8 to 1.0.
        ice->setScale(0.8f + static_cast<float>(cRand() % 3) * 0.1f);
        ice->setOpacity(kIceOpacity);
        _juice->addChild(ice, kDecorationZ);
    }
}

Rect JuiceBottleNode::getBoundingRect() const {
    const Size size = getContentSize();
    // The node's origin is taken as the cup's centre. A 300 by 400 cup at world (500, 300),
    // unscaled, gives a rect from (350, 100) to (650, 500).
    const Point origin = convertToWorldSpace(Point(-size.width / 2.f, -size.height / 2.f));
    const Point corner = convertToWorldSpace(Point(size.width / 2.f, size.height / 2.f));
    return Rect(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y);
}

void JuiceBottleNode::testScreen() {
    const Rect box = getBoundingRect();
    _juice->setPosition(_juice->getParent()->convertToNodeSpace(Point(box.getMidX(), box.getMidY())));
}

void JuiceBottleNode::testCup() {
    schedule(
        [this](float) {
            // Cycles through 1 to 15: 14 % 15 + 1 = 15, then 15 % 15 + 1 = 1.
            _testCup = _testCup % kCupCount + 1;
            log("JuiceBottleNode: cup %d", _testCup);
            _cup->updateBowlConfig(format(kCupPattern, _testCup), format(kCupFrontPattern, _testCup), "");
            updateBottleLid(_testCup);
        },
        kTestCupSeconds, "testCup");
}
