/*
 * Builds the whole title screen in init, then waits for taps and keys. Pictures sit on the content
 * layer and answer through touch components of their own; the logo and the play, rate-us and
 * privacy buttons sit on the UI layer, and those three buttons share onButtonClick, which tells
 * them apart by tag. Music and voice wait until the transition into the screen has finished.
 * Leaving goes through the play button or through the exit dialog that onKeyReleased puts up.
 */
#include "screens/HomeScene.h"

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/AdsLoadingScene.h"
#include "core/RegistHelp.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/Analytics.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/QorMoreGameButton.h"
#include "framework/SceneManager.h"
#include "scene/baseScene/DialogLayer.h"
#include "screens/RateUsNode.h"
#include "screens/TransitionAnimateScene.h"

using namespace eng;

namespace {

RegistHelp s_regist("HomeScene", [] { return HomeScene::create(); });

// This order counts within the UI layer, the dessert order below within the content layer, so the
// two values do not compete.
constexpr int kTitleUIZOrder = 10;
constexpr int kDessertZOrder = 3;
constexpr const char* kBackground = "res/start/start_bg.png";
constexpr const char* kMusic = "sound/sound1/bgm1.mp3";
constexpr const char* kWelcomeVoice = "sound/voice over1/start page.mp3";
constexpr const char* kPlaySound = "sound/sound1/button_general.mp3";
constexpr const char* kCupcakeParticle = "particle/chosen.plist";
constexpr float kParticleSeconds = 1.2f;

}  // namespace

Scene* HomeScene::scene() {
    Scene* scene = Scene::create();
    if (HomeScene* layer = create()) scene->addChild(layer);
    return scene;
}

HomeScene* HomeScene::create() { return createAndInit<HomeScene>(); }

HomeScene::~HomeScene() = default;

bool HomeScene::init() {
    // Only the framework layer: the title screen has no corner buttons of a make screen.
    if (!CFLayer::init()) return false;
    Analytics::getInstance()->sendScreenEvent(kScreenName);
    setBackground(kBackground);

    // The tag also picks the reaction to a tap: the cupcake's gives a particle burst, the other
    // two a jelly wobble.
    addDessertPicture(kCakePopTag, "res/start/cakepop1.png", 160, 473);
    addDessertPicture(kSlushyTag, "res/start/slushy.png", 515, 544);
    addDessertPicture(kCupcakeTag, "res/start/cupcake.png", 380, 262);
    addUI();

    // ESMakeBaseScene::init, which brings a make screen's key listener, was passed over above, so
    // the screen has to add its own.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void HomeScene::addDessertPicture(int tag, const char* picture, float x, float y) {
    Sprite* sprite = Sprite::create(picture);
    addToContentLayer(sprite, kDessertZOrder, tag);
    sprite->setPosition(CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign));

    // A touch detector only: the pictures never move.
    ComponentTouchMove* touch = ComponentTouchMove::create();
    touch->setIsCanMove(false);
    // The tag is captured by value, so the reaction is fixed when the picture is added and does
    // not follow a later change of the node's tag.
    touch->touchEndedCall = [sprite, tag](Touch*) {
        if (tag == kCupcakeTag) {
            ParticleSystem* burst = ParticleSystem::create(kCupcakeParticle);
            // Without the particle file a tap on the cupcake simply does nothing.
            if (!burst) return;
            const Size size = sprite->getContentSize();
            // The burst becomes a child of the picture, so half the picture's size is its centre
            // in the picture's own coordinates, wherever the picture stands.
            burst->setPosition(Point(size.width / 2, size.height / 2));
            burst->setDuration(kParticleSeconds);
            sprite->addChild(burst);
        } else {
            sprite->runAction(ActionHelper::createRollJelly());
        }
    };
    sprite->addComponent(touch);
}

