// The cupcake's colour, mixing, cup and piping screen, the first screen of the cupcake line.
//
// Four named steps:
// - "stepChooseColors": a cupboard of twelve colouring bottles; one to three picks, in pick order,
//   fill the cupcake record's colour list (Next closes the cupboard, a third pick closes it at once);
// - "stepMixColor", once per chosen colour: the colouring is poured into a bowl of batter and
//   stirred, the coloured batter is scooped into a piping bag in three spoonfuls, and the bag is
//   closed by a swipe up, a swipe to the right and a rubber band;
// - "stepChooseCup": a cup picked from a bar over the large tray (the last pick counts) goes into
//   the record; Next ends the step;
// - "stepAddMix", once per colour in pick order: the closed bag is dragged over the cup and held
//   down; the batter grows in the cup only while the bag is held, 6 s in all. After the last colour
//   the screen hands over to the baking screen.
#pragma once

#include <string>

#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

class BowlNode;
class ComponentTouchMove;
class MixSpoonNode;
class ScoopSpoon;

class DovrinCupcakeChooseColorScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/dovrin_slushy/bg-2.png";
    static constexpr int kMaxColors = 3;
    // A swipe of the bag longer than this (in points) completes a closing stage.
    static constexpr float kSwipeLength = 80.f;
    // Holding the bag this long (in all) fills the cup with one colour.
    static constexpr float kFillSeconds = 6.f;
    static constexpr const char* kBagTouchName = "touch";

    // A new scene holding a new DovrinCupcakeChooseColorScene.
    static eng::Scene* scene();
    static DovrinCupcakeChooseColorScene* create();
    ~DovrinCupcakeChooseColorScene() override;
    bool init() override;

    const char* typeName() const override { return "DovrinCupcakeChooseColorScene"; }

    // ---- steps ----
    void stepChooseColors();
    void stepMixColor();
    void stepChooseCup();
    void stepAddMix();

    // ---- parts of the steps ----
    // The stirrer flies in over the bowl of the current colour.
    void mix();
    // The bowl moves aside and the piping bag in its holder comes in, then the spoon.
    void pack();
    // The closing stage `_bagStage` of the piping bag.
    void packBag();
    // The tray shows the record's cup.
    void updateCup();
    void startPress();
    void resumePress();
    void pausePress();

    // ---- fields ----
    int _colorIndex = 0;
    int _scoopCount = 1;
    int _bagStage = 1;
    BowlNode* _bowl = nullptr;
    BowlNode* _bagHolder = nullptr;
    BowlNode* _bag = nullptr;
    eng::Sprite* _bagContent = nullptr;
    ComponentTouchMove* _bagTouch = nullptr;
    BowlNode* _fillBag = nullptr;
    eng::Sprite* _fill = nullptr;
    eng::Sprite* _cupPicture = nullptr;
    bool _firstPress = true;
    float _swipeDistance = 0.f;
    // The stir rule's two flags, armed each time a stirrer arrives.
    bool _stirFirstReport = true;
    bool _stirVoiceArmed = true;
    // Next has ended the cup choice: a cup copy landing later changes nothing.
    bool _cupChosen = false;

protected:
    DovrinCupcakeChooseColorScene();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    // The colour being worked on (the record's colour at `_colorIndex`), or 0 past the list's end.
    int currentColor() const;
    int colorCount() const;
    // ---- colour choice ----
    void onBottleTapped(eng::ui::Button* bottle);
    void closeCupboard();
    // ---- mixing ----
    void onColoringBottleArrived(BowlNode* bottle);
    void dropColoring(BowlNode* bottle);
    void armStirrer(MixSpoonNode* stirrer);
    void onStirProgress(MixSpoonNode* stirrer, float percent);
    // ---- the three spoonfuls ----
    void onHolderArrived();
    void startSpoonful(ScoopSpoon* spoon);
    void addSpoonfulToBag();
    void onSpoonBack(ScoopSpoon* spoon);
    // ---- closing the bag ----
    void onBagSwipeMoved(const eng::Point& delta);
    void onBagSwipeEnded();
    void bringRubberBand();
    void onBagClosed();
    void nextColorOrCup();
    // ---- cup choice ----
    void onCupTapped(eng::ui::Widget* item);
    void onCupLanded();
    void cupDone();
    // ---- piping ----
    void onFillBagPlaced(BowlNode* bag);
    void onFillDone();
    void nextColorOrBake();
    eng::Sprite* _cupboard = nullptr;
};
