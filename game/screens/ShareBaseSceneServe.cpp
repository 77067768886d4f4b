// The serving operations of ShareBaseScene: a customer round, the coin reward and the scene's own
// edible pictures.
#include "screens/ShareBaseScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "screens/Charactor.h"

using namespace eng;

namespace {

constexpr const char* kStreetPicture = "res/select/street.png";
constexpr const char* kServeAgainPicture = "ui/serve/serveagain.png";
constexpr const char* kCoinBoxPicture = "ui/serve/box.png";
constexpr const char* kHeartPicture = "ui/serve/heart.png";
constexpr const char* kDigitPattern = "ui/serve/%d.png";
constexpr const char* kBitePicture = "ui/eat1.png";
constexpr const char* kCoinParticle = "particle/decorateParticle.plist";

constexpr const char* kHeartsSound = "sound/sound1/Pick up coins.mp3";
constexpr const char* kCoinInBoxSound = "sound/sound1/Coin toss into piggy bank.mp3";
constexpr const char* kCounterSound = "sound/sound1/popcorn/Pick up coins.mp3";
constexpr const char* kBiteSound = "sound/sound1/eat.mp3";
constexpr const char* kEatenVoice = "sound/voice over1/Soda/nice work.mp3";

constexpr int kCustomerZOrder = 2;
constexpr int kCoinBoxZOrder = 5;
constexpr int kHeartZOrder = 10;
constexpr int kCoinParticleZOrder = 6;
// Sets three things at once: the number of targets in showCoin, the sum added to the stored coins
// and the count that ends a reward. Raising it needs more points listed in showCoin, since those
// left out would be default points.
constexpr int kHeartsPerRound = 3;
constexpr int kDirectionLeft = 3;
const Point kCurve(200.f, 250.f);

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y); }

void playOnce(const std::string& path) { CMAudioUtil::getInstance()->playEffect(path, false); }

std::string numbered(const char* pattern, int n) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

// Bites since the last eat voice, shared by every picture the scenes make edible.
int s_serveBites = 0;

}  // namespace

// ---------------------------------------------------------------- a round

