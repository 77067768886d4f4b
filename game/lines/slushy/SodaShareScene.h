// The slushy's final screen: the decorated cup, shown from its saved picture, stands on the table;
// holding a finger on it drinks it, and once 70 % is drunk the eat-again button fills it again.
// The photo, make-another, back (a fresh decorating screen) and home buttons come from the base.
//
// It can also serve the slushy to customers, round after round (nothing in the game starts it):
// see resetServe.
#pragma once

#include "screens/ShareBaseScene.h"

namespace eng {
class Scene;
}

class Charactor;
class JuiceBottleNode;

class SodaShareScene : public ShareBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";
    static constexpr int kCupZ = 4;
    static constexpr int kCupTag = 0;
    static constexpr float kCupScale = 0.9f;

    static eng::Scene* scene();
    static SodaShareScene* create();
    ~SodaShareScene() override;
    bool init() override;
    // Puts the cup on the table and makes it drinkable.
    virtual void initFood();

    JuiceBottleNode* getCup() const { return _cup; }

    const char* typeName() const override { return "SodaShareScene"; }

    // ---- the customer round ----
    static constexpr const char* kHandBone = "milkshake";
    static constexpr int kCustomerZ = 2;
    // One round: a fresh cup bounces in from the left at 0.7 of its size while a random customer
    // "npc1" .. "npc4" (tagged with its number) walks in from the right in 3.5 s, replacing the
    // previous one; the street goes up behind everything the first time. Once it stands there it
    // says hello and the cup can be dragged onto it: the cup shrinks away under it, the customer
    // says cool, holds a cup of its own in its "milkshake" hand and walks off, and the three
    // hearts fly out. Without the customer's armature the round is skipped (createModel logs it).
    void resetServe();
    // With the customer gone and the hearts in the box: both cleared, then the next round.
    void checkResever();

    Charactor* _drinkCustomer = nullptr;
    bool _isCustomerGone = false;
    bool _isCoinCollected = false;

protected:
    SodaShareScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void onDrinkCustomerArrived(Charactor* customer, JuiceBottleNode* cup);
    void onDrinkServed(Charactor* customer, JuiceBottleNode* cup);
    // The customer's cup, made from the saved picture, in its hand; without the hand, one line.
    void giveDrinkTo(Charactor* customer);

    JuiceBottleNode* _cup = nullptr;
};
