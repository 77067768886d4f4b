// The cake pop's decorating screen: the dipped cake pop stands in the middle, and the decorating
// bar below it offers candies, sprinkles, fruits and faces. A candy or fruit flies from the bar onto
// the ball and can then be dragged about on it; a sprinkle kind turns the ball into a sprinkle
// shaker; a face replaces the ball's face. Next saves the ball's picture and fades to the final
// screen once the picture is written (and at the earliest 1.1 s later); Reset starts afresh.
#pragma once

#include <string>

#include "scene/make_utils/DecorationBaseLayer.h"

namespace eng {
class Scene;
namespace ui {
class Widget;
}
}  // namespace eng

class AddSprinkle;
class CakePopNode;

class DovrinCakepopDecScene : public DecorationBaseLayer {
public:
    static constexpr const char* kBackground = "res/eat.png";
    static constexpr const char* kPageVoice = "sound/voice over1/decoration page.mp3";
    // The name as the game has always played it ("111" after the extension).
    static constexpr const char* kToppingVoice = "sound/voice over1/topping decorate.mp3111";
    static constexpr const char* kFinishVoice = "sound/voice over1/decoration/finish decorating.mp3";
    static constexpr const char* kShakeSound = "sound/sound1/Shake sprinkles.mp3";

    enum Category { kCandy = 0, kSprinkle = 1, kFruit = 2, kFace = 3 };
    static constexpr int kCakePopZ = 11;
    static constexpr int kFlyingZ = 2147483647;
    static constexpr int kParticleZ = 20;
    static constexpr float kFlySeconds = 0.8f;
    static constexpr float kLeaveDelay = 1.1f;

    // A new scene holding a new DovrinCakepopDecScene.
    static eng::Scene* scene();
    static DovrinCakepopDecScene* create();
    ~DovrinCakepopDecScene() override;
    bool init() override;

    // Opens the category (its bar); closes the sprinkle shaker of an earlier sprinkle category.
    void showScrollView(int index);

    const char* typeName() const override { return "DovrinCakepopDecScene"; }

    // ---- fields (public for the screen's tests) ----
    CakePopNode* _cakePop = nullptr;
    AddSprinkle* _sprinkleDropper = nullptr;

protected:
    DovrinCakepopDecScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    // Candy, fruit and face: the item's picture flies onto the ball, then lands there.
    void flyDecoration(int category, eng::ui::Widget* item);
    void landDecoration(int category, const std::string& path, const eng::Point& target);
    void useSprinkles(int kind);
    void onNext();
    void onReset();
};
