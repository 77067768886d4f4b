// The cupcake's final screen: the cupcake stands enlarged on the table with the decorated picture
// saved by the decorating screen in place of its cake, and is eaten bite by bite; once it is eaten
// up the eat-again button makes it whole. Back returns to a fresh decorating screen; the other
// buttons and the photo come from ShareBaseScene. Without a usable saved picture the live cupcake
// from the record stands there and nothing is edible.
#pragma once

#include "screens/ShareBaseScene.h"

namespace eng {
class Scene;
}

class DovrinCupcakeNode;

class DovrinCupcakeShareScene : public ShareBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";
    static constexpr int kCupcakeZ = 10;
    static constexpr int kCupcakeTag = 0;
    static constexpr float kCupcakeScale = 1.2f;

    // A new scene holding a new DovrinCupcakeShareScene.
    static eng::Scene* scene();
    static DovrinCupcakeShareScene* create();
    ~DovrinCupcakeShareScene() override;
    bool init() override;
    // The cupcake, its eating and eating again, the hint and the way back.
    virtual void initFood();

    DovrinCupcakeNode* getCupcake() const { return _cupcake; }

    const char* typeName() const override { return "DovrinCupcakeShareScene"; }

protected:
    DovrinCupcakeShareScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    DovrinCupcakeNode* _cupcake = nullptr;  // in the content layer
};
