// The cake pop's colouring and baking screen, the first screen of the cake-pop line.
//
// Eight named steps:
// - "stepPourInCup": the bowl of batter flies in; dragged onto the first cup's pour point it tilts
//   and pours into the four cups in turn (3.8 s a cup, no further input), then leaves.
// - "stepChooseColor", four times, cup 0 to 3: the cup comes to the middle under a picker of twelve
//   colours. The tapped colour is stored as the cup's element of the cake-pop record's colour list;
//   its bottle flies in, is dragged over the cup and tilted (or touched), two drops fall in, and the
//   player stirs the cup with a spoon until the stirring passes 99 percent. The cup gets the
//   step-finish effect and leaves to the right.
// - "stepPourInMould": the four-well pan comes in; each cup in turn is dragged onto its pour point
//   and pours into its own well.
// - "stepBake": the oven comes in, the pan slides into it, the player sets both dials, and the pan
//   bakes for 16.4 s while each well cross-fades to baked batter.
// - "stepFinish": on to the pressing screen.
//
// The colour list is the only thing the screen writes to the data store.
#pragma once

#include "lines/batter/StirRule.h"

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

class BowlNode;
class CakepopOvenPlateNode;
class MixSpoonNode;
class OvenNode;

class DovrinCakePopMakeScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/cake_pop/cake_pop_bg1.png";

    static constexpr const char* kBatterBowlPicture = "res/cake_pop/step1_make/bowl.png";
    static constexpr const char* kBatterBowlFront = "res/cake_pop/step1_make/bowl1_1.png";
    static constexpr const char* kBatterBowlMask = "res/cake_pop/step1_make/bowl_shadow.png";
    static constexpr const char* kBowlBatterPicture = "res/cake_pop/step1_make/mixture7.png";
    static constexpr const char* kPourStreamPattern = "res/cake_pop/step2_coloring/mixture%d.png";

    // Filled with the cup number (1 to 4); the front's name has a space before the 2.
    static constexpr const char* kCupPattern = "res/cake_pop/step2_coloring/cup%d_1.png";
    static constexpr const char* kCupFrontPattern = "res/cake_pop/step2_coloring/cup%d 2.png";
    static constexpr const char* kCupMask = "res/cake_pop/step2_coloring/cup_shadow.png";
    static constexpr const char* kCupBatterPicture = "res/cake_pop/step2_coloring/cup_mixture.png";

    // Filled with the colour (1 to 12).
    static constexpr const char* kColorIconPattern =
        "res/cake_pop/step2_coloring/coloring_bottle/icon_coloring_bottle%d.png";
    static constexpr const char* kColorBottlePattern =
        "res/cake_pop/step2_coloring/coloring_bottle/coloring_bottle%d.png";
    static constexpr const char* kColorLayerPattern = "res/cake_pop/step2_coloring/bowl_coloring/bowl_coloring%d.png";
    static constexpr const char* kColorDropPattern = "res/cake_pop/step2_coloring/coloring/coloring%d.png";
    static constexpr const char* kCupMixPattern = "res/cake_pop/step2_coloring/color_mixture/mixture%d_1.png";
    static constexpr const char* kStirrerPicture = "res/cake_pop/step2_coloring/b.png";
    static constexpr const char* kCupPourStreamPattern = "res/cake_pop/step3_oven/mixture/mixture%d_1.png";

    static constexpr const char* kPourCupsVoice = "sound/voice over1/Slowly pour the cake mixture.mp3";
    static constexpr const char* kColorVoice = "sound/voice over1/Then choose your favorite colors.mp3";
    static constexpr const char* kKeepStirringVoice = StirRule::kKeepStirringVoice;
    static constexpr const char* kPourMouldVoice = "sound/voice over1/Slowly pour the mixture into the cup.mp3";
    static constexpr const char* kBakeVoice = "sound/voice over1/Now bake your food about 30 minutes.mp3";
    static constexpr const char* kPourSound = "sound/sound1/Pouring sauce.mp3";
    static constexpr const char* kDropSound = "sound/sound1/Water drop.mp3";
    static constexpr const char* kOvenLoop = "sound/sound1/oven1.mp3";
    static constexpr const char* kDingSound = "sound/sound1/microwaveding_1.mp3";

    static constexpr int kCupCount = 4;
    static constexpr int kStirLength = 30000;
    static constexpr float kBakeSeconds = 16.4f;

    // A new scene holding a new DovrinCakePopMakeScene.
    static eng::Scene* scene();
    static DovrinCakePopMakeScene* create();
    ~DovrinCakePopMakeScene() override;
    bool init() override;

    // ---- steps (through the step machine) ----
    void stepPourInCup();
    void stepChooseColor();
    void stepPourInMould();
    void stepBake();
    void stepFinish();

    // ---- parts of the steps ----
    // The pour stream on the bowl, then the first cup.
    void startPour();
    // The bowl to the next cup, or out of the screen after the fourth.
    void getNextPos();
    // The batter rises in the cup.
    void fillInCup(int index);
    // The colour's bottle comes in for the current cup.
    void colorChoosed(int color);
    // The stirrer comes in for the current cup.
    void showMixCup(int color);
    // The current cup comes in and is dragged onto its well.
    void pourIntoMould();
    // After the dials: 16.4 s of baking.
    void bake();

    // The home position of cup i and the point onto which it pours into its well.
    static eng::Point cupHome(int cup);
    static eng::Point mouldPourPoint(int cup);
    // The cup's batter content name ("incup0" to "incup3").
    static std::string cupBatterName(int cup);

    const char* typeName() const override { return "DovrinCakePopMakeScene"; }

    // ---- fields (public for the tests) ----
    eng::RefVector<BowlNode> _cups;
    BowlNode* _batterBowl = nullptr;
    eng::Sprite* _bowlBatter = nullptr;
    eng::Sprite* _pourStream = nullptr;
    CakepopOvenPlateNode* _plate = nullptr;
    OvenNode* _oven = nullptr;
    uint32_t _pourSoundId = 0;
    int32_t _cupIndex = 0;
    bool _firstColorStep = true;
    // The cup being filled in the first step; -1 outside it.
    int32_t _pourIndex = -1;
    uint32_t _ovenSoundId = 0;
    // The stirrer of the cup being stirred (a child of the cup), null outside the stirring.
    MixSpoonNode* _stirrer = nullptr;
    // One pair for the process, shared by the four cups; both set whenever a stirrer is armed.
    static StirRule::Flags s_stirFlags;

protected:
    DovrinCakePopMakeScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void onColorTapped(eng::ui::Widget* item);
    void pourColorDrops(BowlNode* bottle, int color);
    void armStirrer(BowlNode* cup, MixSpoonNode* stirrer, int color);
    void onMixProgress(BowlNode* cup, MixSpoonNode* stirrer, float percent);
    void cupColored(BowlNode* cup, MixSpoonNode* stirrer);
    void ovenArrived();
    // The cup's drag-to-target back point, so a failed drop returns it to a point on the screen.
    static void setDragBackPoint(BowlNode* cup, const eng::Point& point);
};
