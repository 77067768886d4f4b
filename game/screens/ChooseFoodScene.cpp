/*
 * Two tables drive the chooser: one places each plate and the picture on top of it, the other says
 * what a release on that plate leads to. The button's tag joins them, set in init and looked up in
 * onDessertTouched. Once a release has dropped the event listeners, the delayed action started
 * there is what carries the player on, and the next screen is built only when that action runs.
 */
#include "screens/ChooseFoodScene.h"

#include "core/ESDataManager.h"
#include "core/RegistHelp.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/DovrinMakeScene.h"
#include "lines/slushy/SodaMakeIceScene.h"

using namespace eng;

namespace {

// Runs during static initialization. The creator gives the bare layer, not wrapped in a Scene as
// scene() does.
RegistHelp s_regist("ChooseFoodScene", [] { return ChooseFoodScene::create(); });

constexpr const char* kQuestionVoice = "sound/voice over1/story2/Which dovrin desserts.mp3";
constexpr const char* kClickSound = "sound/sound1/Click button.mp3";

// `at` is a design position that goes through CMVisibleRect, while `topPoint` is relative to the
// button, because the top picture becomes its child.
struct DessertButton {
    int tag;
    const char* picture;
    Point at;
    const char* top;
    Point topPoint;
    int topZ;
};

// In the order they are made.
const DessertButton kButtons[] = {
    {ChooseFoodScene::kCakePopTag, "res/start2/cakepop/cakepop_down.png", {200, 762},
     "res/start2/cakepop/cakepop_up.png", {186, 218}, 1},
    {ChooseFoodScene::kCupcakeTag, "res/start2/cupcake/cupcake_down.png", {429, 543},
     "res/start2/cupcake/cupcake_up.png", {256, 229}, 2},
    {ChooseFoodScene::kSlushyTag, "res/start2/slushy/slushy_down.png", {295, 273}, "res/start2/slushy/slushy_up.png",
     {139, 186}, 2},
};

// What a pick does: the dessert stored (-1: the stored one stays), its voice, the pause before the
// fade, and the screen faded to.
struct Pick {
    int tag;
    int food;
    const char* voice;
    float pause;
    // A function pointer, so the table can name a screen without building it.
    Scene* (*next)();
};

const Pick kPicks[] = {
    {ChooseFoodScene::kCakePopTag, ESDataManager::kFoodCakePop,
     "sound/voice over1/foodChoosed/Dovrin cake pops are the best.mp3", 1.3f, &DovrinMakeScene::scene},
    {ChooseFoodScene::kCupcakeTag, ESDataManager::kFoodCupcake,
     "sound/voice over1/foodChoosed/Dovrin cupcakes are the secret.mp3", 1.2f, &DovrinMakeScene::scene},
    {ChooseFoodScene::kSlushyTag, -1, "sound/voice over1/foodChoosed/Dovrin slushy can make.mp3", 1.5f,
     &SodaMakeIceScene::scene},
};

}  // namespace

Scene* ChooseFoodScene::scene() {
    Scene* scene = Scene::create();
    // When the layer cannot be made the caller still gets a scene, only an empty one.
    if (ChooseFoodScene* layer = create()) scene->addChild(layer);
    return scene;
}

ChooseFoodScene* ChooseFoodScene::create() { return createAndInit<ChooseFoodScene>(); }

ChooseFoodScene::~ChooseFoodScene() = default;

bool ChooseFoodScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    CMAudioUtil::getInstance()->playEffect(kQuestionVoice, false);
    setBackground(kBackground);

    // Kept in table order (cake pop, cupcake, slushy) because the listeners below are attached in
    // a different order.
    ui::Button* buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        const DessertButton& b = kButtons[i];
        buttons[i] = ui::Button::create(b.picture);
        buttons[i]->setPosition(CMVisibleRect::getPosition(b.at.x, b.at.y, kBorderDesign, kBorderDesign));
        addToContentLayer(buttons[i], kButtonZOrder, b.tag);
        Sprite* top = Sprite::create(b.top);
        top->setPosition(b.topPoint);
        buttons[i]->addChild(top, b.topZ, b.tag);
    }
    // Cake pop, slushy, cupcake.
    for (ui::Button* button : {buttons[0], buttons[2], buttons[1]})
        button->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { onDessertTouched(sender, type); });
    return true;
}

void ChooseFoodScene::onDessertTouched(Ref* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    CMAudioUtil* audio = CMAudioUtil::getInstance();
    // Cuts off the question voice if it is still playing. The click has to start after this call,
    // or it would be silenced too.
    audio->stopAllEffect();
    audio->playEffect(kClickSound, false);
    // No more touches or keys on this screen: not the other plates, the home button or the back key.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();

    for (const Pick& pick : kPicks) {
        if (pick.tag != button->getTag()) continue;
        // The slushy's -1 skips the store; the cake pop and the cupcake pass their own value on.
        if (pick.food >= 0)
            SingleTon<ESDataManager>::getInstance()->setCurrentFood(static_cast<ESDataManager::FoodType>(pick.food));
        audio->playEffect(pick.voice, false);
        Scene* (*next)() = pick.next;
        // An action is no event listener, so it still runs after the removal above. For the cake
        // pop the voice starts now and the batter screen is built 1.3 s later.
        runAction(Sequence::create(Delay::create(pick.pause), Call::create([next] {
                                       SceneManager::getInstance()->replaceWithDefaultTransition(next());
                                       CMAudioUtil::getInstance()->playBackGroundMusic(kMakeMusic);
                                   })));
        return;
    }
}
