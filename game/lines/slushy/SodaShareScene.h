// The slushy's final screen: the decorated cup, shown from its saved picture, stands on the table;
// holding a finger on it drinks it, and once 70 % is drunk the eat-again button fills it again.
// The photo, make-another, back (a fresh decorating screen) and home buttons come from the base.
//
// The customer fields are for serving the slushy to a customer, a round that nothing starts yet.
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
    Charactor* _drinkCustomer = nullptr;
    bool _isCustomerGone = false;
    bool _isCoinCollected = false;

protected:
    SodaShareScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    JuiceBottleNode* _cup = nullptr;
};
