// The cake pop's four-well baking pan: a pan picture whose clipping mask holds the batter of each
// well. Well w takes the colour of cup w (element w of the cake-pop record's colour list). The
// batter grows into a well while a cup pours, all four wells can be redrawn raw (or baked) from the
// record at once, and the shown wells cross-fade from raw to baked batter while the pan bakes.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
}  // namespace eng

class BowlNode;

class CakepopOvenPlateNode : public MakeBaseNode {
public:
    static constexpr const char* kPanPicture = "res/cake_pop/step3_oven/pan.png";
    static constexpr const char* kPanMask = "res/cake_pop/step3_oven/shadow1.png";
    // Filled with the colour (1 to 12).
    static constexpr const char* kRawPattern = "res/cake_pop/step3_oven/oven_mixture/mixture%d.png";
    static constexpr const char* kBakedPattern = "res/cake_pop/step3_oven/oven_mixture/oven_mixture%d.png";
    static constexpr const char* kFadeName = "cFade";
    static constexpr int kWellCount = 4;
    static constexpr float kFullScaleY = 0.75f;

    static CakepopOvenPlateNode* create();
    CakepopOvenPlateNode();
    ~CakepopOvenPlateNode() override;
    bool init() override;

    // Raw batter of the colour grows in the well (0 to 3) over 3.0 s, as the mask's "mix<well>".
    void showMixtureInPlate(int well, int color);
    // Replaces the shown batter by the raw batter of the record's four colours, at full size, each
    // sprite tagged with its well.
    void showAllMixture();
    // The same with the baked pictures.
    void showAllMixtureBaked();
    // Every shown well cross-fades from raw to baked over the seconds (whole seconds only); the
    // wells must have been drawn by showAllMixture.
    void bakeMixture(float seconds);

    BowlNode* getPan() const { return _pan; }
    const std::vector<eng::Point>& getWellPositions() const { return _wellPositions; }
    // The batter sprites now shown, in the order they were added.
    const std::vector<eng::Sprite*>& getMixtures() const { return _mixtures; }

    // The well's name in the pan's mask ("mix0" to "mix3").
    static std::string wellName(int well);

    const char* typeName() const override { return "CakepopOvenPlateNode"; }

protected:
    // The record's colour for the well; colour 1 (logged) when the record has none there.
    static int recordColor(int well);
    void showAllFrom(const char* pattern);
    // A sprite of the pattern's picture for the colour, added to the mask as the well's batter.
    eng::Sprite* addWellSprite(int well, const std::string& picture);

    BowlNode* _pan = nullptr;
    std::vector<eng::Point> _wellPositions{eng::Point(-137, 44), eng::Point(138, 45), eng::Point(-141, -56),
                                           eng::Point(145, -54)};
    // Not retained: the mask holds them.
    std::vector<eng::Sprite*> _mixtures;
};
