// The cake pop's dipping screen: the player picks one of six chocolates, taps the chocolate bar
// four times so that its pieces drop into the melting pot, stirs the pot until the chocolate is
// smooth, then drags the striped cake pop (upside down on its stick) downwards to dip it into a
// bowl of melted chocolate. The coated pop turns upright, gets the step-finish praise, and the
// screen fades to the decorating screen.
//
// There is no step table: each phase starts the next one when its last action completes
// (showPot -> showChocolate -> showMix -> showDip). The chosen chocolate goes into the cake-pop
// record at once; the dip reads the record's cup colours and stick for the undipped pop.
#pragma once

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class BowlNode;
class ButterNode;
class ComponentTouchMove;
class MixSpoonNode;

class DovrinCakePopDipScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/cake_pop_bg1.png";
    static constexpr const char* kPotBasePicture = "res/cake_pop/step7_chocolate/pot2.png";
    static constexpr const char* kPotPicture = "res/cake_pop/step7_chocolate/pot.png";
    static constexpr const char* kPotMaskPicture = "res/cake_pop/step7_chocolate/bowl_shadow.png";
    static constexpr const char* kChocolateIcons = "res/cake_pop/step7_chocolate/chunk/chocolate%d_chunk1.png";
    static constexpr const char* kStirrerPicture = "res/cake_pop/step7_chocolate/blender3.png";
    static constexpr const char* kDipBowlPicture = "res/cake_pop/step8/make_bowl1.png";
    static constexpr const char* kDipBowlFrontPicture = "res/cake_pop/step8/make_bowl2.png";
    static constexpr const char* kUndippedPicture = "res/cake_pop/step8/cake_pop/cake_pop1.png";

    static constexpr const char* kTapSound = "sound/sound1/butter_add.mp3";
    static constexpr const char* kDipSound = "sound/sound1/strawin.mp3";

    static constexpr int kChocolateCount = 6;
    static constexpr int kBarTaps = 4;
    static constexpr int kStirrerTag = 10;
    // The downward drag (in whole points, summed over drags) the dip needs: strictly more than this.
    static constexpr int kDipDragThreshold = 30;

    // A new scene holding a new DovrinCakePopDipScene.
    static eng::Scene* scene();
    static DovrinCakePopDipScene* create();
    ~DovrinCakePopDipScene() override;
    bool init() override;

    // The four phases, each started by the completion of the one before.
    void showPot();
    void showChocolate();
    void showMix();
    void showDip();

    // The process-wide downward-drag sum of the dip (0 when the dip becomes possible).
    static int downwardDragSum();
    // What one move of the dip drag makes of the sum: only downward moves count, and the new sum
    // is truncated towards zero to whole points.
    static int addDownwardMove(int sum, float dy);

    const char* typeName() const override { return "DovrinCakePopDipScene"; }

    // ---- fields (public for the screen's tests) ----
    int _barTaps = 0;
    eng::Sprite* _potBaseSprite = nullptr;
    BowlNode* _bowl = nullptr;  // the melting pot, later the dip bowl
    eng::Sprite* _lightSprite = nullptr;
    ButterNode* _chocolateBar = nullptr;
    MixSpoonNode* _stirrer = nullptr;
    BowlNode* _cakePop = nullptr;
    ComponentTouchMove* _dipTouch = nullptr;

protected:
    DovrinCakePopDipScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void onChocolatePicked(int chocolate);
    void onBarTapped();
    void armStirrer();
    void onStirProgress(float percent);
    void onStirDone();
    void showCakePop();
    void armDip();
    void dip();
};
