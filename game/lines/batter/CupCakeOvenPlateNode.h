// The small tray of the cupcake's baking screen: the tray picture with the chosen cup on it and,
// once shown, the raw batter of the colour piped last. Baking cross-fades that batter into the baked
// cake. The cup and the colour come from the cupcake record of the data store.
#pragma once

#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}  // namespace eng

class BowlNode;

class CupCakeOvenPlateNode : public MakeBaseNode {
public:
    static constexpr const char* kTray = "res/dovrin_cupcake/7/ovenware_s/ovenware_s.png";
    static constexpr const char* kCupPattern = "res/dovrin_cupcake/7/ovenware_s/%d_0.png";
    static constexpr const char* kRawPattern = "res/dovrin_cupcake/7/ovenware_mix/%d.png";
    static constexpr const char* kBakedPattern = "res/dovrin_cupcake/7/ovenware_cake/%d.png";
    static constexpr const char* kPanBatterPattern = "res/cake_pop/step3_oven/oven_mixture/mixture%d.png";
    static constexpr const char* kMixtureName = "mix";
    static constexpr const char* kFadeName = "cFade";
    static constexpr int kCupZ = 1;
    static constexpr int kMixtureZ = 3;
    static constexpr int kBakedZ = 4;

    static CupCakeOvenPlateNode* create();
    ~CupCakeOvenPlateNode() override;
    bool init() override;

    // The raw batter of the last colour on the tray, fully opaque. Without a colour in the record
    // there is nothing to show: one log line, and baking then has nothing to do.
    void showAllMixture();
    // Cross-fades the raw batter into the baked cake over the whole seconds of `seconds`.
    void bakeMixture(float seconds);
    // Batter of the cake-pop pan in the tray's mask, growing from nothing over 3 s (unused by the
    // screens; needs a mask on the tray).
    void showMixtureInPlate(int index, int colour);
    // The baked cake of the last colour as a further, transparent content of the tray (unused).
    void showAllMixtureBaked();

    BowlNode* getTray() const { return _tray; }
    // The batter picture (null until showAllMixture).
    eng::Sprite* getMixture() const { return _mixture; }

protected:
    CupCakeOvenPlateNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // The colour piped last, or 0 (logged) when the record has none.
    static int lastColour();

    BowlNode* _tray = nullptr;
    eng::Sprite* _mixture = nullptr;
};
