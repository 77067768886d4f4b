#include "lines/batter/DovrinMakeScene.h"

#include <cstdio>

#include "component/makeComponent/basicComponent/ComponentAccelerateRotate.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/RegistHelp.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/Accelerometer.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/DovrinCakePopMakeScene.h"
#include "lines/batter/DovrinCupcakeChooseColorScene.h"
#include "tools/BowlNode.h"
#include "tools/ButterNode.h"
#include "tools/EggNode.h"
#include "tools/LiquidNode.h"
#include "tools/MixSpoonNode.h"
#include "tools/SaltNode.h"
#include "tools/ScoopSpoon.h"

using namespace eng;

namespace {
RegistHelp s_regist("DovrinMakeScene", [] { return DovrinMakeScene::create(); });

constexpr const char* kMake = "res/cake_pop/step1_make/";

std::string makePicture(const char* name) { return std::string(kMake) + name; }

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

void playOnce(const std::string& path) { CMAudioUtil::getInstance()->playEffect(path, false); }
uint32_t playLoop(const std::string& path) { return CMAudioUtil::getInstance()->playEffect(path, true); }
void stopAllEffects() { CMAudioUtil::getInstance()->stopAllEffect(); }
void praise() { SoundConfig::getInstance()->playRandomStepFinishVoice(); }
TipsUIController* tips() { return TipsUIController::getInstance(); }

// The flags that live for the whole run of the program (a test reset puts them back).
struct RunFlags {
    StirRule::Flags mixer;
    StirRule::Flags whisk;
    bool sieveVoice = true;
};
RunFlags& runFlags() {
    static RunFlags flags;
    if (!ResetRegistry::has("DovrinMakeScene.flags"))
        ResetRegistry::add("DovrinMakeScene.flags", [] { runFlags() = RunFlags(); });
    return flags;
}

// A particle system on the parent, or nothing (logged) when the description cannot be read.
ParticleSystem* addParticle(Node* parent, const std::string& plist, int z, const Point& position) {
    ParticleSystem* particle = ParticleSystem::create(plist);
    if (!particle || !parent) return nullptr;
    particle->setPosition(position);
    parent->addChild(particle, z);
    return particle;
}

// The four curved swings of a small bowl while it pours: 4.0 s in all.
FiniteTimeAction* pourSwings() {
    auto* there = ActionHelper::moveToPostionByBezier(design(486, 525), design(426, 525), 1.2f, Point(60, 50));
    auto* back = ActionHelper::moveToPostionByBezier(design(426, 525), design(486, 525), 0.8f, Point(60, 60));
    auto* there2 = ActionHelper::moveToPostionByBezier(design(486, 525), design(426, 525), 1.2f, Point(60, 50));
    auto* back2 = ActionHelper::moveToPostionByBezier(design(426, 525), design(486, 525), 0.8f, Point(60, 60));
    return Sequence::create(there, back, there2, back2);
}

Node* withHintOnTop(Node* hint) {
    if (hint) hint->setLocalZOrder(100);
    return hint;
}
}  // namespace

StirRule::Flags& DovrinMakeScene::mixerFlags() { return runFlags().mixer; }
StirRule::Flags& DovrinMakeScene::whiskFlags() { return runFlags().whisk; }
bool& DovrinMakeScene::sieveVoiceFlag() { return runFlags().sieveVoice; }

Scene* DovrinMakeScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinMakeScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinMakeScene* DovrinMakeScene::create() { return createAndInit<DovrinMakeScene>(); }

DovrinMakeScene::DovrinMakeScene() {
    const std::pair<const char*, void (DovrinMakeScene::*)()> steps[] = {
        {"stepAddIngredients1", &DovrinMakeScene::stepAddIngredients1},
        {"stepAddIngredients2", &DovrinMakeScene::stepAddIngredients2},
        {"stepAddCornPowder", &DovrinMakeScene::stepAddCornPowder},
        {"stepMix", &DovrinMakeScene::stepMix},
        {"stepOver", &DovrinMakeScene::stepOver},
    };
    for (const auto& [name, fn] : steps) {
        _stepMap.emplace(name, [this, fn = fn] { (this->*fn)(); });
        _stepNames.push_back(name);
    }
}

