/*
 * Loads the panel from its editor file and wires two named buttons to one handler, which tells
 * them apart by name. The file's timeline is held at frame 0 by init, played once the panel has
 * entered, and played again on cancel, with the removal hung on its last frame. Each use checks
 * for a missing timeline, so the panel can open and close without one.
 */
#include "screens/RateUsNode.h"

#include "engine/actions/Actions.h"
#include "engine/editor/EditorFile.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Button.h"
#include "framework/QorInternalLibManager.h"

using namespace eng;

RateUsNode* RateUsNode::create() { return createAndInit<RateUsNode>(); }

RateUsNode::~RateUsNode() = default;

bool RateUsNode::init() {
    if (!initWithCSBFile(kFile)) return false;
    if (Timeline* timeline = getActionTimeLine()) timeline->pauseAtFrame(0);

    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 160));
    // Oversized and shifted so that it also covers the area left of and below the panel's origin.
    dim->setContentSize(Size(9999, 9999));
    dim->setPosition(Point(-200, -200));
    addChild(dim, -1);

    for (const char* name : {kRateButton, kCancelButton}) {
        if (ui::Button* button = findButton(name))
            button->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { onPanelButton(sender, type); });
    }
    return true;
}

void RateUsNode::onEnterTransitionDidFinish() {
    ESMakeBaseScene::onEnterTransitionDidFinish();
    if (Timeline* timeline = getActionTimeLine()) timeline->play(kShowAnimation, false);
}

void RateUsNode::onPanelButton(Ref* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    if (button->getName() == kRateButton) {
        QorInternalLibManager::getInstance()->rateUs();
        runAction(RemoveSelf::create(true));
    } else if (button->getName() == kCancelButton) {
        // The panel's own listeners only: its buttons still answer while it disappears.
        Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this, false);
        Timeline* timeline = getActionTimeLine();
        // Without a timeline no last frame would ever come, so the panel is removed directly.
        if (!timeline) {
            runAction(RemoveSelf::create(true));
            return;
        }
        // Set before play, so that the end of the animation finds it in place.
        timeline->setLastFrameCallback([this] { runAction(RemoveSelf::create(true)); });
        timeline->play(kDisappearAnimation, false);
    }
}
