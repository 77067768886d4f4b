/*
 * Holds no state of its own: each function works on the node it is handed and leaves the rest to
 * components and actions attached there. A tap on the door goes from the touch component to a
 * turning action and from that to the caller's callback; a cube is a new child whose fade leads to
 * its callback. With a null node nothing happens, and the callback does not run either.
 */
#include "tools/IceMachineParts.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace IceMachineParts {

namespace {
const char* const kCubePicture = "res/snow_cone/3-6/ice.png";
const char* const kDoorTouchName = "ComponentTouchMove";
constexpr float kDoorSwingSeconds = 1.0f;
constexpr float kCubeFadeSeconds = 0.3f;
constexpr int kCubeZOrder = 2;
}  // namespace

void swingDoorOnTap(Node* door, float degrees, std::function<void()> done) {
    if (!door) return;
    const Size size = door->getContentSize();
    TipsUIController::getInstance()->showClickTip(door, Point(size.width / 2, size.height / 2));

    // The earlier wait is dropped by name first, so that only the newest callback listens on this
    // door.
    door->removeComponent(kDoorTouchName);
    RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
    touch->setIsCanMove(false);
    door->addComponent(touch.get());
    ComponentTouchMove* detector = touch.get();
    detector->touchTapCall = [door, detector, degrees, done = std::move(done)](Touch*) {
        // Disabled before the swing starts, since a second tap would add another relative turn to
        // the running one.
        detector->setEnabled(false);
        TipsUIController::getInstance()->removeClickTip();
        // The action holds a reference, so the pointer stays valid after done(), even when done()
        // armed the same door again and thereby dropped this component.
        RefPtr<ComponentTouchMove> keep(detector);
        door->runAction(Sequence::create(RotateBy::create(kDoorSwingSeconds, degrees), Call::create([door, keep, done] {
                                             if (done) done();
                                             door->removeComponent(keep.get());
                                         })));
    };
}

void dropIceCube(Node* machine, float xFrom, float xTo, float yFrom, float yTo, std::function<void()> done) {
    if (!machine) return;
    const float x = static_cast<float>(Random::uniformReal(xFrom, xTo));
    // Equal bounds give a fixed height without a random draw: 200 and 200 put the cube at y = 200.
    const float y = yFrom == yTo ? yFrom : static_cast<float>(Random::uniformReal(yFrom, yTo));
    Sprite* cube = Sprite::create(kCubePicture);
    cube->setPosition(x, y);
    cube->setRotation(static_cast<float>(Random::uniformReal(0, 360)));
    cube->setOpacity(0);
    machine->addChild(cube, kCubeZOrder);
    if (done)
        cube->runAction(Sequence::create(FadeIn::create(kCubeFadeSeconds), Call::create(std::move(done))));
    else
        cube->runAction(FadeIn::create(kCubeFadeSeconds));
}

void removeChildrenWithTags(Node* parent, std::initializer_list<int> tags) {
    if (!parent) return;
    for (int tag : tags)
        if (Node* child = parent->getChildByTag(tag)) parent->removeChild(child, true);
}

}  // namespace IceMachineParts