DovrinMakeScene::~DovrinMakeScene() = default;

void DovrinMakeScene::onEnterTransitionDidFinish() { ESMakeBaseScene::onEnterTransitionDidFinish(); }

bool DovrinMakeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    const int food = static_cast<int>(ESDataManager::getInstance()->getCurrentFood());
    if (food == ESDataManager::kFoodCakePop) _screenName = kCakePopScreenName;
    else if (food == ESDataManager::kFoodCupcake) _screenName = kCupcakeScreenName;
    setBackground(kBackground);
    initBowl();
    return true;
}

void DovrinMakeScene::initBowl() {
    if (!_bowl) {
        _bowl = BowlNode::create(makePicture("bowl.png"), makePicture("bowl1_1.png"));
        if (!_bowl) {
            log("DovrinMakeScene: the mixing bowl cannot be made");
            return;
        }
        addToContentLayer(_bowl, 1, 0);
    }
    ActionHelper::moveInToSceneBounce(_bowl, design(320, 282), 3, [this] { showNextStep(); }, 0.8f);
}

// ---------------------------------------------------------------- step 1: milk, powder, salt

void DovrinMakeScene::stepAddIngredients1() {
    _stepPartsLeft = 3;
    addPowder();
    addSalt();
    addMilk();
}

void DovrinMakeScene::addMilk() {
    LiquidNode* bottle = LiquidNode::create(makePicture("milk.png"), "", "", "", "", "");
    if (!bottle) return;
    addToContentLayer(bottle, 11, 0);
    ActionHelper::moveInToSceneExponentialOut(bottle, design(116, 766), 3, [this, bottle] {
        bottle->dragBeganCall = [] { tips()->removeAllTips(); };
        bottle->pourBeganCall = [this, bottle] {
            withHintOnTop(tips()->showAccelerateTip(this, bottle->convertToWorldSpaceAR(Point()) + Point(-150, 0),
                                                    false));
        };
        bottle->setPourWorldPoint(_bowl->getPosition() + Point(144, 234), [this, bottle] {
            tips()->removeAllTips();
            bottle->runAction(Repeat::create(ActionHelper::createFloatAction(0.3f), 6));
            const uint32_t milkSound = playLoop("sound/sound1/add water.mp3");
            Sprite* stream = Sprite::create(makePicture("milk0.png"));
            stream->setPosition(design(355, 453));
            addToContentLayer(stream, 22, 0);
            Sprite* milk = Sprite::create(makePicture("bowl_milk2.png"));
            _bowl->addContent(milk, "milk", 1, Point(12, 30));
            _nodeList.push_back(milk);
            milk->runAction(FadeIn::create(5.5f));
            stream->runAction(Repeat::create(ActionHelper::createFloatAction(0.3f), 6));
            auto* pouring = Repeat::create(ActionHelper::createAnimate(makePicture("milk%d.png"), 0, 2, 0.1f, false), 20);
            stream->runAction(Sequence::create(pouring, Call::create([this, bottle, stream, milkSound] {
                praise();
                CMAudioUtil::getInstance()->stopEffectBySoundId(milkSound);
                tips()->removeAllTips();
                stream->removeFromParent();
                ActionHelper::moveOutofSceneAndRemoveSelf(bottle, 4, [this] { checkNextStep(); });
            })));
        });
    });
}

void DovrinMakeScene::addPowder() {
    BowlNode* powder = BowlNode::create(makePicture("baking_powder.png"), "");
    if (!powder) return;
    addToContentLayer(powder, 3, 0);
    Sprite* heap = Sprite::create(makePicture("bowl_powder.png"));
    _bowl->addContent(heap, "flour", 2, Point(0, 0));
    _nodeList.push_back(heap);
    ActionHelper::moveInToSceneBounce(powder, design(524, 751), 4, [this, powder] {
        pourSmallBowl(powder, design(440, 545), "particle/flour.plist", Point(-23, 106), "sound/sound1/add_powder.mp3",
                      "flour", false);
    }, 0.8f);
}

