// The slushy's fruit-cutting screen: the player picks a fruit from a bar, cuts it on the chopping
// board by touching and releasing a knife once per cut, and the board tips the pieces into a bowl;
// then the bar comes back for the next fruit. Next (shown while choosing, once a fruit has been
// cut) marks the next stage and goes back to the stage chooser.
//
// A fruit's row of the cut table ("config/FruitCutConfig.csv") gives its number of pieces and the
// points where the knife comes down, one point per cut. A row that cannot be cut as it says (no
// row at all, one piece or none, fewer points than cuts) is cut as far as its points go, with one
// log line; a fruit with nothing to cut goes into the bowl whole.
#pragma once

#include <vector>

#include "core/ESDataManager.h"
#include "scene/baseScene/ESMakeBaseScene.h"

namespace eng {
class Node;
class Scene;
class Sprite;
}  // namespace eng

class BowlNode;

class SodaCutFruitScene : public ESMakeBaseScene {
public:
    static constexpr const char* kBackground = "res/1cut_fruit/make_bg1.png";
    static constexpr const char* kBoardPicture = "res/1cut_fruit/chopping_board.png";
    static constexpr const char* kKnifePicture = "res/1cut_fruit/knife.png";
    static constexpr const char* kFruitIcons = "res/1cut_fruit/icon_fruit/%d.png";
    static constexpr const char* kPiecePattern = "res/1cut_fruit/fruit/%s%d.png";
    static constexpr const char* kBowlPiecePattern = "res/1cut_fruit/fruit_piece/%s0.png";
    static constexpr const char* kBowlPicture = "res/1cut_fruit/bowl1_down.png";
    static constexpr const char* kBowlFrontPicture = "res/1cut_fruit/bowl1_up.png";
    static constexpr const char* kCarefulVoice = "sound/voice over1/make/22 be careful don't cut your fingers.mp3";
    static constexpr const char* kCutSound = "sound/sound1/Cut food.mp3";
    static constexpr const char* kAddSound = "sound/sound1/add.mp3";
    static constexpr const char* kKnifeTouchName = "ComponentTouchMove";

    static constexpr int kFruitCount = 15;
    static constexpr int kBowlPieces = 5;
    static constexpr int kHolderZ = 5;
    static constexpr float kFlySeconds = 0.8f;
    static constexpr float kStrokeSeconds = 0.5f;

    // A new scene holding a new SodaCutFruitScene.
    static eng::Scene* scene();
    static SodaCutFruitScene* create();
    ~SodaCutFruitScene() override;
    bool init() override;

    // The fruit bar (again), with Next once a fruit has been cut.
    void initChooseFruit();
    // Lays out the pieces of the fruit (0 to 14) on the board and brings the knife to the first cut.
    void initCutFruit(int fruitIndex);
    // Sets the knife at the cut point of the current cut and waits for the touch on it.
    void cut(std::vector<eng::Point> points, eng::Node* holder, ESDataManager::_cutFood row);
    void pourInBowl();
    void removeBowl();

    // How many cuts a row allows: one fewer than its pieces, and no more than it has points.
    // Null or short rows give fewer (logged once by the caller).
    static int plannedCuts(const ESDataManager::_cutFood* row);
    // The knife's stroke: shorter for the banana.
    static float strokeDistance(const std::string& fruitName);

    const char* typeName() const override { return "SodaCutFruitScene"; }

    // ---- fields (public for the screen's tests) ----
    int _sliceIndex = 0;
    eng::Sprite* _board = nullptr;
    BowlNode* _bowl = nullptr;
    std::vector<eng::Sprite*> _pieces;
    // The knife of the cut under way (null between cuts).
    eng::Sprite* _knife = nullptr;
    // Cuts the current fruit gets.
    int _cutsPlanned = 0;

protected:
    SodaCutFruitScene() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

private:
    void onFruitPicked(int fruitIndex);
    void onCutFinished(eng::Node* holder, const ESDataManager::_cutFood& row);
    void finishCutting();
    void dropBowlPieces();
};