Rect ShareBaseScene::worldBox(const Node* node) {
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    if (!parent) return box;
    const Point a = parent->convertToWorldSpace(box.origin);
    const Point b = parent->convertToWorldSpace(Point(box.getMaxX(), box.getMaxY()));
    // Min and abs put the corners in order when an ancestor mirrors the node: corners (300, 100)
    // and (100, 400) give origin (100, 100) and size 200 x 300. Two corners describe the box only
    // while no ancestor is rotated.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Starts a round: puts the food back on show, replaces the customer and lets the new one walk in;
// the rest follows from its arrival. The food's place is settled before the old customer goes,
// because food still in its hand hangs below it.
void ShareBaseScene::resetServe(Node* food) {
    if (!ASSERT_LOG(food != nullptr, "resetServe needs the food to serve")) return;
    RefPtr<Node> holdFood(food);
    // An earlier round's drag would serve the customer about to be replaced.
    food->removeComponent(kServeMoveName);
    if (food->getParent() == getContentLayer()) {
        _serveFood = food;
        _serveFoodHome = food->getPosition();
        _serveFoodZ = food->getLocalZOrder();
    } else if (food == _serveFood) {
        // Still in the hand of the customer who walked off with it: back to its place.
        food->removeFromParentAndCleanup(false);
        addToContentLayer(food, _serveFoodZ, food->getTag());
        food->setPosition(_serveFoodHome);
    }
    food->setVisible(true);

    // The number also becomes the customer's tag, from which the hello and cool sounds are picked
    // later: customer npc2 goes with hello2.mp3 and cool2.mp3.
    const int n = Random::uniformInt(0, 3);
    if (_customer) {
        _customer->removeFromParent();
        _customer = nullptr;
    }
    Charactor* customer = Charactor::createModel(numbered("npc%d", n));
    if (!customer) return;  // no model: no round (createModel has said why)
    _customer = customer;
    addToContentLayer(customer, kCustomerZOrder, n);
    customer->setPosition(design(1329.f, 361.f));
    customer->setScale(0.9f);

    // Reached only with a customer made, so a failed first round leaves the street picture to the
    // next one.
    if (_isFirstServe) {
        _isFirstServe = false;
        chooseServe();
    }
    food->setScale(0.7f);
    const Point place = food->getPosition();  // a copy: the fly-in first moves the food away
    ActionHelper::moveInToSceneBounce(food, place, kDirectionLeft, nullptr, 0.8f);
    // onCustomerArrived takes the food's position at that moment as the point a missed drag
    // returns to, so the fly-in must be over before the walk ends. The captured holdFood keeps the
    // food alive until then.
    customer->walkTo(design(526.f, 361.f), 3.5f, [this, customer, holdFood] { onCustomerArrived(customer, holdFood.get()); });
}

void ShareBaseScene::chooseServe() {
    Sprite* street = Sprite::create(kStreetPicture);
    street->setPosition(design(337.f, 765.f));
    street->setScale(0.4f);
    addToContentLayer(street, -1, -1);
}

void ShareBaseScene::onCustomerArrived(Charactor* customer, Node* food) {
    TipsUIController::getInstance()->showMoveTip(getContentLayer(), food->getPosition(), design(443.f, 604.f));
    playOnce(numbered("sound/npc/hello%d.mp3", customer->getTag()));
    customer->getAnimation()->play("breath", -1, 1);
    // The drag lives on the food, so the food is there whenever it calls.
    registServe(food, worldBox(customer), [this, customer, food] { onServed(customer, food); });
}

// Gives the food a single drag that either serves or springs back. The point where the finger
// lifts decides, not the food's own box, and customerRect has to be in the same world coordinates
// as that point.
void ShareBaseScene::registServe(Node* food, const Rect& customerRect, std::function<void()> served) {
    if (!ASSERT_LOG(food != nullptr, "registServe needs the food to serve")) return;
    food->removeComponent(kServeMoveName);
    ComponentTouchMove* drag = ComponentTouchMove::create();
    drag->setName(kServeMoveName);
    drag->setBackToOriginal(true, food->getPosition());
    // The lambda is stored in drag itself, so drag is captured as a plain pointer; a counted one
    // would keep the component alive through its own callback.
    drag->touchEndedCall = [drag, customerRect, served = std::move(served)](Touch* touch) {
        if (!drag->isEnabled()) return;
        if (customerRect.containsPoint(touch->getLocation())) {
            // Switched off before the call, so another touch end cannot serve the same food twice.
            drag->setEnabled(false);
            if (served) served();
        } else {
            drag->back(nullptr);
        }
    };
    food->addComponent(drag);
}

// Times the hand-over on the customer's own action: at 0.6 s it takes the food and starts to
// leave, at 1.6 s the hearts come up. The walk and the coins report separately through
// checkReserve.
void ShareBaseScene::onServed(Charactor* customer, Node* food) {
    TipsUIController::getInstance()->removeAllTips();
    food->runAction(
        Together::create(ScaleTo::create(0.7f, 0.32f), MoveTo::create(0.7f, design(393.f, 604.f))));
    customer->getAnimation()->play("na", -1, 1);
    RefPtr<Node> holdFood(food);
    customer->runAction(Sequence::create(
        Delay::create(0.6f), Call::create([this, customer, holdFood] {
            playOnce(numbered("sound/npc/cool%d.mp3", customer->getTag()));
            giveFoodTo(customer, holdFood.get());
            customer->getAnimation()->play("take", -1, 1);
            // Out to the left, the way it came.
            customer->runAction(MoveBy::create(4.5f, Point(-900.f, 0.f)));
            // Set as the walk out begins; the 4.5 s move is not waited for.
            _isWalkedOut = true;
            checkReserve();
        }),
        Delay::create(1.0f), Call::create([this] {
            _coinDoneCall = [this] {
                _isCoinDone = true;
                checkReserve();
            };
            showCoin();
        })));
}

// Moves the food from the content layer into the customer's hand, so that it travels with the
// hand. The next resetServe takes it out again.
void ShareBaseScene::giveFoodTo(Charactor* customer, Node* food) {
    // The shrink is over or nearly: the food is placed in the hand outright.
    food->stopAllActions();
    Bone* hand = customer->getBone("MS");
    if (!hand) hand = customer->getBone("ms");
    if (!hand) {
        log("serving: customer \"%s\" has no bone \"MS\" or \"ms\" to hold the dessert; it is taken out of sight",
            customer->getName().c_str());
        food->setVisible(false);
        return;
    }
    RefPtr<Node> holdFood(food);
    // No cleanup, since the food is going to be used again; holdFood keeps it alive between the
    // two parents.
    food->removeFromParentAndCleanup(false);
    Sprite* holder = Sprite::create();
    holder->setPosition(0.f, 10.f);
    holder->addChild(food);
    // The size passes from the food to the hand: 1 on the food and 0.3 on the bone, close to the
    // 0.32 the shrink was heading for.
    food->setScale(1.f);
    food->setPosition(0.f, 0.f);
    hand->setDisplay(holder);
    hand->setScale(0.3f);
}

void ShareBaseScene::checkReserve() {
    // Whichever of the walk and the coins reports second gets through; the first finds the other
    // flag still false.
    if (!_isWalkedOut || !_isCoinDone) return;
    _isWalkedOut = false;
    _isCoinDone = false;
    if (_reserveCall) {
        // The flags are already cleared and the function is copied, because the callback may start
        // a new round or put another function in _reserveCall.
        auto call = _reserveCall;
        call();
    }
}

void ShareBaseScene::showServeAgain(std::function<void()> callback) {
    addSpinAwayButton(kServeAgainPicture, Point(0.f, 100.f), [callback = std::move(callback)](ui::Button*) {
        if (callback) callback();
        return true;
    });
}

// ---------------------------------------------------------------- the coin reward

void ShareBaseScene::showCoin() {
    const Point targets[kHeartsPerRound] = {design(123.f, 292.f), design(320.f, 292.f), design(527.f, 292.f)};
    playOnce(kHeartsSound);
    if (!_coinBox) {
        _coinBox = Sprite::create(kCoinBoxPicture);
        _coinBox->setAnchorPoint(Point(0.5f, 1.f));
        _coinBox->setPosition(CMVisibleRect::getPosition(320.f, 40.f, kBorderDesign, kBorderTop));
        addToUILayer(_coinBox, kCoinBoxZOrder, -1);
    }
    ESDataManager* data = ESDataManager::getInstance();
    _coinNumber = data->getCoinNumber();
    // The stored total grows by all three at once, before a heart is tapped, while _coinNumber
    // keeps the old value for addCoinScore to count up: a stored 12 becomes 15 and _coinNumber
    // starts at 12.
    data->setCoinNumber(_coinNumber + kHeartsPerRound);

    const Point centre = CMVisibleRect::getCenterOfScene();
    for (const Point& target : targets) {
        Sprite* heart = Sprite::create(kHeartPicture);
        heart->setPosition(centre);
        heart->setScale(0.f);
        addToUILayer(heart, kHeartZOrder, -1);
        heart->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0.95f)),
                                          ActionHelper::moveToPostionByBezier(centre, target, 0.3f, kCurve),
                                          Call::create([this, heart] {
                                              // Added only on arrival, so a heart still flying out
                                              // cannot be tapped.
                                              ComponentTouchMove* tap = ComponentTouchMove::create();
                                              tap->setIsCanMove(false);
                                              tap->touchTapCall = [this, heart, tap](Touch*) {
                                                  if (!tap->isEnabled()) return;
                                                  // A second tap during the flight to the box would
                                                  // count the same heart twice.
                                                  tap->setEnabled(false);
                                                  collectHeart(heart);
                                              };
                                              heart->addComponent(tap);
                                          })));
    }
}

