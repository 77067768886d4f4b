// The title screen: background, three dessert pictures that answer a tap, a logo that drops in, a
// play button that rolls in (and takes taps only once it has landed), the rate-us, privacy and
// more-games buttons. Play leads to the story introduction; the back key asks whether to leave.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
}

class HomeScene : public ESMakeBaseScene {
public:
    static constexpr const char* kScreenName = "vrel1.0_home";
    static constexpr const char* kPrivacyUrl = "https://www.dovrin-desserts.example/privacy";
    static constexpr const char* kExitMessage = "Are you sure you \nwant to exit game?";

    // Tags on the content layer.
    static constexpr int kCakePopTag = 0;
    static constexpr int kSlushyTag = 1;
    static constexpr int kCupcakeTag = 2;
    // Tags on the UI layer.
    static constexpr int kLogoTag = 0;
    static constexpr int kPlayTag = 8;
    static constexpr int kRateUsTag = 11;
    static constexpr int kPrivacyTag = 12;

    static constexpr float kRollInSeconds = 2.4f;
    static constexpr int kRateUsZOrder = 99999;

    static eng::Scene* scene();
    static HomeScene* create();

    ~HomeScene() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    // Acts when the key comes back up (its own keyboard listener).
    void onKeyReleased(eng::KeyCode keyCode, eng::Event* event) override;
    // Play, rate-us and privacy, on release.
    void onButtonClick(eng::Ref* sender, eng::ui::TouchEventType type) override;

    const char* typeName() const override { return "HomeScene"; }

protected:
    HomeScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void addDessertPicture(int tag, const char* picture, float x, float y);
    void addUI();
};
