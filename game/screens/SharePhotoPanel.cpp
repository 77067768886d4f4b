/*
 * Builds a dimmed layer that shows a cut-out of an already rendered screen, with a frame and two
 * buttons on top. init makes all of it in one pass and fails when the scene or the picture is
 * null. Both buttons report to one handler, which tells them apart by tag and either passes the
 * save on to the scene or removes the panel.
 */
#include "screens/SharePhotoPanel.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "screens/ShareBaseScene.h"

using namespace eng;

namespace {
const Color4B kDimColor(0, 0, 0, 185);
}  // namespace

SharePhotoPanel* SharePhotoPanel::create(ShareBaseScene* scene, RenderTexture* picture) {
    return createAndInit<SharePhotoPanel>(scene, picture);
}

Rect SharePhotoPanel::photoRect() {
    const Point offset = CMVisibleRect::getDesignOffset();
    // With no offset the rect ends at x 583 and y 947.
    return Rect(41.f + offset.x, 253.f + offset.y, 542.f, 694.f);
}

bool SharePhotoPanel::init(ShareBaseScene* scene, RenderTexture* picture) {
    if (!ASSERT_LOG(scene != nullptr && picture != nullptr, "SharePhotoPanel needs a screen and its picture"))
        return false;
    if (!LayerColor::initWithColor(kDimColor)) return false;
    _scene = scene;

    // Nothing under the panel can be touched.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    // The listener takes its priority from the panel's place in the scene graph, so the buttons,
    // drawn above the panel as its children, are asked first.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    // A render texture keeps its bottom row first, so the rect counts from the bottom and the
    // piece is flipped to stand upright.
    _photo = Sprite::createWithTexture(picture->getTexture(), photoRect());
    _photo->setFlippedY(true);
    _photo->setPosition(CMVisibleRect::getCenterOfScene());
    addChild(_photo, 0);

    Sprite* frame = Sprite::create(kFramePicture);
    frame->setPosition(CMVisibleRect::getPosition(320.f, 480.f));
    addChild(frame, kFrameZOrder);

    _saveButton = addButton(kSavePicture, 320.f, 157.f, kSaveTag);
    _closeButton = addButton(kClosePicture, 559.f, 801.f, kCloseTag);
    return true;
}

ui::Button* SharePhotoPanel::addButton(const char* picture, float x, float y, int tag) {
    ui::Button* button = ui::Button::create(picture);
    button->setPosition(CMVisibleRect::getPosition(x, y));
    button->setTag(tag);
    button->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { onButtonTouched(sender, type); });
    addChild(button, kButtonZOrder, tag);
    return button;
}

void SharePhotoPanel::onButtonTouched(Ref* sender, ui::TouchEventType type) {
    auto* button = dynamic_cast<ui::Button*>(sender);
    // Only ENDED acts; the other touch events of a press are ignored.
    if (type != ui::TouchEventType::ENDED || !button) return;
    if (button->getTag() == kSaveTag) {
        _scene->saveBtnClicked();
    } else if (button->getTag() == kCloseTag) {
        // The picture file stays for the next save.
        removeFromParentAndCleanup(true);
    }
}
