/*
 * Builds a menu of four stage cards and leads from a released card to that stage's scene. init
 * makes one invisible button per stage, asks the data store whether the stage is open and which
 * one is suggested, and passes the button to showContentsInBtns, which draws the visible card as
 * child sprites. The button's tag carries the stage number between the two, so it has to be set
 * first. The suggested card also gets a delayed sparkle and voice from suggestStage. A release
 * ends in onStageReleased, which builds the chosen scene and replaces this one.
 */
#include "lines/slushy/SodaChooseStepScene.h"

#include <string>

#include "core/ESDataManager.h"
#include "engine/actions/Actions.h"
#include "screens/Charactor.h"
#include "engine/armature/ArmatureData.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/SodaBlendScene.h"
#include "lines/slushy/SodaCutFruitScene.h"
#include "lines/slushy/SodaDecScene.h"
#include "lines/slushy/SodaMakeIceScene.h"

using namespace eng;

namespace {

struct Stage {
    Point at;  // design point of the card
    const char* voice;
};

// Indexed by stage number, so the order must match the switches in showContentsInBtns and
// onStageReleased: entry 2, for example, is the card at (153, 313) that opens the blending scene.
const Stage kStages[SodaChooseStepScene::kStageCount] = {
    {{153, 573}, "sound/voice over1/step/14 step one cut fruit.mp3"},
    {{498, 573}, "sound/voice over1/step/15 step two freeze ice.mp3"},
    {{153, 313}, "sound/voice over1/step/16 step three stir.mp3"},
    {{498, 313}, "sound/voice over1/step/17 step four decorate.mp3"},
};

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

// Stages count from 0 and the pictures from 1, so stage 2 with the word.png pattern gives
// ui/choose/step3/word.png.
std::string stagePicture(const char* pattern, int stage) { return ActionHelper::formatPattern(pattern, stage + 1); }

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

// A content sprite of a card, centred in the button unless `at` says otherwise.
Sprite* addContent(ui::Button* button, const std::string& picture, int z, bool gray) {
    Sprite* s = Sprite::create(picture);
    const Size size = button->getContentSize();
    s->setPosition(Point(size.width / 2.f, size.height / 2.f));
    s->setGrayscale(gray);
    // Differing z values decide the layering whatever the order of adding: the card's background
    // goes in after the title yet lies under it, 0 against 10.
    button->addChild(s, z);
    return s;
}

}  // namespace

Scene* SodaChooseStepScene::scene() {
    Scene* scene = Scene::create();
    // If the layer cannot be created the caller still gets a scene, only an empty one.
    if (SodaChooseStepScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaChooseStepScene* SodaChooseStepScene::create() { return createAndInit<SodaChooseStepScene>(); }

// The armature data is loaded before init runs, because addBoy builds its model from it; the
// destructor unloads it again.
SodaChooseStepScene::SodaChooseStepScene() { ArmatureData::addArmatureFileInfo(kBoyFile); }

SodaChooseStepScene::~SodaChooseStepScene() { ArmatureData::removeArmatureFileInfo(kBoyFile); }

// A number outside 0 to 3 gives an empty string instead of a read past the table.
const char* SodaChooseStepScene::stageVoice(int stage) {
    return stage >= 0 && stage < kStageCount ? kStages[stage].voice : "";
}

bool SodaChooseStepScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    store()->setShowRate(true);
    addBoy();

    Sprite* desk = Sprite::create(kDeskPicture);
    desk->setAnchorPoint(Point(0.5f, 0.f));
    desk->setPosition(CMVisibleRect::getPosition(320.f, -120.f, kBorderDesign, kBorderBottom));
    addToContentLayer(desk, 4, 0);

    for (int i = 0; i < kStageCount; ++i) {
        const std::string card = stagePicture("ui/choose/step%d/bg.png", i);
        // The picture only gives the button its size and touch area, since the opacity drops to 0
        // below. showContentsInBtns adds the same picture again as a child, which can be greyed
        // separately.
        ui::Button* button = ui::Button::create(card, card);
        addToUILayer(button, kButtonZ, i);
        // Has to come before suggestStage, which copies this position for the sparkle.
        button->setPosition(design(kStages[i].at.x, kStages[i].at.y));
        button->setOpacity(0);
        _stageButtons[i] = button;

        // A next step outside 0 to 3 matches no card, and then nothing pulses, sparkles or speaks.
        const int suggested = store()->getNextStep();
        const bool open = store()->getSodaStepUnlocked(i);
        if (!open) button->setEnabled(false);
        showContentsInBtns(button, open);
        // Only ENDED counts, so pressing or dragging starts nothing. The index is captured by
        // value because each button must keep its own.
        button->addTouchEventListener([this, i](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) onStageReleased(i);
        });
        if (i == suggested) suggestStage(button, i);
    }
    return true;
}