// The heart swells for 0.2 s, then flies and shrinks for 0.6 s; it is counted on landing, not on
// the tap. _coinBox must exist, which showCoin sees to before it makes a heart.
void ShareBaseScene::collectHeart(Sprite* heart) {
    const Point box = _coinBox->getPosition();
    heart->runAction(Sequence::create(
        EaseBackIn::create(ScaleTo::create(0.2f, 1.05f)),
        Together::create(ActionHelper::moveToPostionByBezier(heart->getPosition(), box, 0.6f, kCurve),
                         ScaleTo::create(0.6f, 0.f)),
        Call::create([this] { onHeartInBox(); }), RemoveSelf::create()));
}

void ShareBaseScene::onHeartInBox() {
    playOnce(kCoinInBoxSound);
    pulseCoinBox();
    ++_heartCount;
    ParticleSystem* burst = ParticleSystem::create(kCoinParticle);
    burst->setPosition(_coinBox->getPosition() - Point(0.f, 20.f));
    addToUILayer(burst, kCoinParticleZOrder, -1);
    // Landings 1 and 2 stop here; the third clears the count and ends the reward, in whatever
    // order the hearts were tapped.
    if (_heartCount < kHeartsPerRound) return;
    _heartCount = 0;
    SoundConfig::getInstance()->playRandomStepFinishVoice();
    if (_coinDoneCall) {
        auto call = _coinDoneCall;
        call();
    }
}

