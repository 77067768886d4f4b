// The cupcake's cream and topping screen. The baked cupcake flies in; the player picks one of
// twelve creams from the bar, a small piping bag of it flies to the cupcake, and the player paints
// the cream on by moving the bag with a finger (anywhere on the screen) until more than
// DovrinCupcakeNode::kCreamDoneShare of the cream picture is covered. Next then shows; another
// cream may still be picked, which hides Next until that cream is painted. After Next two plates
// fly in, one with two marshmallows and one with the arc topping; once all three are dragged onto
// the cupcake it gets the step-finish praise and the screen fades to the decorating screen.
//
// There is no step table: the cream phase (showToppingDec) and the topping phase (showOtherDec,
// started by Next) chain their parts by the completion callbacks of actions and tools. Each cream
// pick goes into the cupcake record at once.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class BowlNode;
class ComponentTouchMove;
class DovrinCupcakeNode;

class DovrinCupcakeDecScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/dovrin_slushy/bg-2.png";
    static constexpr const char* kCreamBags = "res/dovrin_cupcake/8/cream_bag/%d.png";
    static constexpr const char* kCreamPictures = "res/dovrin_cupcake/8/cream_topping/%d.png";
    static constexpr const char* kMarshmallowPlate = "res/dovrin_cupcake/9/plate_m.png";
    static constexpr const char* kMarshmallows = "res/dovrin_cupcake/9/marshmallow%d.png";
    static constexpr const char* kToppingPlate = "res/dovrin_cupcake/9/plate_r.png";
    static constexpr const char* kToppingPicture = "res/dovrin_cupcake/9/dovrin.png";
    static constexpr const char* kDropHintPicture = "res/dovrin_cupcake/9/hint.png";
    static constexpr const char* kFlavoursVoice = "sound/voice over1/Wow So many flavors.mp3";
    static constexpr const char* kSmearLoop = "sound/sound1/Smear cream.mp3";

    static constexpr int kCreamCount = 12;
    static constexpr int kToppingCount = 3;
    static constexpr int kCupcakeZ = 10;
    static constexpr int kPlateZ = 99;
    static constexpr int kCreamBagZ = 999;
    static constexpr int kDropHintZ = 200;  // on the content layer

    // A new scene holding a new DovrinCupcakeDecScene.
    static eng::Scene* scene();
    static DovrinCupcakeDecScene* create();
    ~DovrinCupcakeDecScene() override;
    bool init() override;
    void onExit() override;

    // The cream phase: the bag, the painting touch, the voice and the cream bar.
    void showToppingDec();
    // The topping phase, started by Next: the plates with the marshmallows and the arc topping.
    void showOtherDec();
    // Counts one topping down; true when the last one is on.
    bool isOtherDecOver();

    const char* typeName() const override { return "DovrinCupcakeDecScene"; }

    // ---- fields (public for the screen's tests) ----
    DovrinCupcakeNode* _cupcake = nullptr;
    eng::Sprite* _creamBag = nullptr;
    ComponentTouchMove* _paintTouch = nullptr;
    eng::Sprite* _dropHint = nullptr;
    // Creams picked so far: a completion that began before a later pick shows nothing at its end.
    int _creamPicks = 0;
    // Next has ended the cream phase: a bag landing later changes nothing.
    bool _toppingPhase = false;
    // The two plates (marshmallows, arc topping), registered to leave together until they do.
    eng::Node* _plates[2] = {nullptr, nullptr};

protected:
    DovrinCupcakeDecScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void onCreamPicked(eng::ui::Widget* item);
    void onCreamBagLanded(int cream);
    void paint(eng::Touch* touch);
    void release();
    void creamDone();
    bool bagOnScreen() const;
    // A topping on its plate, dragged onto the cupcake's target point.
    BowlNode* addTopping(eng::Node* plate, const char* picture, const eng::Point& onPlate, int tag,
                         const eng::Point& target);
    void onToppingLanded(BowlNode* topping);
    void finish();
};
