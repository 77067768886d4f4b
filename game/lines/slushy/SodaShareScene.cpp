/*
 * Puts a drinkable cup on the table and runs a customer round that restarts itself. A round passes
 * from resetServe to onDrinkCustomerArrived when the walk ends, and to onDrinkServed when the cup
 * is dropped on the customer. The customer and the round's cup travel through these steps as
 * captured pointers. onDrinkServed raises two flags at different times, and checkResever starts
 * the next round when both are up. Someone has to call resetServe once to set the chain going.
 */
#include "lines/slushy/SodaShareScene.h"

#include <cstdio>
#include <string>

#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/node/Scene.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "lines/slushy/SodaDecScene.h"
#include "screens/Charactor.h"

using namespace eng;

namespace {

constexpr int kDirectionLeft = 3;

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y); }

// The pattern is used as a printf format, so it must hold exactly one int conversion: "npc%d" with
// 3 gives "npc3". Results longer than 63 characters are cut off.
std::string numbered(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

}  // namespace

SodaShareScene::SodaShareScene() = default;
SodaShareScene::~SodaShareScene() = default;

Scene* SodaShareScene::scene() {
    Scene* scene = Scene::create();
    // If the layer can't be created, the caller still gets a scene, just an empty one.
    if (SodaShareScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaShareScene* SodaShareScene::create() { return createAndInit<SodaShareScene>(); }

bool SodaShareScene::init() {
    if (!ShareBaseScene::init()) return false;
    initFood();
    return true;
}

void SodaShareScene::initFood() {
    _cup = JuiceBottleNode::create();
    addToContentLayer(_cup, kCupZ, kCupTag);
    _cup->setPosition(CMVisibleRect::getPosition(320.f, 460.f));
    _cup->showDrink();
    _cup->setScale(kCupScale);
    setBackground(kBackground);
    // The drink callbacks hold this cup itself, so the eat-again button refills the cup that was
    // drunk, whatever _cup points to by then.
    JuiceBottleNode* cup = _cup;
    _cup->enableDrink(nullptr, [this, cup] { showEatAgainButton([cup] { cup->resetDrink(); }); });
    initEatHint(false);
    _backCall = [this] {
        // Cleared before the transition starts, so a second call while the scenes change finds no
        // callback and can't queue another decorating screen.
        _backCall = nullptr;
        SceneManager::getInstance()->replaceWithDefaultTransition(SodaDecScene::scene());
    };
}

// ---------------------------------------------------------------- serving to customers

void SodaShareScene::resetServe() {
    // The old customer goes first and the pointer is cleared, so the early return below leaves no
    // pointer to a removed node.
    if (_drinkCustomer) {
        _drinkCustomer->removeFromParent();
        _drinkCustomer = nullptr;
    }
    // One number ties the round together: 3 picks the model "npc3", becomes the customer's tag,
    // and is read back from the tag to play hello3.mp3 and cool3.mp3.
    const int n = Random::uniformInt(1, 4);
    Charactor* customer = Charactor::createModel(numbered("npc%d", n));
    if (!customer) return;  // no model: no round (createModel has said why)

    // This cup isn't stored in _cup, so getCup keeps returning the one from initFood. The
    // callbacks below pass it on to the serving steps.
    JuiceBottleNode* cup = JuiceBottleNode::create();
    addToContentLayer(cup, kCupZ, kCupTag);
    cup->setPosition(design(320.f, 460.f));
    cup->showDrink();

    _drinkCustomer = customer;
    addToContentLayer(customer, kCustomerZ, n);
    customer->setPosition(design(1278.f, 333.f));
    customer->setScale(0.9f);
    // The street goes up once, for all the rounds.
    if (_isFirstServe) {
        _isFirstServe = false;
        chooseServe();
    }
    cup->setScale(0.7f);
    ActionHelper::moveInToSceneBounce(cup, design(300.f, 460.f), kDirectionLeft, nullptr, 0.8f);
    // The walk lives on the customer and the cup is only removed once it is served.
    customer->walkTo(design(478.f, 333.f), 3.5f, [this, customer, cup] { onDrinkCustomerArrived(customer, cup); });
}

// The drop target is the customer's box in world coordinates, measured once. That has to happen
// after the walk, when the customer stands where it will be served.
void SodaShareScene::onDrinkCustomerArrived(Charactor* customer, JuiceBottleNode* cup) {
    TipsUIController::getInstance()->showMoveTip(getContentLayer(), design(300.f, 460.f), design(413.f, 604.f));
    CMAudioUtil::getInstance()->playEffect(numbered("sound/npc/hello%d.mp3", customer->getTag()), false);
    customer->getAnimation()->play("stand by", -1, 1);
    // The drag lives on the cup, so the cup is there whenever it calls.
    registServe(cup, worldBox(customer), [this, customer, cup] { onDrinkServed(customer, cup); });
}

// Two timelines start together. The cup shrinks for 0.7 s and hides, while the customer takes its
// drink at 0.6 s and the hearts fly at 1.6 s, when the hidden cup is removed.
void SodaShareScene::onDrinkServed(Charactor* customer, JuiceBottleNode* cup) {
    TipsUIController::getInstance()->removeAllTips();
    cup->runAction(Sequence::create(
        Together::create(ScaleTo::create(0.7f, 0.32f), MoveTo::create(0.7f, design(313.f, 604.f))), Hide::create()));
    customer->getAnimation()->play("na", -1, 1);
    // The counted reference keeps the cup alive until the last step of the customer's sequence,
    // even if something else removes it from the layer before that.
    RefPtr<JuiceBottleNode> servedCup(cup);
    customer->runAction(Sequence::create(
        Delay::create(0.6f), Call::create([this, customer] {
            CMAudioUtil::getInstance()->playEffect(numbered("sound/npc/cool%d.mp3", customer->getTag()), false);
            giveDrinkTo(customer);
            customer->getAnimation()->play("food", -1, 1);
            // Out to the left, the way it came.
            customer->runAction(MoveBy::create(4.5f, Point(-900.f, 0.f)));
            // Raised as the walk starts, not when its 4.5 s are over. The hearts therefore decide
            // when the next round begins, and resetServe removes the customer wherever it is by
            // then.
            _isCustomerGone = true;
            checkResever();
        }),
        Delay::create(1.0f), Call::create([this, servedCup] {
            // Set before showCoin, so the callback is in place however soon the hearts are done.
            _coinDoneCall = [this] {
                _isCoinCollected = true;
                checkResever();
            };
            showCoin();
            servedCup->removeFromParent();
        })));
}

void SodaShareScene::giveDrinkTo(Charactor* customer) {
    Bone* hand = customer->getBone(kHandBone);
    if (!hand) {
        log("serving: customer \"%s\" has no bone \"%s\" to hold the slushy; it walks off without one",
            customer->getName().c_str(), kHandBone);
        return;
    }
    JuiceBottleNode* drink = JuiceBottleNode::create();
    drink->showDrink();
    // An empty sprite wraps the drink because the hand displays a single node; the 10 unit offset
    // sits on the wrapper and leaves the drink's own position alone.
    Sprite* holder = Sprite::create();
    holder->setPosition(0.f, 10.f);
    holder->addChild(drink);
    hand->setDisplay(holder);
    hand->setScale(0.3f);
}

// Called after each flag is raised; the first call of a round returns and the second goes on. Both
// flags must drop before resetServe, or the next round would pass this check as soon as its
// customer left.
void SodaShareScene::checkResever() {
    if (!_isCustomerGone || !_isCoinCollected) return;
    _isCustomerGone = false;
    _isCoinCollected = false;
    resetServe();
}
