/*
 * Turns nodes into edible parts by giving each a ComponentEat, whose bites feed one static counter
 * and whose end runs eatFinishedCall. _eatComponents holds the accepted parts, and both resetEat
 * and the destructor work from that list.
 */
#include "tools/FoodNode.h"

#include "framework/CMAudioUtil.h"
#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "core/SoundConfig.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/Sprite.h"

using namespace eng;

int FoodNode::s_biteCount = 0;

FoodNode::FoodNode() = default;
FoodNode::~FoodNode() {
    // A part may outlive the food (held elsewhere): it must not call back into it.
    for (ComponentEat* eat : _eatComponents) eat->eatFinishCall = nullptr;
}

bool FoodNode::init() { return MakeBaseNode::init(); }

void FoodNode::registEat(Node* node) {
    if (!node) return;
    RefPtr<ComponentEat> eat = ComponentEat::create();
    eat->setEatShape(Sprite::create("ui/eat1.png"));
    eat->setAlphaThreshold(10);
    eat->setEatRate(0.05f);
    eat->setName("eatComp");
    if (!node->addComponent(eat.get())) {
        eng::log("FoodNode: the part already holds a component named \"eatComp\"; it stays whole");
        return;
    }
    // Captures no food, so the destructor only has to empty eatFinishCall.
    eat->eatBeganCall = [](Touch*) { onBite(); };
    eat->eatFinishCall = [this] {
        // Read when a part is finished, so it may be set after registEat. It runs once per eaten
        // part, without saying which.
        if (eatFinishedCall) {
            auto call = eatFinishedCall;
            call();
        }
    };
    eat->start();
    _eatComponents.pushBack(eat.get());
}

void FoodNode::resetEat() {
    for (ComponentEat* eat : _eatComponents) eat->reset();
}

Rect FoodNode::getBoundingRect() const {
    Size size = getContentSize();
    // Content of 200 by 100 on an unscaled, unrotated node at world (300, 400) gives the corner
    // (200, 350).
    Point origin = convertToWorldSpace(Point(-size.width / 2, -size.height / 2));
    return Rect(origin.x, origin.y, size.width, size.height);
}

void FoodNode::onBite() {
    if (!ResetRegistry::has("FoodNode.biteCount")) ResetRegistry::add("FoodNode.biteCount", [] { s_biteCount = 0; });
    // Bites one to four only count; the fifth adds the voice to the biting sound and starts again
    // from 0.
    if (++s_biteCount >= 5) {
        s_biteCount = 0;
        SoundConfig::getInstance()->playRandomEatVoice();
    }
    CMAudioUtil::getInstance()->playEffect("sound/sound1/eat.mp3", false);
}