void ShareBaseScene::pulseCoinBox() {
    if (!_coinBox) return;
    _coinBox->runAction(Sequence::create(ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 0.95f),
                                         ScaleTo::create(0.2f, 1.0f)));
}

// Counts single coins on the same _heartCount as onHeartInBox, but at three it calls _reserveCall
// directly, without the two flags of checkReserve.
void ShareBaseScene::addCoinScore() {
    ++_coinNumber;
    if (++_heartCount >= kHeartsPerRound) {
        _heartCount = 0;
        if (_coinBox) {
            ParticleSystem* burst = ParticleSystem::create(kCoinParticle);
            burst->setPosition(_coinBox->getPosition());
            addToUILayer(burst, kCoinParticleZOrder, -1);
        }
        if (_reserveCall) {
            auto call = _reserveCall;
            call();
        }
    }
    showCoinScore(_coinNumber, true);
}

void ShareBaseScene::showCoinScore(int number, bool animate) {
    if (_coinDigits.size() < 3) {
        log("serving: the coin counter has no digit sprites; the total of %d coins is not shown", number);
        return;
    }
    // The counter has three digits: 1234 shows as 999, 47 as 047 and a negative total as 000.
    const int shown = std::clamp(number, 0, 999);
    const int digits[3] = {shown / 100, shown / 10 % 10, shown % 10};
    if (animate) {
        playOnce(kCounterSound);
        pulseCoinBox();
    }
    for (size_t i = 0; i < 3; ++i)
        if (_coinDigits[i]) _coinDigits[i]->setTexture(numbered(kDigitPattern, digits[i]));
}

// ---------------------------------------------------------------- the scene's own eating

void ShareBaseScene::registEat(Sprite* picture) {
    if (!ASSERT_LOG(picture != nullptr, "registEat needs a picture")) return;
    RefPtr<ComponentEat> eat = ComponentEat::create();
    Sprite* bite = Sprite::create(kBitePicture);
    bite->setScale(0.8f);
    eat->setEatShape(bite);
    eat->setAlphaThreshold(10);
    eat->setEatRate(0.15f);
    eat->setName("eatComp1");
    if (!picture->addComponent(eat.get())) {
        log("serving: the picture already holds a component named \"eatComp1\"; it stays whole");
        return;
    }
    eat->eatBeganCall = [](Touch*) { onServeBite(); };
    eat->eatFinishCall = [this] {
        resetEat();
        playOnce(kEatenVoice);
    };
    eat->start();
    _eatComps.pushBack(eat.get());
    // Set back to the full count on each registration, so the pictures have to be registered
    // before the first one is finished.
    _eatLeft = static_cast<int>(_eatComps.size());
}

void ShareBaseScene::resetEat() {
    // Runs once for each finished picture. With three pictures the count goes from 3 to 2, 1 and
    // 0, and only the last step goes on.
    if (_eatComps.empty() || --_eatLeft > 0) return;
    _eatLeft = static_cast<int>(_eatComps.size());
    SoundConfig::getInstance()->playRandomEatVoice();
    showEatAgainButton([this] {
        for (ComponentEat* eat : _eatComps) eat->reset();
    });
}

void ShareBaseScene::onServeBite() {
    // The counter outlives a scene, so its clearing is registered under a name, and only if that
    // name is not there yet.
    if (!ResetRegistry::has("ShareBaseScene.serveBites"))
        ResetRegistry::add("ShareBaseScene.serveBites", [] { s_serveBites = 0; });
    // Bites 1 to 4 have the bite sound alone; the fifth adds a voice and starts the count again.
    if (++s_serveBites >= 5) {
        s_serveBites = 0;
        SoundConfig::getInstance()->playRandomEatVoice();
    }
    playOnce(kBiteSound);
}