void DovrinMakeScene::pourSmallBowl(BowlNode* smallBowl, const Point& pourPoint, const std::string& particle,
                                    const Point& particlePosition, const std::string& sound,
                                    const std::string& content, bool sugar) {
    tips()->showMoveTipBezel(this, design(492, 676), design(354, 310));
    smallBowl->setPourWorldPoint(pourPoint, [=, this] {
        tips()->removeAllTips();
        tips()->showAccelerateTip(this, smallBowl->getPosition(), false);
        smallBowl->beginPour(-70.f, [=, this] {
            playLoop(sound);
            tips()->removeAllTips();
            ParticleSystem* falling = addParticle(smallBowl, particle, 20, particlePosition);
            if (falling) {
                falling->setRotation(-smallBowl->getRotation());
                if (sugar) {
                    falling->setDuration(6.0f);
                    falling->setTexture(TextureCache::getInstance()->addImage("particle/water.png"));
                }
            }
            _bowl->setContentVisible(content, nullptr, true, true);
            smallBowl->runAction(Sequence::create(pourSwings(), Call::create([this, smallBowl, falling] {
                praise();
                if (falling) falling->removeFromParent();
                stopAllEffects();
                ActionHelper::moveOutofSceneAndRemoveSelf(smallBowl, 4, [this] { checkNextStep(); });
            })));
        }, true);
    });
}

void DovrinMakeScene::addSalt() {
    SaltNode* shaker = SaltNode::create(makePicture("salt.png"));
    if (!shaker) return;
    addToContentLayer(shaker, 3, 0);
    ActionHelper::moveInToSceneBounce(shaker, design(328, 744), 3, [this, shaker] {
        shaker->setPourWorldPoint(
            _bowl->getPosition() + Point(130, 230),
            [this] {
                _saltSoundId = playLoop("sound/sound1/add sugar.mp3");
                ParticleSystem* grains = ParticleSystem::create("particle/saltParticle.plist");
                grains->setDuration(3.2f);
                _bowl->addContent(grains, "par2", 3, Point(80, 160));
                Sprite* salt = Sprite::create(makePicture("bowl_salt.png"));
                _bowl->addContent(salt, "Salt", 1, Point(-20, 40));
                salt->runAction(FadeIn::create(3.2f));
            },
            [this, shaker] {
                praise();
                CMAudioUtil::getInstance()->stopEffectBySoundId(_saltSoundId);
                ActionHelper::moveOutofSceneAndRemoveSelf(shaker, 3, [this] { checkNextStep(); });
            });
    }, 0.8f);
}

// ---------------------------------------------------------------- step 2: eggs, sugar, butter

void DovrinMakeScene::stepAddIngredients2() {
    _stepPartsLeft = 3;
    addEgg();
    addSugar();
    addButter();
}

