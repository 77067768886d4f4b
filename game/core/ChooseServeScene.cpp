/*
 * Builds the whole screen in init(): background, dimming layer, an optional rate panel, then a
 * card with two buttons. Both buttons go through registTouchEvent() and share the one
 * _buttonCallback, which is set last. Whether the panel is tried depends on the show-rate flag in
 * ESDataManager, which init() reads and then clears.
 */
#include "core/ChooseServeScene.h"

#include "core/ESDataManager.h"
#include "core/RegistHelp.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "screens/RateUsNode.h"

using namespace eng;

namespace {

RegistHelp s_regist("ChooseServeScene", [] { return ChooseServeScene::create(); });

Point designPoint(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

}  // namespace

ChooseServeScene* ChooseServeScene::create() { return createAndInit<ChooseServeScene>(); }

bool ChooseServeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground("res/select/bg2.png");

    // Between the background and the content: dims the street only.
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 188));
    dim->setContentSize(Size(9999, 9999));
    dim->setAnchorPoint(Point(0.5f, 0.5f));
    // With the anchor point honoured, the layer is centred on (0, 0) and reaches 4999.5 units each
    // way.
    dim->setIgnoreAnchorPointForPosition(false);
    dim->setPosition(Point(0, 0));
    addChild(dim, 0);

    ESDataManager* data = SingleTon<ESDataManager>::getInstance();
    (void)data->getCurrentFood();
    if (data->getShowRate()) {
        if (RateUsNode* panel = RateUsNode::create()) {
            addToUILayer(panel, kRateUsZOrder, 0);
            panel->setPosition(designPoint(0, 0));
        }
    }
    // Cleared whether or not a panel was made, so a later scene in the same process skips it
    // unless setShowRate(true) comes in between.
    data->setShowRate(false);

    Sprite* card = Sprite::create("ui/serveoreat/bg.png");
    addToContentLayer(card, 1, 0);
    card->setPosition(designPoint(320, 600));

    auto* serve = ui::Button::create("ui/serveoreat/serve.png", "ui/serveoreat/serve.png");
    // Order 10 keeps both buttons above the card at order 1, and the tag tells them apart in the
    // shared callback.
    addToContentLayer(serve, 10, kServeTag);
    serve->setPosition(designPoint(422, 654));
    registTouchEvent(serve);

    auto* eat = ui::Button::create("ui/serveoreat/eat.png", "ui/serveoreat/eat.png");
    addToContentLayer(eat, 10, kEatTag);
    eat->setPosition(designPoint(190, 582));
    registTouchEvent(eat);

    _buttonCallback = [](ui::Button* button) {
        // From here on the screen takes no input at all.
        Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        CMAudioUtil::getInstance()->playEffect("sound/sound1/Click button.mp3", false);
        // Serve (11) and eat (10) lead nowhere yet.
        (void)button->getTag();
    };
    return true;
}
