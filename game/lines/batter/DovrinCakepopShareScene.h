// The cake pop's final screen: the decorated cake pop (its saved picture on a fresh stick) stands on
// the eating background, is eaten bite by bite and can be had again; the photo, make-another, back
// (to a fresh decorating screen) and home buttons come from ShareBaseScene.
#pragma once

#include "screens/ShareBaseScene.h"

namespace eng {
class Scene;
}

class CakePopNode;

class DovrinCakepopShareScene : public ShareBaseScene {
public:
    static constexpr const char* kBackground = "res/eat.png";
    static constexpr int kCakePopZ = 10;

    // A new scene holding a new DovrinCakepopShareScene.
    static eng::Scene* scene();
    static DovrinCakepopShareScene* create();
    ~DovrinCakepopShareScene() override;
    bool init() override;
    // The cake pop, the background, eat-again, back and the tap-to-eat hint.
    virtual void initFood();

    CakePopNode* getCakePop() const { return _cakePop; }

    const char* typeName() const override { return "DovrinCakepopShareScene"; }

protected:
    DovrinCakepopShareScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    CakePopNode* _cakePop = nullptr;  // in the content layer
};