void DovrinMakeScene::addEgg() {
    Sprite* plate = Sprite::create(makePicture("egg_plate.png"));
    addToContentLayer(plate, 7, 0);
    const Point contentPositions[] = {Point(-100, 40), Point(0, 80), Point(100, 40)};
    for (int i = 0; i < 3; ++i) {
        Sprite* egg = Sprite::create(makePicture("bowl_egg.png"));
        char name[8];
        std::snprintf(name, sizeof name, "Egg%d", i + 1);
        _bowl->addContent(egg, name, 3, contentPositions[i]);
        _nodeList.push_back(egg);
    }
    // Laid out for a plate of 134 x 133, in the order 3, 2, 1.
    const struct {
        int index;
        Point offset;
    } eggs[] = {{3, Point(0, 80)}, {2, Point(-134 / 2.f + 30, -133 / 2.f + 80)}, {1, Point(134 / 2.f - 30, -133 / 2.f + 80)}};
    const Size plateSize = plate->getContentSize();
    for (const auto& e : eggs) {
        EggNode* egg = EggNode::create(ActionHelper::formatPattern(makePicture("egg_plate%d.png"), e.index));
        if (!egg) continue;
        egg->setPosition(Point(plateSize.width / 2.f, plateSize.height / 2.f) + e.offset);
        plate->addChild(egg);
        egg->arrivedCall = [this, egg] { withHintOnTop(tips()->showClickTip(this, egg->convertToWorldSpaceAR(Point()))); };
        const int index = e.index;
        egg->setPourWorldPoint(_bowl->getPosition() + Point(0, 200), [this, egg, plate, index] {
            const int n = ++_eggCount;
            playOnce("sound/sound1/Egg break.mp3");
            tips()->removeAllTips();
            Sprite* crack = Sprite::create(makePicture("egg0.png"));
            crack->setPosition(egg->convertToWorldSpaceAR(Point(30.f * n - 35.f, 30.f * n - 130.f)));
            addToContentLayer(crack, 26, 0);
            crack->runAction(Sequence::create(ActionHelper::createAnimate(makePicture("egg%d.png"), 0, 3, 0.3f, false),
                                              RemoveSelf::create()));
            egg->setVisible(false);
            char name[8];
            std::snprintf(name, sizeof name, "Egg%d", index);
            const std::string content = name;
            _bowl->runAction(Sequence::create(Delay::create(0.9f), Call::create([this, plate, content] {
                _bowl->setContentVisible(content, [this, plate] {
                    if (_eggCount <= 2) return;
                    _eggCount = 0;
                    ActionHelper::moveOutofSceneAndRemoveSelf(plate, 4, [this] { checkNextStep(); });
                }, true, true);
            })));
        });
    }
    ActionHelper::moveInToSceneBounce(plate, design(120, 714), 3, nullptr, 0.8f);
}

void DovrinMakeScene::addSugar() {
    BowlNode* sugar = BowlNode::create(makePicture("sugar.png"), "");
    if (!sugar) return;
    addToContentLayer(sugar, 3, 0);
    Sprite* heap = Sprite::create(makePicture("bowl_sugar.png"));
    _bowl->addContent(heap, "sugar", 3, Point(0, 0));
    _nodeList.push_back(heap);
    ActionHelper::moveInToSceneBounce(sugar, design(308, 764), 3, [this, sugar] {
        pourSmallBowl(sugar, design(486, 525), "particle/poursugar.plist", Point(-48, 106), "sound/sound1/add sugar.mp3",
                      "sugar", true);
    }, 0.8f);
}

void DovrinMakeScene::addButter() {
    Sprite* plate = Sprite::create(makePicture("butter_plate.png"));
    ButterNode* butter = ButterNode::createPicChange(makePicture("butter%d.png"), Vec2(0, 4));
    if (!butter) return;
    const Size plateSize = plate->getContentSize();
    butter->setPosition(Point(plateSize.width * 0.5f, plateSize.height * 0.5f));
    plate->addChild(butter);
    addToContentLayer(plate, 11, 0);
    ActionHelper::moveInToSceneBounce(plate, design(537, 711), 4, nullptr, 0.8f);
    butter->arrivedCall = [this, butter] {
        withHintOnTop(tips()->showClickTip(this, butter->convertToWorldSpaceAR(Point(0, -20))));
    };
    butter->setPourWorldPoint(_bowl->getPosition() + Point(0, 200), [this, butter, plate] {
        tips()->removeAllTips();
        playOnce("sound/sound1/butter_add.mp3");
        Sprite* piece = Sprite::create(makePicture("bowl_butter0.png"));
        piece->setPosition(_bowl->convertToNodeSpaceAR(butter->convertToWorldSpaceAR(Point())));
        _bowl->addChild(piece, 3);
        const Point landing(static_cast<float>(Random::uniformReal(-60, 60)), static_cast<float>(Random::uniformReal(10, 50)));
        const float angle = static_cast<float>(Random::uniformReal(0, 360));
        piece->runAction(Together::create(MoveTo::create(0.3f, landing), RotateTo::create(0.3f, angle),
                                          ScaleTo::create(0.3f, 1.0f)));
        if (++_butterCount != 5) return;
        ActionHelper::moveOutofSceneAndRemoveSelf(plate, 4);
        praise();
        butter->removeFromParent();
        checkNextStep();
    });
}

