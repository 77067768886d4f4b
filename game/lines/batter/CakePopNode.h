// The finished cake pop as one node: the recorded stick below the ball coated in the recorded
// chocolate, a face, and the decorations and sprinkles the player puts on the ball. The decorating
// screen decorates it and saves the ball's picture; the final screen builds a fresh one and shows
// that picture in place of the live ball, to be eaten bite by bite.
//
// Children: the stick (z 1, at (0, -160)) and the ball layer (z 6, at the origin), which holds the
// saved picture (z 0), the ball (z 2, the content node, carrying the sprinkle dropper), the face
// (z 3) and the decorations with the clipped sprinkle holder (z 10). Only the ball layer is saved.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/RenderTexture.h"
#include "tools/FoodNode.h"

namespace eng {
class ClippingNode;
class Sprite;
}  // namespace eng

class CakePopNode : public FoodNode {
public:
    static constexpr const char* kStickPattern = "res/cake_pop/step6_sticks/stick%d.png";
    static constexpr const char* kBallPattern = "res/cake_pop/step8/cake_pop/cake_pop%d.png";
    static constexpr const char* kShareName = "shareNameCakePop.png";
    static constexpr const char* kShareKey = "paint_cakepop";
    static constexpr float kStickY = -160.f;
    static constexpr float kMarginX = 80.f;  // around the ball in the saved picture, both sides
    static constexpr float kMarginY = 110.f;

    static CakePopNode* create();
    ~CakePopNode() override;
    bool init() override;

    // A decoration picture on the ball that the player can drag about within the ball.
    void addOther(const std::string& path);
    // Puts the sprinkle dropper on the ball picture, so its sprinkles lie on the ball.
    void addSprinkle(eng::Node* dropper);
    // A sprinkle of `path` at a world point, when that point lies on the ball (or up to 50 above
    // it); it grows in with a random size and turn, clipped to the ball.
    void addSprinkle(const std::string& path, const eng::Point& worldPoint);
    // The one face on the ball, now showing `path`.
    void updateFace(const std::string& path);
    void updateStick(const std::string& path);
    // Renders the ball layer (without the stick) into kShareName in the writable folder, centred
    // with the margins around it; `done` runs once the file is written.
    void saveImage(const eng::RenderTexture::SaveCallback& done);
    // Shows the saved picture in place of the ball (and makes it edible when asked). Without a
    // readable saved picture the live ball stays as it is.
    void showShare(bool eatable);
    // The ball's world rectangle moved up by 137 (the upper part of the ball).
    eng::Rect getCottonRect() const;

    eng::Sprite* getStickSprite() const { return _stickSprite; }
    eng::ClippingNode* getDecorationClipper() const { return _decorationClipper; }
    eng::Node* getBallLayer() const { return _ballLayer; }
    eng::Sprite* getBallSprite() const { return _ballSprite; }
    eng::Sprite* getShareSprite() const { return _shareSprite; }
    eng::Sprite* getFaceSprite() const { return _faceSprite; }

    const char* typeName() const override { return "CakePopNode"; }

protected:
    CakePopNode() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    // The ball picture's local rectangle, centred on the origin.
    eng::Rect ballRect() const;

    eng::Sprite* _stickSprite = nullptr;
    eng::ClippingNode* _decorationClipper = nullptr;
    eng::Node* _ballLayer = nullptr;
    eng::Sprite* _ballSprite = nullptr;
    eng::Sprite* _shareSprite = nullptr;
    eng::Sprite* _faceSprite = nullptr;
};
