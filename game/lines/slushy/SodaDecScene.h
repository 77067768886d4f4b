// The slushy's decorating screen. The cup flies to the middle without its lid; the player shakes
// sprinkles onto the juice or pops candies and fruit pieces onto it by tapping, in three
// categories, then picks a straw, which flies into the cup. Finishing saves the decorated juice as
// "share_juice.png" and moves on to the final screen once the picture is written and 1.1 s have
// passed. The reset button deletes the picture, clears the straw and starts the screen over.
//
// The screen starts every visit without a straw (the slushy record's straw is cleared on entry).
#pragma once

#include "scene/make_utils/DecorationBaseLayer.h"

namespace eng {
class Scene;
namespace ui {
class Widget;
enum class ScrollEvent;
}  // namespace ui
}  // namespace eng

class AddSprinkle;
class ComponentTouchMove;
class ESScrollView;
class JuiceBottleNode;

class SodaDecScene : public DecorationBaseLayer {
public:
    static constexpr const char* kBackground = "res/eat.png";
    static constexpr const char* kEntryVoice =
        "sound/voice over1/make/50 wow so many flavors which one do you want to try.mp3";
    static constexpr const char* kSprinkleVoice = "sound/voice over1/decoration/decorate_sprinkle.mp3";
    static constexpr const char* kCandyVoice = "sound/voice over1/decoration/decorate_candy.mp3";
    static constexpr const char* kFruitVoice = "sound/voice over1/decoration/decorate_fruits.mp3";
    static constexpr const char* kStrawVoice = "sound/voice over1/decoration/decorate_straw.mp3";
    static constexpr const char* kFinishVoice = "sound/voice over1/decoration/finish decorating.mp3";
    static constexpr const char* kShakeSound = "sound/sound1/Shake sprinkles.mp3";
    static constexpr const char* kCreamMachinePattern = "res/4decoration/1cream/cream_machine/cream%d.png";
    static constexpr int kCupZ = 10;
    static constexpr int kCreamListZ = 11;
    static constexpr float kSaveDelaySeconds = 1.1f;

    static eng::Scene* scene();
    static SodaDecScene* create();
    // The same as scene() and create(); the number is kept and changes nothing.
    static eng::Scene* createSceneWithStepIndex(int stepIndex);
    static SodaDecScene* createWithStepIndex(int stepIndex);

    ~SodaDecScene() override;
    void onEnter() override;
    bool init() override;

    // The decorating phase: cup in the middle, category buttons, the sprinkle bar first.
    void showOtherDec();
    // Opens the category of that index (0 sprinkles, 1 candies, 2 fruit).
    void showScrollView(int index);
    // The straw phase.
    void chooseStraw();

    // A cream chooser that no screen of this game opens: a list of 20 cream machines near the top;
    // the tapped machine drops into place, its button puts that cream on the juice, then the list
    // leaves and decorating starts again.
    void chooseCream();
    void juiceMachineSelect(eng::ui::Widget* item);
    void juiceMachineUnSelect();
    // The base's switch, and all touches ignored while it is off.
    void setTypeEnable(bool enable);

    const char* typeName() const override { return "SodaDecScene"; }

    // ---- fields (public to the tests) ----
    JuiceBottleNode* _cup = nullptr;
    ComponentTouchMove* _tapComponent = nullptr;
    bool _showTapHint = true;
    eng::ui::Widget* _selectedCreamMachine = nullptr;
    bool _isMachineBusy = false;
    AddSprinkle* _shaker = nullptr;
    int _stepIndex = 0;
    // The cream chooser's list and its holder while it is up.
    eng::Node* _creamHolder = nullptr;
    ESScrollView* _creamList = nullptr;

protected:
    SodaDecScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // The shaker switched off and the tap component removed (what is placed stays).
    void dropTools();
    void showTapHint();
    void onSprinkleItem(eng::ui::Widget* item);
    void onPlaceItem(int index, eng::ui::Widget* item);
    void onStrawStep();
    void onStrawItem(eng::ui::Widget* item);
    void finish();
    void onCreamMachineTapped(eng::ui::Widget* item);
    void onCreamPoured(eng::ui::Widget* item);
    void onCreamListScrolled(eng::ui::ScrollEvent event);
};
