// A soda served in a cup, made in three named steps of the step machine:
// - "stepChooseCup": a carousel of fifteen cups; the tapped cup glides to the middle.
// - "stepChooseFlavor": a carousel of juice machines drops in; a tapped machine comes forward and
//   its button fills the cup with soda (the carousel then leaves).
// - "stepAddIce": a dialog offers ice; yes brings a bar of four ice shapes, the chosen shape comes in
//   a bowl that the player drags over the cup and tips, and the cubes fall into the cup. The cup
//   then takes its bow and Next shows, which leads nowhere: the soda is done.
//
// No screen of the game leads here. The cup, flavour and ice shape go into the slushy record.
#pragma once

#include <vector>

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Node;
class Scene;
class Sprite;
class Touch;
namespace ui {
class Widget;
}
}  // namespace eng

class BowlNode;
class ComponentCycleScroll;
class ComponentTouchMove;

class SodaMakeScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/soda/soda_bg.png";
    static constexpr const char* kCupBackPicture = "res/soda/cup/cup1_2.png";
    static constexpr const char* kCupFrontPattern = "res/soda/cup/cup%d_1.png";
    static constexpr const char* kCupMaskPicture = "res/soda/cup_soda/cup_soda_shadow.png";
    static constexpr const char* kSodaPattern = "res/soda/cup_soda/cup_soda%d.png";
    static constexpr const char* kIcePattern = "res/soda/ice/ice%d.png";
    static constexpr const char* kIceBowlPicture = "res/soda/ice/ice_bowl2.png";
    static constexpr const char* kIceBowlFrontPicture = "res/soda/ice/ice_bow1.png";
    static constexpr const char* kIceBarPicture = "ui/dec/bg.png";
    static constexpr const char* kIceDialogPicture = "ui/popup/tips_ice.png";
    static constexpr const char* kFlavorVoice = "sound/voice over1/Soda/choose flavor.mp3";
    static constexpr const char* kIceVoice = "sound/voice over1/make/38 add some ice cubes.mp3";
    static constexpr const char* kDoorSound = "Open and close door.mp3";
    static constexpr const char* kPourSound = "Pouring soda.mp3";
    static constexpr const char* kIceFallSound = "sound/sound1/Ice cubes fall.mp3";
    static constexpr const char* kIceParticle = "particle/cornParticle.plist";
    static constexpr const char* kSodaName = "inCup";
    static constexpr const char* kIceInCupName = "iceInCup";

    static constexpr int kCupCount = 15;
    static constexpr int kMachineCount = 9;
    static constexpr int kIceTypeCount = 4;
    static constexpr int kCubeCount = 6;
    static constexpr int kCupHolderTag = 7;
    static constexpr int kCupZ = 10;
    static constexpr int kCupFrontZ = 100;
    static constexpr float kSodaRiseSeconds = 5.0f;
    static constexpr float kPourTilt = -45.f;

    // A new scene holding a new SodaMakeScene (for the developer's and the tests' use only).
    static eng::Scene* scene();
    static SodaMakeScene* create();
    ~SodaMakeScene() override;
    bool init() override;

    void stepChooseCup();
    void stepChooseFlavor();
    void stepAddIce();
    // The ice choice (the dialog's yes).
    void addIce();
    void juiceMachineSelect(eng::ui::Widget* item);
    void juiceMachineUnSelect();

    // Where cube i lands in the cup's mask.
    static eng::Point iceLandingPlace(int index);

    const char* typeName() const override { return "SodaMakeScene"; }

    // ---- fields (public for the screen's tests) ----
    BowlNode* _cup = nullptr;
    eng::ui::Widget* _selectedMachineItem = nullptr;
    bool _isMachineBusy = false;
    std::vector<eng::Sprite*> _iceCubes;
    eng::Sprite* _cupFront = nullptr;
    // The carousel of the step under way and the node that holds it (null between carousels).
    ComponentCycleScroll* _carousel = nullptr;
    eng::Node* _carouselHolder = nullptr;
    eng::Sprite* _iceBar = nullptr;
    std::vector<ComponentTouchMove*> _iceTypeTouches;  // owned by the ice types on the bar
    BowlNode* _iceBowl = nullptr;
    // True from the first fill on: the soda is poured once.
    bool _isFilled = false;

protected:
    // Registers the three steps in their order.
    SodaMakeScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void onCupTapped(eng::ui::Widget* item, eng::Touch* touch);
    void onMachineTapped(eng::ui::Widget* item);
    void onCarouselScrolled();
    void fillCup();
    void onIceTapped(int shape);
    void onIceBowlArrived();
    void onIceBowlTipped();
    void finishIce();
    void switchIceTypes(bool on);
};