// ---------------------------------------------------------------- step 3: flour and sifting

void DovrinMakeScene::stepAddCornPowder() {
    _sifter = BowlNode::create(makePicture("flour_sifter.png"), "");
    if (!_sifter) return;
    addToContentLayer(_sifter, 10, 0);
    ActionHelper::moveInToSceneBounce(_sifter, design(320, 625), 3, [this] {
        Sprite* bag = Sprite::create(makePicture("flour.png"));
        addToContentLayer(bag, 1, 0);
        ActionHelper::moveInToSceneBounce(bag, design(516, 175), 4, [this, bag] {
            ScoopSpoon* spoon = ScoopSpoon::create(makePicture("flour_spoon1.png"));
            if (!spoon) return;
            spoon->setContent(makePicture("flour_spoon1_1.png"), Point(0, 0));
            addToContentLayer(spoon, 11, 0);
            spoon->setMoveContentOffset(Point(-50, -50));
            ActionHelper::moveInToSceneBounce(spoon, design(583, 313), 4, [this, bag, spoon] {
                tips()->showClickTip(this, design(570, 310));
                spoon->scoopedCall = [this, spoon] {
                    tips()->removeAllTips();
                    tips()->showMoveTipBezel(this, design(570, 310), design(300, 668));
                    spoon->setBackPosition(design(428, 668));
                };
                spoon->pourStartCall = [] {
                    tips()->removeAllTips();
                    playOnce("sound/sound1/add sugar.mp3");
                };
                spoon->contentPouredCall = [this] {
                    _sifter->addContent(makePicture("sifterl_flour.png"), "yeast", 4, Point(0, 0));
                    _sifter->setContentVisible("yeast", nullptr, true, true);
                };
                spoon->spoonBackCall = [this, bag, spoon] {
                    spoon->spoonBackCall = nullptr;
                    ActionHelper::moveOutofSceneAndRemoveSelf(bag, 4, [this] { shakeSifter(); });
                    ActionHelper::moveOutofSceneAndRemoveSelf(spoon, 4);
                };
                spoon->startDragToWorldPositon(design(570, 330));
            }, 0.8f);
        }, 0.8f);
    }, 0.8f);
}

void DovrinMakeScene::shakeSifter() {
    Accelerometer::setInterval(0.1);
    Accelerometer::setEnabled(true);
    _sifter->removeAllComponents();
    RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
    touch->setIsCanMove(false);
    touch->setName("cTouch");
    _sifter->addComponent(touch.get());
    if (sieveVoiceFlag()) {
        sieveVoiceFlag() = false;
        playOnce(kSieveVoice);
    }
    RefPtr<ComponentAccelerateRotate> shake = ComponentAccelerateRotate::create(0);
    shake->setName("cShake");
    _sifter->addComponent(shake.get());
    tips()->showClickTip(this, _sifter->getPosition());
    ComponentTouchMove* cTouch = touch.get();
    ComponentAccelerateRotate* cShake = shake.get();
    shake->accelerateCall = [this, cTouch, cShake](const Acceleration& acc, Event*) {
        char text[96];
        std::snprintf(text, sizeof text, "x:%.2f, y:%.2f, z:%.2f", acc.x, acc.y, acc.z);
        log("%s", text);
        if (!(acc.x > kSiftTilt || acc.x < -kSiftTilt)) return;
        log("xxxx");
        cTouch->setEnabled(false);
        cShake->pause();
        startSifting();
        Accelerometer::setEnabled(false);
    };
    shake->start();
    touch->touchEndedCall = [this, cTouch, cShake](Touch*) {
        Accelerometer::setEnabled(false);
        cTouch->setEnabled(false);
        cShake->pause();
        log("touchEndedCalltouchEndedCall");
        startSifting();
    };
}

