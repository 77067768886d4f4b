// The slushy's blending and pouring screen.
//
// The blender jar flies in beside the frozen ice tray; a tilt of the device (or a tap on the tray)
// tips five cubes into the jar. A row of fifteen juice machines (flavours 0 to 14) then comes down
// from the top: a tap brings a machine to the middle and drops it into place, its button starts the
// juice, which rises in the jar for 7 s. The jar comes back standing on the electric base; its
// start button runs the blender for 12 s until the blended mixture fills the jar. Then a row of
// fifteen cups: the tapped cup stands ready on the left, the jar (now a jug of the mixture) is
// dragged over it and tilted, the cup fills in 8 s and the screen fades to the decorating screen.
//
// There is no step table: each phase starts the next from the completion of its last action. The
// flavour (the machine's tag) and the cup (1 to 15) go into the slushy record when they are tapped.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Node;
class Scene;
class Sprite;
}  // namespace eng

class BowlNode;
class ComponentCycleDisplay;
class ComponentTouchMove;
class ComponentTurning;
class ESScrollView;
class IceContainerNode;
class LiquidNode;

class SodaBlendScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/dovrin_slushy/bg-2.png";
    static constexpr const char* kJarPicture = "res/dovrin_slushy/blender/blender1/blender1_down.png";
    static constexpr const char* kJarFrontPicture = "res/dovrin_slushy/blender/blender1/blende1_up.png";
    static constexpr const char* kJarMaskPicture = "res/dovrin_slushy/blender/blender1/blender_mask.png";
    static constexpr const char* kJuicePattern = "res/dovrin_slushy/blender/blender1/blender_%d.png";
    static constexpr const char* kMachinePattern = "res/dovrin_slushy/machine/juice_%d.png";
    static constexpr const char* kBasePicture = "res/dovrin_slushy/blender/blender2.png";
    static constexpr const char* kStartPicture = "res/dovrin_slushy/blender/blender_button1.png";
    static constexpr const char* kStartedPicture = "res/dovrin_slushy/blender/blender_button2.png";
    static constexpr const char* kLidPicture = "res/dovrin_slushy/blender/blender1/blender_lid.png";
    static constexpr const char* kCupIconPattern = "res/dovrin_slushy/cup/cup%d_1.png";
    static constexpr const char* kCupBackPattern = "res/dovrin_slushy/cup/cup%d_2.png";
    static constexpr const char* kCupMixturePattern = "res/dovrin_slushy/cup/cup_mixture/cup_%d.png";
    static constexpr const char* kCupMaskPicture = "res/dovrin_slushy/cup/cup_mixture/shadow.png";
    static constexpr const char* kDropPattern = "particle/pa/%d.png";

    static constexpr const char* kIceVoice = "sound/voice over1/make/38 add some ice cubes.mp3";
    static constexpr const char* kIceFallSound = "sound/sound1/Ice cubes fall.mp3";
    static constexpr const char* kDoorSound = "Open and close door.mp3";
    static constexpr const char* kPouringSound = "Pouring soda.mp3";
    static constexpr const char* kBlenderLoop = "sound/sound1/blender.mp3";
    static constexpr const char* kWaitVoice = "sound/voice over1/wait for seconds.mp3";
    static constexpr const char* kCupVoice = "sound/voice over1/decoration/See all those fancy cups.mp3";
    static constexpr const char* kPourVoice = "sound/voice over1/make/48 slowly pour the liquid mixture into the cup.mp3";
    static constexpr const char* kCupPourSound = "sound/sound1/add water.mp3";
    static constexpr const char* kStarSound = "sound/sound1/all star.mp3";

    static constexpr int kCubeCount = 5;
    static constexpr int kFlavourCount = 15;  // flavours 0 to 14
    static constexpr int kCupCount = 15;      // cups 1 to 15
    static constexpr int kDefaultFlavour = 1;
    static constexpr float kJuiceSeconds = 7.0f;
    static constexpr float kBlendSeconds = 12.0f;
    static constexpr float kCupFillSeconds = 8.0f;
    // A drag that takes the selected machine this far from the middle of the row puts it back.
    static constexpr float kOffCentre = 10.0f;
    static constexpr float kMachineDrop = 90.0f;

    // A new scene holding a new SodaBlendScene.
    static eng::Scene* scene();
    static SodaBlendScene* create();
    ~SodaBlendScene() override;
    bool init() override;

    // ---- phases, each started by the completion of the one before ----
    void showIce();
    void chooseJuice();
    void showAutoBlender();
    void startBlend();
    void pauseBlend();
    void chooseCup();
    void pourJuice();
    // A machine of the row moves into the selected place (down 90), or the selected one back.
    void juiceMachineSelect(eng::ui::Widget* item);
    void juiceMachineUnSelect();

    // ---- the alternatives no screen reaches: the blender choice, the hand crank and the straw ----
    void showBlender();
    void showManualBlender();
    void resumeBlend();
    void chooseStraw();
    void updateStraw();

    // The record's juice colour as a flavour number 0 to 14; a number outside that range is logged
    // and read as the record's default flavour.
    static int chosenFlavour();

    const char* typeName() const override { return "SodaBlendScene"; }

    // ---- fields (public for the screen's tests) ----
    BowlNode* _blender = nullptr;  // the jar; null once it has left with the blended mixture
    BowlNode* _cup = nullptr;
    std::vector<eng::Sprite*> _iceCubes;  // in falling order
    std::vector<eng::Node*> _blenderIcons;
    std::vector<ComponentCycleDisplay*> _crushedDisplays;
    std::vector<eng::Sprite*> _crushedPieces;
    ComponentTurning* _crank = nullptr;
    eng::Sprite* _straw = nullptr;
    bool _blendNotStarted = true;
    bool _machineBusy = false;
    eng::ui::Widget* _selectedMachine = nullptr;
    eng::Sprite* _mixture = nullptr;
    bool _blenderChosen = false;

    IceContainerNode* _tray = nullptr;     // while it is on the screen
    eng::Node* _juiceHolder = nullptr;     // the machines' row and its holder, while shown
    ESScrollView* _juiceList = nullptr;
    ComponentTouchMove* _startTouch = nullptr;
    eng::Node* _cupHolder = nullptr;       // the cups' row and its holder, while shown
    ESScrollView* _cupList = nullptr;
    LiquidNode* _pourJar = nullptr;        // the jug of mixture, until it leaves
    int _pourFlavour = kDefaultFlavour;    // the flavour of the mixture being poured

protected:
    SodaBlendScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void dropIce();
    void onMachineTapped(eng::ui::Widget* item);
    void onJuiceListScrolled(eng::ui::ScrollEvent event);
    void pourIntoBlender(eng::ui::Widget* item);
    void onStartTouched();
    void onBlendDone();
    void onCupTapped(eng::ui::Widget* item);
    void onJarArrived();
    void onCupPour();
    void onStrawTapped(eng::ui::Widget* item);
};