void SodaChooseStepScene::addBoy() {
    _boy = Charactor::createModel(kBoyName);
    if (!_boy) return;  // the model logged why
    addToContentLayer(_boy, 2, 0);
    // He starts 958 design points to the right of his stopping place at x 320 and covers them in
    // 3.5 s.
    _boy->setPosition(design(1278.f, 333.f));
    _boy->setScale(0.9f);
    // The arrival callback needs nothing but the model, so it captures this pointer and not the
    // scene.
    Charactor* boy = _boy;
    _boy->walkTo(design(320.f, 333.f), kBoyWalkSeconds, [boy] {
        boy->getAnimation()->stop();
        boy->getAnimation()->play(kStandMovement, -1, 1);
    });
}

void SodaChooseStepScene::suggestStage(ui::Button* button, int stage) {
    const Point at = button->getPosition();
    // The action runs on this scene and holds a copy of the position, so it depends neither on the
    // button nor on any outside timer.
    runAction(Sequence::create(Delay::create(kSuggestDelay), Call::create([this, at, stage] {
                                   // The flag is read when the delay runs out, not when the screen
                                   // is built.
                                   if (store()->getSodaStepUnlocked(kFinalFlag)) return;
                                   // Without a particle system both sounds still play. A sparkle
                                   // that was created runs for 1 s and removes itself, so no
                                   // pointer to it is kept.
                                   if (ParticleSystem* sparkle = ParticleSystem::create(kSparkle)) {
                                       sparkle->setPosition(at);
                                       sparkle->setDuration(1.0f);
                                       sparkle->setAutoRemoveOnFinish(true);
                                       addToUILayer(sparkle, kSparkleZ, 0);
                                   }
                                   CMAudioUtil::getInstance()->playEffect(kSparkleSound, false);
                                   CMAudioUtil::getInstance()->playEffect(stageVoice(stage), false);
                               })));
}