void DovrinMakeScene::startSifting() {
    tips()->removeAllTips();
    auto* oneShake = Sequence::create(MoveBy::create(0.2f, Point(0, -20)), MoveBy::create(0.2f, Point(0, 40)),
                                      MoveBy::create(0.2f, Point(0, -20)));
    _sifter->runAction(Sequence::create(Repeat::create(oneShake, 10), Call::create([this] {
        stopAllEffects();
        showNextStep();
        ActionHelper::moveOutofSceneAndRemoveSelf(_sifter, 4);
    })));
    if (ParticleSystem* powder = addParticle(_sifter, "particle/powder.plist", -1, Point(0, -40)))
        powder->setDuration(6.0f);
    playLoop("sound/sound1/Shake sprinkles.mp3");
    if (Node* yeast = _sifter->getChildByName("yeast"))
        yeast->runAction(Sequence::create(Delay::create(3.2f), FadeOut::create(2.0f)));
    Sprite* flour = Sprite::create(makePicture("bowl_flour.png"));
    _bowl->addContent(flour, "bowl_flour", 3, Point(0, 40));
    _nodeList.push_back(flour);
    _bowl->setContentVisible("bowl_flour", nullptr, true, true);
}

// ---------------------------------------------------------------- step 4: stirring

MixSpoonNode* DovrinMakeScene::makeStirrer(bool mixer) {
    MixSpoonNode* stirrer = MixSpoonNode::create(mixer ? "res/cake_pop/blender/blender1.png"
                                                       : "res/cake_pop/blender/blender2.png");
    if (!stirrer) return nullptr;
    if (mixer) stirrer->setAutoConfig();
    stirrer->setScale(mixer ? 0.55f : 0.65f);
    addToContentLayer(stirrer, 3, mixer ? kMixerTag : kWhiskTag);
    return stirrer;
}

void DovrinMakeScene::stepMix() {
    playOnce(kSpeedUpVoice);
    _bowl->addContent(ActionHelper::formatPattern(kBatterPattern, 1), "mix", 15, Point(0, 50));
    _mixer = makeStirrer(true);
    _whisk = makeStirrer(false);
    if (_mixer)
        ActionHelper::moveInToSceneBounce(_mixer.get(), design(110, 720), 3, [this] { armStirrer(_mixer.get()); }, 0.8f);
    if (_whisk)
        ActionHelper::moveInToSceneBounce(_whisk.get(), design(521, 760), 3, [this] { armStirrer(_whisk.get()); }, 0.8f);
}

StirRule::Flags& DovrinMakeScene::flagsOf(const MixSpoonNode* stirrer) const {
    return stirrer == _mixer.get() ? mixerFlags() : whiskFlags();
}

void DovrinMakeScene::armStirrer(MixSpoonNode* stirrer) {
    if (_chosenStirrer && _chosenStirrer != stirrer) return;  // it is already on its way out
    flagsOf(stirrer).arm();
    const bool mixer = stirrer == _mixer.get();
    stirrer->touchTagCall = [this, stirrer](int) { onStirrerTouched(stirrer); };
    stirrer->mixProgressCall = [this, stirrer](float percent) { onStirReport(stirrer, percent); };
    stirrer->mixReleaseCall = [stirrer, mixer] {
        SoundConfig::getInstance()->stopLoopEffect();
        if (mixer) stirrer->pauseDrill();
    };
    Rect area = _bowl->getBowlRect();
    area.origin = _bowl->convertToWorldSpace(area.origin);
    stirrer->setEnableAnimation(false);
    auto* batter = dynamic_cast<Sprite*>(_bowl->getChildByName("mix"));
    stirrer->startMix(area, batter, kBatterPattern, 1, 7, false);
}