void HomeScene::addUI() {
    Sprite* logo = Sprite::create("res/start/logo.png");
    logo->setAnchorPoint(Point(0.5f, 1.f));
    // The logo starts with its top edge 260 above the top border. The move of 300 down, counted in
    // the same units, leaves that edge 40 below it. A change to one number needs a look at the
    // other.
    logo->setPosition(CMVisibleRect::getPosition(320, -260, kBorderDesign, kBorderTop));
    addToUILayer(logo, kTitleUIZOrder, kLogoTag);
    logo->runAction(EaseBackOut::create(MoveBy::create(1.2f, Point(0, -300))));

    auto* play = ui::Button::create("ui/home/play_btn.png");
    // Starts off to the left at x -418; the move of 800 ends near x 382. The 720 degrees are two
    // full turns, so the button lands upright.
    play->setPosition(CMVisibleRect::getPosition(-418, 413, kBorderDesign, kBorderDesign));
    addToUILayer(play, kTitleUIZOrder, kPlayTag);
    // The button takes taps only once it has rolled in.
    play->runAction(Sequence::create(
        Together::create(RotateBy::create(kRollInSeconds, 720), MoveBy::create(kRollInSeconds, Point(800, 0))),
        Call::create([this, play] {
            // The pulse starts only after the landing and takes 1.6 s a round, between 1.15 and
            // normal size.
            play->runAction(Forever::create(Sequence::create(ScaleTo::create(0.8f, 1.15f), ScaleTo::create(0.8f, 1.0f))));
            play->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { onButtonClick(sender, type); });
        })));

    QorMoreGameButton* more = QorMoreGameButton::create(false);
    more->showButton(this, true);
    more->setClickCall([] { QorMoreGameManager::getInstance()->show(2, nullptr); });
    // The position depends on the button's size, so that is read first. Half the size plus a
    // margin places the centre: a button 100 wide stands 70 in from the right border, which leaves
    // a gap of 20.
    const Size moreSize = more->getButtonSize();
    more->setPosition(CMVisibleRect::getPosition(moreSize.width / 2 + 20, moreSize.height / 2 + 95, kBorderRight,
                                                 kBorderBottom));

    auto* rate = ui::Button::create("ui/home/rateus.png");
    // Anchored at its top left corner, so the 20 and 20 below are the gaps to the screen's edges.
    // The privacy button mirrors this with its top right corner.
    rate->setAnchorPoint(Point(0.f, 1.f));
    rate->setPosition(CMVisibleRect::getPosition(20, 20, kBorderLeft, kBorderTop));
    addToUILayer(rate, kTitleUIZOrder, kRateUsTag);
    rate->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { onButtonClick(sender, type); });

    auto* privacy = ui::Button::create("ui/home/privacy.png");
    privacy->setAnchorPoint(Point(1.f, 1.f));
    privacy->setPosition(CMVisibleRect::getPosition(20, 20, kBorderRight, kBorderTop));
    addToUILayer(privacy, kTitleUIZOrder, kPrivacyTag);
    privacy->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { onButtonClick(sender, type); });
}

void HomeScene::onEnterTransitionDidFinish() {
    // The engine's handling only: the screen event went out in init.
    StudioLayer::onEnterTransitionDidFinish();
    CMAudioUtil* audio = CMAudioUtil::getInstance();
    audio->playBackGroundMusic(kMusic);
    audio->setBgMusicVolume(0.5f);
    audio->playEffect(kWelcomeVoice, false);
}

void HomeScene::onExit() {
    // The title screen keeps the texture cache as it is.
    CFLayer::onExit();
    // The manager is a singleton and outlives this screen, so its delegate is dropped when the
    // screen leaves the stage.
    QorMoreGameManager::getInstance()->delegate = nullptr;
}

void HomeScene::onButtonClick(Ref* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kPlayTag:
        // Silences the welcome voice if it still runs; the play sound has to come after this.
        CMAudioUtil::getInstance()->stopAllEffect();
        // Blocks a second tap while the screen is being replaced, which would otherwise build
        // another introduction scene.
        button->setTouchEnabled(false);
        CMAudioUtil::getInstance()->playEffect(kPlaySound, false);
        SceneManager::getInstance()->replaceWithDefaultTransition(TransitionAnimateScene::scene());
        break;
    case kRateUsTag:
        // Null when the panel's file does not load; the tap then has no effect.
        if (RateUsNode* panel = RateUsNode::create()) {
            // Added to the screen itself, not to its UI layer, with an order far above the
            // buttons' 10.
            addChild(panel, kRateUsZOrder);
            panel->setPosition(CMVisibleRect::getPosition(0, 0, kBorderDesign, kBorderDesign));
        }
        break;
    case kPrivacyTag:
        if (Application* app = Application::getInstance())
            app->openUrl(kPrivacyUrl);
        else
            log("openUrl: %s (no application)", kPrivacyUrl);
        break;
    default: break;
    }
}

void HomeScene::onKeyReleased(KeyCode keyCode, Event*) {
    log("%d", static_cast<int>(keyCode));
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return;
    // Looked up before the key is examined, so the back key with a dialog up closes that dialog
    // and does not ask again.
    if (Node* dialog = running->getChildByTag(DialogLayer::kDialogTag)) {
        dialog->removeFromParentAndCleanup(true);
        return;
    }
    // Both must hold: the ads screen's flag allows the back key, and the key is the back key.
    if (!AdsLoadingScene::s_enableBackClick || keyCode != KeyCode::Back) return;
    // The first callback ends the application, the second is empty and leaves the title screen as
    // it was.
    DialogLayer::showWithMessage(
        kExitMessage, [] { Director::getInstance()->end(); }, [] {}, running, 35, true, false);
}