void SodaChooseStepScene::showContentsInBtns(ui::Button* button, bool open) {
    if (!button) return;
    const int stage = button->getTag();
    const bool suggested = stage == store()->getNextStep();
    const bool gray = !open;
    const Size size = button->getContentSize();
    const Point centre(size.width / 2.f, size.height / 2.f);

    Sprite* title = addContent(button, stagePicture("ui/choose/step%d/word.png", stage), 10, gray);
    // Anchored near its lower edge, so the pulse to 1.15 grows mostly upwards from a point 30
    // above the bottom of the card.
    title->setAnchorPoint(Point(0.5f, 0.12f));
    title->setPosition(Point(size.width / 2.f, 30.f));
    addContent(button, stagePicture("ui/choose/step%d/bg.png", stage), 0, gray);
    // One beat lasts 0.2 + 0.2 + 1.3 = 1.7 s, most of it rest.
    if (suggested)
        title->runAction(Forever::create(Sequence::create(ScaleTo::create(0.2f, 1.15f), ScaleTo::create(0.2f, 1.0f),
                                                          Delay::create(1.3f))));

    // The knife of stage 0 and the ice of stage 1 move whenever their card is suggested; the
    // pieces of stages 2 and 3 also need the card to be open.
    switch (stage) {
        case 0: {
            // The board, the fruits and the knife stay in colour on a locked card.
            addContent(button, "ui/choose/step1/board.png", 0, false);
            for (int k = 1; k <= 3; ++k)
                addContent(button, ActionHelper::formatPattern("ui/choose/step1/fruit%d.png", k), 2, false);
            Sprite* knife = addContent(button, "ui/choose/step1/knife.png", 3, false);
            // MoveTo ends at a fixed point, so Place first puts the knife back at the centre;
            // without it the second round would have no distance left to cover. A round takes 0.8
            // + 0.3 = 1.1 s.
            if (suggested)
                knife->runAction(Forever::create(Sequence::create(
                    Place::create(centre), MoveTo::create(0.8f, Point(144.f, 109.f)), Delay::create(0.3f))));
            break;
        }
        case 1: {
            addContent(button, "ui/choose/step2/refrigerator_ok.png", 0, gray);
            for (int k = 1; k <= 3; ++k) {
                Sprite* ice = addContent(button, ActionHelper::formatPattern("ui/choose/step2/ice%d.png", k), 2, gray);
                ice->setTag(k);
                // The jump has no offset, so each cube lands where it started and the loop needs
                // no reset. The wait is part of the loop: the rounds last 0.8, 1.0 and 1.2 s, and
                // the cubes drift in and out of step.
                if (suggested)
                    ice->runAction(Forever::create(Sequence::create(
                        Delay::create(0.2f * static_cast<float>(k)), JumpBy::create(0.6f, Point(), 60.f, 1))));
            }
            break;
        }
        case 2: {
            addContent(button, "ui/choose/step3/stir.png", 0, gray);
            for (int k = 1; k <= 2; ++k) {
                Sprite* fruit =
                    addContent(button, ActionHelper::formatPattern("ui/choose/step3/fruit%d.png", k), 2, gray);
                if (suggested && open) {
                    // The fruits fall from 70 and 80 above the centre and land exactly on it.
                    // Place lifts them back each round, otherwise every MoveBy would carry them
                    // further down.
                    const float drop = 10.f * static_cast<float>(k) + 60.f;
                    fruit->runAction(Forever::create(Sequence::create(Delay::create(0.4f * static_cast<float>(k)),
                                                                      Place::create(centre + Point(0.f, drop)),
                                                                      MoveBy::create(0.6f, Point(0.f, -drop)))));
                }
            }
            break;
        }
        case 3: {
            addContent(button, "ui/choose/step4/milkshake.png", 4, gray);
            for (int k = 1; k <= 4; ++k) {
                Sprite* dec =
                    addContent(button, ActionHelper::formatPattern("ui/choose/step4/dec%d.png", k), 5, gray);
                // The first decoration goes behind the milkshake at 4, while the other three stay
                // in front of it at 5.
                if (k == 1) dec->setLocalZOrder(3);
                // The turn to 0 takes no time and makes each shake start upright, whatever angle
                // the last one left. Waits of 0.2 to 0.8 s stagger the four pieces.
                if (suggested && open)
                    dec->runAction(Forever::create(Sequence::create(Delay::create(0.2f * static_cast<float>(k)),
                                                                    RotateTo::create(0.f, 0.f),
                                                                    ActionHelper::createShakeAction(5.f))));
            }
            break;
        }
        default:
            break;
    }
}

void SodaChooseStepScene::onStageReleased(int stage) {
    // From here on nothing reaches this screen: not the other cards, the home button or the back key.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    CMAudioUtil::getInstance()->playBackGroundMusic(kMakeMusic);
    Scene* next = nullptr;
    switch (stage) {
        case 0:
            next = SodaCutFruitScene::scene();
            break;
        case 1:
            next = SodaMakeIceScene::scene();
            break;
        case 2:
            next = SodaBlendScene::scene();
            break;
        case 3:
            // Comes before the decorating scene is built, so whatever that scene reads from the
            // store during its setup is read after this call.
            store()->removePaint();
            next = SodaDecScene::scene();
            break;
        default:
            return;
    }
    SceneManager::getInstance()->replaceWithDefaultTransition(next);
}
