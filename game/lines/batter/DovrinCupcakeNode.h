// The finished cupcake as one node: plate, cup back, the cake layer (cake stripes and top in the
// batter colours, cream, toppings, decorations and sprinkles), cup front. Built from the cupcake
// record of the data store, which it never writes. The cream screen paints the cream on and drops
// the toppings, the decorating screen shows it complete and saves the cake layer as a picture, the
// final screen shows that picture in place of the cake and makes it edible.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/FoodNode.h"

namespace eng {
class Sprite;
}  // namespace eng

class ComponentScribblePercent;
class ScribbleNode;

class DovrinCupcakeNode : public FoodNode {
public:
    static constexpr const char* kSharePicture = "share_dovrincupcake.png";
    static constexpr const char* kShareKey = "paint_dovrinCupcake";
    static constexpr int kShareWidth = 314;
    static constexpr int kShareHeight = 321;
    // A release above this painted share finishes the cream.
    static constexpr float kCreamDoneShare = 0.85f;

    static constexpr int kPlateZ = -1;
    static constexpr int kCupBackZ = 1;
    static constexpr int kCakeLayerZ = 19;
    static constexpr int kCupFrontZ = 20;
    // In the cake layer.
    static constexpr int kStripeZ = 2;
    static constexpr int kShareZ = 10;
    static constexpr int kCakeTopZ = 21;
    static constexpr int kCreamZ = 22;
    static constexpr int kDovRinZ = 30;
    static constexpr int kMarshmallowZ = 31;
    static constexpr int kCanvasZ = 999;
    // In the cream picture.
    static constexpr int kDecorationZ = 20;

    static DovrinCupcakeNode* create();
    ~DovrinCupcakeNode() override;
    bool init() override;

    // Starts painting the chosen cream anew, over a faint guide of the whole cream.
    void scribbleTopping();
    // Paints the cream brush at a world point (nothing while no painting runs).
    void scribble(const eng::Point& worldPoint);
    // At a release: once more than kCreamDoneShare is painted, the cream shows whole and done runs.
    void checkScribble(std::function<void()> done);
    // The chosen cream, whole and opaque.
    void updateTopping();
    void addMarshmallow(int number);
    void addDovRin();
    // Cream, arc topping and both marshmallows.
    void showDec();
    // A draggable decoration on the cream.
    void addOther(const std::string& path);
    // The sprinkle dropper, a child of the cream picture.
    void addSprinkle(eng::Node* sprinkle);
    // Saves the cake layer as kSharePicture; done (when set) runs once the file is written.
    void saveImage(std::function<void()> done = nullptr);
    // The saved picture in place of the cake when it exists and decodes; edible when eatable.
    // False when there is no usable picture: the live cake then stays as it is.
    bool showShare(bool eatable);

    eng::Node* getCakeLayer() const { return _cakeLayer; }
    eng::Sprite* getCreamSprite() const { return _creamSprite; }
    eng::Sprite* getShareSprite() const { return _shareSprite; }
    ScribbleNode* getScribbleNode() const { return _scribbleNode; }
    ComponentScribblePercent* getScribblePercent() const { return _scribblePercent; }
    const std::vector<eng::Sprite*>& getCakeParts() const { return _cakeParts; }

    const char* typeName() const override { return "DovrinCupcakeNode"; }

protected:
    DovrinCupcakeNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    std::string creamPicture() const;

    ScribbleNode* _scribbleNode = nullptr;
    ComponentScribblePercent* _scribblePercent = nullptr;
    eng::Sprite* _creamSprite = nullptr;
    std::vector<eng::Sprite*> _cakeParts;
    eng::Sprite* _shareSprite = nullptr;
    eng::Node* _cakeLayer = nullptr;
};
