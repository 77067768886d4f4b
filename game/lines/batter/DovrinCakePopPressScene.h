// The cake pop's pressing, rolling and stick screen, the second screen of the cake-pop line.
//
// Three named steps:
// - "stepPress": the four baked cakes come in one after another on a plate; six taps on a cake
//   press it from crumbs into a ball (press stages 1, 2, 2, 3, 3, 4), the sixth also shows the press
//   cup. After each cake the plate gets the step-finish effect and leaves to the right.
// - "stepRoll": the four balls fly into an open film bag. The player pulls the film up (a swipe up
//   of more than 80 points), folds it over (a swipe right of more than 80), drags the rope onto the
//   bag and then rolls the bag left and right until 20000 points are rolled: the separate balls fade
//   out while one striped ball of the four colours fades in inside the film.
// - "stepChooseStick": the bag opens again, a picker of fifteen sticks; each pick stores the stick
//   number in the cake-pop record and puts that stick on the ball. The Next button, shown after
//   the first pick, leads once to the dipping screen.
//
// Cake i and ball i take element i of the cake-pop record's colour list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class BowlNode;
class ComponentTouchMove;

class DovrinCakePopPressScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/step4_push/cake_pop_bg2.png";
    static constexpr const char* kPlatePicture = "res/cake_pop/step4_push/plate1.png";
    static constexpr const char* kPressCupPicture = "res/cake_pop/step4_push/push4_cup.png";
    // Filled with the press stage (1 to 4) and the colour; stage 4 is the ball.
    static constexpr const char* kCakePattern = "res/cake_pop/step4_push/push%d_%d.png";
    static constexpr const char* kOpenBagPicture = "res/cake_pop/step5_roll/1/membrane1.png";
    // Filled with the wrap stage (2 to 4) twice.
    static constexpr const char* kBagPattern = "res/cake_pop/step5_roll/%d/membrane%d_1.png";
    static constexpr const char* kBagFrontPattern = "res/cake_pop/step5_roll/%d/membrane%d.png";
    static constexpr const char* kBagMaskPicture = "res/cake_pop/step5_roll/5/cakepop_shadow5.png";
    static constexpr const char* kRopePicture = "res/cake_pop/step5_roll/4/rope.png";
    static constexpr const char* kStickPattern = "res/cake_pop/step6_sticks/stick%d.png";
    static constexpr const char* kStickIconPattern = "res/cake_pop/step6_sticks/icon_sticks%d.png";

    static constexpr const char* kPunchSound = "sound/sound1/Punch.mp3";
    static constexpr const char* kBagSound = "sound/sound1/Plastic bag.mp3";
    static constexpr const char* kRollingSound = "sound/sound1/Rolling.mp3";
    static constexpr const char* kSticksVoice =
        "sound/voice over1/decoration/See all those lovely sticks choose your favorite.mp3";

    static constexpr int kCakeCount = 4;
    static constexpr int kFirstPressCount = 3;
    static constexpr int kLastPressCount = 8;
    static constexpr float kWrapSwipeDistance = 80.f;
    static constexpr float kMaxLean = 80.f;
    static constexpr int kFirstStick = 1;
    static constexpr int kLastStick = 15;

    // A new scene holding a new DovrinCakePopPressScene.
    static eng::Scene* scene();
    static DovrinCakePopPressScene* create();
    ~DovrinCakePopPressScene() override;
    bool init() override;

    void stepPress();
    void stepRoll();
    void stepChooseStick();
    // Sets up the wrap stage `_wrapStage` (1 to 5; other values do nothing).
    void packBag();
    // Shows the record's stick on the bag.
    void updateStick();

    // The press counter of the cake on the plate: 3 when a cake comes in, one more per tap.
    // One counter for the process.
    static int32_t pressCounter();

    const char* typeName() const override { return "DovrinCakePopPressScene"; }

    int32_t _pressedCount = 0;
    // Wrap stages 1 and 2: the distance collected by the swipes so far; stage 5: the roll offset,
    // kept between -80 and 80.
    float _dragDistance = 0.f;
    int32_t _wrapStage = 1;
    BowlNode* _bag = nullptr;
    std::vector<eng::Sprite*> _balls;  // the four separate balls in the bag, ball 0 first
    ComponentTouchMove* _bagTouch = nullptr;
    float _rollDistance = 0.f;
    eng::Sprite* _stick = nullptr;
    int32_t _rollTarget = 20000;

    // The cake being pressed and what it stands on (null between cakes).
    eng::Sprite* _plate = nullptr;
    eng::Sprite* _pressCup = nullptr;
    eng::Sprite* _cake = nullptr;
    ComponentTouchMove* _cakeTouch = nullptr;
    int _cakeColor = 1;

protected:
    DovrinCakePopPressScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    // Colour of cake (and ball) i: element i of the record's colour list.
    static int colorOf(int index);
    static std::string cakePicture(int stage, int color);
    void onCakeTapped();
    void afterCakeSquash();
    void plateFinished();
    // The end of a swipe of wrap stage 1 or 2.
    void advanceWrap();
    void bringRope();
    void roll(eng::Touch* touch);
    void addMixedBalls(uint8_t opacity);
    void onStickPicked(eng::ui::Widget* item);
    void onNextPressed();
};
