// The base of a finished dessert that is eaten on a final screen: any part becomes edible with one
// call, every bite plays the biting sound and every fifth bite of the process an eating voice, and
// every part can be made whole again.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "tools/MakeBaseNode.h"

class ComponentEat;

class FoodNode : public MakeBaseNode {
public:
    FoodNode();
    ~FoodNode() override;
    bool init() override;

    // Makes the node (a picture or a whole subtree of the dessert) edible.
    void registEat(eng::Node* node);
    // Every registered part whole again and edible anew.
    void resetEat();
    // The content's world rectangle, taking the content as centred on this node's origin.
    eng::Rect getBoundingRect() const;

    const eng::RefVector<ComponentEat>& getEatComponents() const { return _eatComponents; }
    // Bites since the last eat voice, shared by every food of the process.
    static int getBiteCount() { return s_biteCount; }

    // Run each time a registered part has been eaten up.
    std::function<void()> eatFinishedCall;

protected:
    static void onBite();

    eng::RefVector<ComponentEat> _eatComponents;
    static int s_biteCount;
};