void DovrinMakeScene::onStirrerTouched(MixSpoonNode* stirrer) {
    const bool mixer = stirrer == _mixer.get();
    _chosenStirrer = stirrer;
    MixSpoonNode* other = mixer ? _whisk.get() : _mixer.get();
    StirRule::Flags& flags = flagsOf(stirrer);
    if (flags.otherTool) {
        flags.otherTool = false;
        if (other && other->getParent()) {
            other->stopAllActions();
            other->removeAllComponents();
            ActionHelper::moveOutofSceneAndRemoveSelf(other, mixer ? 4 : 3);
        }
    }
    if (!mixer) stopAllEffects();
    stirrer->runAction(ScaleTo::create(0.5f, 0.85f));
    if (mixer && !tips()->getTipNode(TipsUIController::kTipRotate)) tips()->showMixTip90Degree(_bowl, Point(0, 0));
    stirrer->touchTagCall = nullptr;
}

void DovrinMakeScene::onStirReport(MixSpoonNode* stirrer, float percent) {
    const bool mixer = stirrer == _mixer.get();
    StirRule::Work work;
    work.first = [this] {
        _bowl->setContentVisible("mix", nullptr, false, false);
        tips()->removeAllTips();
        for (Node* node : _nodeList) node->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
        _nodeList.clear();
    };
    if (mixer) work.each = [stirrer] { stirrer->startDrill(); };
    work.end = [this, stirrer, mixer] {
        showNextStep();
        ActionHelper::moveOutofSceneAndRemoveSelf(stirrer, 3);
        if (mixer) stirrer->pauseDrill();
    };
    StirRule::report(this, stirrer, flagsOf(stirrer), percent, work);
}

void DovrinMakeScene::stepMixAbanded() {
    playOnce(kSpeedUpVoice);
    if (!_bowl->getChildByName("mix"))
        _bowl->addContent(ActionHelper::formatPattern(kBatterPattern, 1), "mix", 15, Point(0, 50));
    auto makeButton = [this](const char* picture, float scale, const Point& target) {
        ui::Button* button = ui::Button::create(picture, picture);
        button->setScale(scale);
        addToUILayer(button, 0);
        ActionHelper::moveInToSceneBounce(button, target, 3, nullptr, 0.8f);
        return button;
    };
    ui::Button* mixerButton = makeButton("res/cake_pop/blender/blender1.png", 0.5f, design(170, 810));
    Sprite* beaters = Sprite::create(MixSpoonNode::kMixerBeaters);
    beaters->setPosition(Point(60, -106));
    mixerButton->addChild(beaters, -1);
    ui::Button* whiskButton = makeButton("res/cake_pop/blender/blender2.png", 0.55f, design(521, 760));
    auto chosen = [this, mixerButton, whiskButton](bool mixer) {
        ui::Button* pressed = mixer ? mixerButton : whiskButton;
        ui::Button* other = mixer ? whiskButton : mixerButton;
        pressed->setVisible(false);
        pressed->setEnabled(false);
        other->setEnabled(false);
        ActionHelper::moveOutofSceneAndRemoveSelf(other, 4);
        MixSpoonNode* stirrer = makeStirrer(mixer);
        if (!stirrer) return;
        (mixer ? _mixer : _whisk) = stirrer;
        stirrer->setPosition(pressed->getPosition());
        stirrer->runAction(Sequence::create(MoveTo::create(0.6f, design(320, 520)), Call::create([this, stirrer] {
            tips()->showMixTip90Degree(_bowl, Point(0, 0));
            armStirrer(stirrer);
            flagsOf(stirrer).otherTool = false;
        })));
    };
    mixerButton->addTouchEventListener([chosen](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) chosen(true);
    });
    whiskButton->addTouchEventListener([chosen](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) chosen(false);
    });
}

// ---------------------------------------------------------------- step 5: hand-over

void DovrinMakeScene::stepOver() {
    const int food = static_cast<int>(ESDataManager::getInstance()->getCurrentFood());
    if (food == ESDataManager::kFoodCakePop)
        SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCakePopMakeScene::scene());
    else if (food == ESDataManager::kFoodCupcake)
        SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCupcakeChooseColorScene::scene());
}
