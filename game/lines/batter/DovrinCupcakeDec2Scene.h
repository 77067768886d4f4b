// The cupcake's decorating screen: the complete cupcake (cream from the record, arc topping, both
// marshmallows) stands enlarged on the table; the bar offers candies, sprinkles and fruits. A candy
// or fruit flies from the bar onto the cream, where it can be dragged about; a sprinkle kind turns
// the cream into a sprinkle shaker. Next saves the cake layer as "share_dovrincupcake.png" and
// goes on to the final screen once 1.1 s have passed and the picture is written; Reset starts the
// screen afresh. The topping voice plays at most once, for the first candy or fruit opened after
// the first 4 s.
#pragma once

#include "scene/make_utils/DecorationBaseLayer.h"

namespace eng {
class Scene;
}

class AddSprinkle;
class DovrinCupcakeNode;

class DovrinCupcakeDec2Scene : public DecorationBaseLayer {
public:
    static constexpr const char* kBackground = "res/eat.png";
    static constexpr const char* kPageVoice = "sound/voice over1/Now let's make the dovrin decorations.mp3";
    // The name as the voice is shipped, extension and all.
    static constexpr const char* kToppingVoice = "sound/voice over1/topping decorate.mp3111";
    static constexpr const char* kFinishVoice = "sound/voice over1/decoration/finish decorating.mp3";
    static constexpr const char* kSprinkleSound = "sound/sound1/Shake sprinkles.mp3";

    static constexpr int kCandy = 0;
    static constexpr int kSprinkle = 1;
    static constexpr int kFruit = 2;
    static constexpr int kCupcakeZ = 11;
    static constexpr int kFlyingZ = 2147483647;
    static constexpr float kCupcakeScale = 1.2f;
    static constexpr float kVoiceArmSeconds = 4.f;
    static constexpr float kFlightSeconds = 0.8f;
    static constexpr float kLeaveSeconds = 1.1f;

    // A new scene holding a new DovrinCupcakeDec2Scene.
    static eng::Scene* scene();
    static DovrinCupcakeDec2Scene* create();
    ~DovrinCupcakeDec2Scene() override;
    bool init() override;

    // Opens the category: its bar, and what a tap on one of its items does.
    void showScrollView(int index);

    DovrinCupcakeNode* getCupcake() const { return _cupcake; }
    AddSprinkle* getSprinkleDropper() const { return _sprinkleDropper; }
    bool isVoiceArmed() const { return _voiceArmed; }

    const char* typeName() const override { return "DovrinCupcakeDec2Scene"; }

protected:
    DovrinCupcakeDec2Scene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // A candy or fruit flies from the tapped item onto the cream, then stays there, draggable.
    void flyOnto(int category, eng::ui::Widget* item);
    // The dropper of the open sprinkle category (made on the first sprinkle tap), set to the kind.
    void sprinkle(eng::ui::Widget* item);
    void onNext();
    void onReset();

    DovrinCupcakeNode* _cupcake = nullptr;
    bool _voiceArmed = false;
    AddSprinkle* _sprinkleDropper = nullptr;
};
