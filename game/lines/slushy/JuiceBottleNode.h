// The finished slushy as one node: the cup (a bowl with a clipping mask) with the juice inside the
// mask, an optional cream on the juice, the lid over everything and its back behind the cup, the
// straw behind the juice with its upper part in front of it, and the sprinkles and decorations
// the player adds, which are children of the juice (so they sink and are clipped with it).
//
// Built from the slushy record of the data store (cup, juice colour, straw), which it never
// writes. The decorating screen decorates it, puts the straw in and saves the juice as
// "share_juice.png"; the final screen builds a fresh one, shows that picture as its juice and lets
// the player drink it by holding a finger on the cup: while held the juice sinks by 70 % of the
// cup's height in 10 s (then the finish callback runs and the sipping stops), then the rest in 1 s;
// releasing pauses the sinking.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/RenderTexture.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class BowlNode;

class JuiceBottleNode : public MakeBaseNode {
public:
    static constexpr const char* kCupPattern = "res/dovrin_slushy/cup/cup%d_2.png";
    static constexpr const char* kCupFrontPattern = "res/dovrin_slushy/cup/cup%d_1.png";
    static constexpr const char* kPlainCupPattern = "res/dovrin_slushy/cup/cup%d_0.png";
    static constexpr const char* kCupMask = "res/dovrin_slushy/cup/cup_mixture/shadow.png";
    static constexpr const char* kJuicePattern = "res/dovrin_slushy/cup/cup_mixture/cup_%d.png";
    static constexpr const char* kLidPattern = "res/dovrin_slushy/cup/cup%d_top1.png";
    static constexpr const char* kLidBack = "res/dovrin_slushy/cup/cup1_top2.png";
    static constexpr const char* kStrawPattern = "res/dovrin_slushy/decoration/straw/straw%d.png";
    static constexpr const char* kStrawFrontPattern = "res/dovrin_slushy/decoration/straw_cut/straw%d.png";
    static constexpr const char* kCreamPattern = "res/4decoration/1cream/cream/cream%d.png";
    static constexpr const char* kDrinkArea = "res/dovrin_slushy/cup/cup13_top2.png";
    static constexpr const char* kIcePattern = "res/soda/ice/ice%d.png";
    static constexpr const char* kStrawSound = "sound/sound1/strawin.mp3";
    static constexpr const char* kDrinkSound = "sound/sound1/drink.mp3";
    static constexpr const char* kShareName = "share_juice.png";
    static constexpr const char* kShareKey = "paint_juice";
    static constexpr const char* kJuiceName = "juice";
    static constexpr const char* kStrawName = "straw";
    static constexpr const char* kStrawFrontName = "strawShadow";

    static constexpr int kCupZ = 1;
    static constexpr int kLidZ = 10;
    static constexpr int kLidBackZ = -1;
    static constexpr int kDrinkButtonZ = 1;
    // In the cup.
    static constexpr int kStrawZ = 1;
    static constexpr int kStrawFrontZ = 3;
    // In the juice.
    static constexpr int kCreamZ = 1;
    static constexpr int kDecorationZ = 10;

    static constexpr float kStrawX = 35.f;
    static constexpr float kStrawY = 120.f;
    static constexpr float kStrawDrop = 160.f;
    static constexpr float kStrawScale = 0.85f;
    // The share of the cup's height drunk before the finish callback, and the times of both stages.
    static constexpr float kFirstStage = 0.7f;
    static constexpr float kFirstStageSeconds = 10.f;
    static constexpr float kLastStageSeconds = 1.f;
    // Around the juice in the saved picture: the picture is the cup's width by its height + 100.
    static constexpr float kShareExtraHeight = 100.f;

    static JuiceBottleNode* create();
    ~JuiceBottleNode() override;
    bool init() override;
    // A cup leaving the stage while held stops the sipping, which no release will stop any more.
    void onExit() override;

    // The cup's size (no content node of the base is set; this answers for it).
    eng::Size getContentSize() const override;

    // The cream with that number on the juice (the first one fades in); -1 changes nothing.
    void updateCream(int cream);
    // The lid of that cup (made on the first call, else only its picture swapped); -1 removes it.
    void updateBottleLid(int cup);
    // Shows or hides both lid pictures (only when both exist).
    void showLid(bool show);
    // Makes, changes or (-1) removes the straw; animated, it slides down into the cup.
    void updateStraw(int straw, bool animated);
    // One decoration picture popping onto the juice at a world point, with a random size and turn.
    void addSprinkle(const std::string& path, const eng::Point& worldPosition);
    // A ready-made node (the sprinkle shaker) onto the juice at z 10; it keeps its own position.
    void addSprinkleAnimated(eng::Node* node, const eng::Point& position);
    // Renders the juice with everything on it into kShareName in the writable folder; the
    // callback runs once the file is written.
    void saveJuiceImage(const eng::RenderTexture::SaveCallback& callback);
    // The saved picture as the juice (cached afresh under kShareKey), the cream hidden. Without a
    // readable saved picture the juice stays as built.
    void showDrink();
    // Holding a finger on the cup drinks it (see the top of this file). onStart runs at the first
    // hold after creation or resetDrink, onFinish when 70 % is drunk.
    void enableDrink(std::function<void()> onStart, std::function<void()> onFinish);
    // Full again; the next hold starts the drink from the beginning.
    void resetDrink();

    // Not reached by the screens of this game.
    void updateBottle(int cup);
    void reset();
    void addFood(const std::string& path);
    void addIce();
    eng::Rect getBoundingRect() const;
    void testScreen();
    void testCup();

    BowlNode* getCup() const { return _cup; }
    eng::Sprite* getJuice() const { return _juice; }
    eng::Sprite* getCream() const { return _cream; }
    eng::Sprite* getLid() const { return _lid; }
    eng::Sprite* getLidBack() const { return _lidBack; }
    eng::Sprite* getStraw() const { return _straw; }
    eng::Sprite* getStrawFront() const { return _strawShadow; }
    eng::ui::Button* getDrinkButton() const { return _drinkButton; }
    bool isFirstDrink() const { return _firstDrink; }

    const char* typeName() const override { return "JuiceBottleNode"; }

protected:
    JuiceBottleNode() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void onDrinkTouched(eng::ui::TouchEventType type);
    void drinkBegan();
    void drinkEnded();

    BowlNode* _cup = nullptr;
    eng::Sprite* _lid = nullptr;
    eng::Sprite* _lidBack = nullptr;
    eng::Sprite* _straw = nullptr;
    eng::Sprite* _strawShadow = nullptr;
    eng::Sprite* _juice = nullptr;
    eng::Sprite* _cream = nullptr;
    bool _firstDrink = true;
    bool _isHeld = false;

    eng::ui::Button* _drinkButton = nullptr;
    float _cupHeight = 0.f;
    std::function<void()> _drinkStart;
    std::function<void()> _drinkFinish;
    int _testCup = 0;
};
