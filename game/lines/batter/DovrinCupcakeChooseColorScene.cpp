/*
 * Takes the player from choosing colours to a tray of piped batter, in two passes over the chosen
 * colours. The colours are stored in the cupcake record, and _colorIndex says which one is being
 * worked on. The first pass mixes each colour, spoons it into a bag and closes the bag; after the
 * cup is chosen, the second pass pipes each colour into it, and the baking scene follows. Within a
 * step, control moves through callbacks of actions, touches and tools. _colorIndex must be back at
 * 0 before each pass.
 */
#include "lines/batter/DovrinCupcakeChooseColorScene.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/RegistHelp.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/DovrinCupcakeBakeScene.h"
#include "tools/BowlNode.h"
#include "tools/MixSpoonNode.h"
#include "tools/ScoopSpoon.h"

using namespace eng;

namespace {

RegistHelp s_regist("DovrinCupcakeChooseColorScene", [] { return DovrinCupcakeChooseColorScene::create(); });

// ---- colour choice ----
constexpr const char* kCupboard = "res/dovrin_cupcake/4/cupboard/cupboard.png";
constexpr const char* kCupboardBottle = "res/dovrin_cupcake/4/cupboard/%d.png";
constexpr const char* kChooseColorsVoice = "sound/voice over1/Choose the colors.mp3";
constexpr const char* kBottleSound = "sound/sound1/Click button.mp3";
constexpr const char* kPickedMark = "ui/other/OK.png";
constexpr const char* kPickedParticle = "particle/chosen.plist";

// ---- mixing ----
constexpr const char* kMixBowl = "res/dovrin_cupcake/5/bowl_mix/bowl2_down.png";
constexpr const char* kMixBowlFront = "res/dovrin_cupcake/5/bowl_mix/bowl2_up.png";
constexpr const char* kPlainBatter = "res/dovrin_cupcake/5/bowl_mix/mixture.png";
constexpr const char* kColoringBottle = "res/dovrin_cupcake/5/coloring/coloring_bottle/%d.png";
constexpr const char* kColoringLayer = "res/dovrin_cupcake/5/coloring/bowl_coloring/%d.png";
constexpr const char* kColoringDrop = "res/dovrin_cupcake/5/coloring/coloring_drop/%d.png";
constexpr const char* kColoredBatter = "res/dovrin_cupcake/5/bowl_mix/%d_1.png";
constexpr const char* kStirrer = "res/dovrin_cupcake/5/stirrer.png";
constexpr const char* kDropSound = "sound/sound1/Water drop.mp3";
constexpr const char* kStirLoop = "Liquid mixing.mp3";
constexpr const char* kKeepStirringVoice = "sound/voice over1/Keep stirring until its even.mp3";
constexpr int kStirrerTag = 10;
constexpr int kStirLength = 30000;

// ---- the bag and the spoonfuls ----
constexpr const char* kHolder = "res/dovrin_cupcake/6/bag/cup_down.png";
constexpr const char* kHolderFront = "res/dovrin_cupcake/6/bag/cup_up.png";
constexpr const char* kBag = "res/dovrin_cupcake/6/bag/bag_1/bag1_down.png";
constexpr const char* kBagFront = "res/dovrin_cupcake/6/bag/bag_1/bag1_up.png";
constexpr const char* kBagMask = "res/dovrin_cupcake/6/bag/bag_1/bag_mix_shadow.png";
constexpr const char* kSpoon = "res/dovrin_cupcake/5/spoon_mix/spoon.png";
constexpr const char* kSpoonful = "res/dovrin_cupcake/5/spoon_mix/%d.png";
constexpr const char* kBagLayer = "res/dovrin_cupcake/6/bag/bag_1/%d_%d.png";
// For one colour this is the same file that kBagLayer gives with picture 2, so the filled bag
// takes over from the last spoonfuls with the same picture.
constexpr const char* kFilledBag = "res/dovrin_cupcake/6/bag/bag_1/%d_2.png";
constexpr const char* kPourSound = "sound/sound1/Pouring sauce.mp3";
constexpr const char* kBagSound = "sound/sound1/Plastic bag.mp3";
constexpr const char* kRubberBand = "res/dovrin_cupcake/6/bag/rubber.png";
constexpr const char* kClosedBagFront = "res/dovrin_cupcake/6/bag/bag_4/bag.png";
constexpr const char* kClosedBagContent = "res/dovrin_cupcake/6/bag/bag_4/%d.png";

// The picture and place of each spoonful's layer in the bag, by spoonful (1 to 3).
struct SpoonfulLayer {
    // The second number in kBagLayer; the first is the colour.
    int picture;
    int z;
    Point position;
};
// Read with the spoonful number less one. The third spoonful reuses picture 2, but lies higher
// and, with z 8, in front of the other two.
constexpr SpoonfulLayer kSpoonfulLayers[] = {{1, 2, Point(0, -20)}, {2, 3, Point(0, -40)}, {2, 8, Point(0, 0)}};

// The content and front pictures after each swipe stage (1 up, 2 sideways).
constexpr const char* kSwipedContent[] = {"res/dovrin_cupcake/6/bag/bag_2/%d.png",
                                          "res/dovrin_cupcake/6/bag/bag_3/%d.png"};
// Must stay in step with kSwipedContent, because onBagSwipeEnded picks from both with one index.
constexpr const char* kSwipedFront[] = {"res/dovrin_cupcake/6/bag/bag_2/bag2_up.png",
                                        "res/dovrin_cupcake/6/bag/bag_3/bag3_up.png"};

// ---- cup choice ----
constexpr const char* kCupItem = "res/dovrin_cupcake/6/cupcake_mold/%d.png";
constexpr const char* kTray = "res/dovrin_cupcake/6/ovenware_L/ovenware_l.png";
constexpr const char* kTrayCup = "res/dovrin_cupcake/6/ovenware_L/%d_0.png";
constexpr const char* kCupsVoice = "sound/voice over1/decoration/See all those fancy cups.mp3";

// ---- piping ----
constexpr const char* kPipingBag = "res/dovrin_cupcake/6/bag/bag_0/%d.png";
// Shares a folder with kTrayCup but is numbered by colour: colour 3 is 3.png, whereas cup 3 is
// 3_0.png.
constexpr const char* kPipedBatter = "res/dovrin_cupcake/6/ovenware_L/%d.png";

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }
// The tray, the cup and the piped batter all take their places from here, so they stay aligned
// with one another.
Point fromBottom(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderBottom); }
std::string picture(const char* pattern, int n) { return ActionHelper::formatPattern(pattern, n); }
// A picture of a pattern with two integer fields.
std::string picture(const char* pattern, int a, int b) {
    // The buffer holds 255 characters and the closing zero; snprintf cuts a longer name short
    // instead of writing past the end.
    char name[256];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}
void playOnce(const std::string& path) { CMAudioUtil::getInstance()->playEffect(path, false); }
TipsUIController* tips() { return TipsUIController::getInstance(); }
ESDataManager* store() { return ESDataManager::getInstance(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }

}  // namespace

Scene* DovrinCupcakeChooseColorScene::scene() {
    Scene* scene = Scene::create();
    if (DovrinCupcakeChooseColorScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCupcakeChooseColorScene* DovrinCupcakeChooseColorScene::create() {
    return createAndInit<DovrinCupcakeChooseColorScene>();
}

DovrinCupcakeChooseColorScene::DovrinCupcakeChooseColorScene() {
    // The order here is the order in which the names enter _stepNames. The colour passes repeat
    // stepMixColor and stepAddMix by calling them directly, so a repeat does not go through
    // showNextStep.
    const std::pair<const char*, void (DovrinCupcakeChooseColorScene::*)()> steps[] = {
        {"stepChooseColors", &DovrinCupcakeChooseColorScene::stepChooseColors},
        {"stepMixColor", &DovrinCupcakeChooseColorScene::stepMixColor},
        {"stepChooseCup", &DovrinCupcakeChooseColorScene::stepChooseCup},
        {"stepAddMix", &DovrinCupcakeChooseColorScene::stepAddMix},
    };
    for (const auto& [name, step] : steps) {
        // The member pointer is copied into the closure, because the table is local to the
        // constructor and gone before any step runs.
        _stepMap.emplace(name, [this, step] { (this->*step)(); });
        _stepNames.emplace_back(name);
    }
}

DovrinCupcakeChooseColorScene::~DovrinCupcakeChooseColorScene() = default;

bool DovrinCupcakeChooseColorScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    showNextStep();
    return true;
}

int DovrinCupcakeChooseColorScene::colorCount() const {
    return static_cast<int>(store()->getDovrincupcakeFood().colors.size());
}

// Gives the colour number at _colorIndex, or 0 when the index is outside the list. Chosen colours
// are bottle tags from 1 to 12, so 0 cannot be mistaken for one; the two steps that start from a
// colour check for it.
int DovrinCupcakeChooseColorScene::currentColor() const {
    const auto colors = store()->getDovrincupcakeFood().colors;
    if (_colorIndex < 0 || _colorIndex >= static_cast<int>(colors.size())) return 0;
    return colors[static_cast<size_t>(_colorIndex)];
}

// ================================================================ colour choice

void DovrinCupcakeChooseColorScene::stepChooseColors() {
    // The record here is a copy: a change counts only once it is handed back to the store.
    // Emptying the colours keeps those of an earlier cupcake from being mixed again.
    auto record = store()->getDovrincupcakeFood();
    record.colors.clear();
    store()->setDovrincupcakeFood(record);

    _cupboard = Sprite::create(kCupboard);
    _cupboard->setPosition(CMVisibleRect::getCenterOfScene());
    addToContentLayer(_cupboard, 0, 0);

    playOnce(kChooseColorsVoice);
    // The callback is ready from the start, but it is a tapped bottle that brings the button up,
    // by which time the record is about to receive its first colour.
    _nextCallback = [this] { closeCupboard(); };

    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 4; ++i) {
            // One number serves as picture, tag and colour. In row j = 1 and column i = 2 it is 1
            // * 4 + 2 + 1 = 7, and that bottle stands at (187 + 260, 805 - 240) = (447, 565).
            const int n = j * 4 + i + 1;
            ui::Button* bottle = ui::Button::create(picture(kCupboardBottle, n));
            bottle->setPosition(Point(187.f + 130.f * static_cast<float>(i), 805.f - 240.f * static_cast<float>(j)));
            bottle->addTouchEventListener([this, bottle](Ref*, ui::TouchEventType type) {
                if (type == ui::TouchEventType::ENDED) onBottleTapped(bottle);
            });
            _cupboard->addChild(bottle, 1, n);
        }
    }
}

void DovrinCupcakeChooseColorScene::onBottleTapped(ui::Button* bottle) {
    playOnce(kBottleSound);
    const int color = bottle->getTag();
    showNextButton();
    // A bottle can be taken once, so the list never gets the same colour twice from here.
    bottle->setTouchEnabled(false);

    auto record = store()->getDovrincupcakeFood();
    record.colors.push_back(color);
    store()->setDovrincupcakeFood(record);

    Sprite* mark = Sprite::create(kPickedMark);
    mark->setPosition(Point(61, 33));
    bottle->addChild(mark);
    if (ParticleSystem* sparkle = ParticleSystem::create(kPickedParticle)) {
        const Size size = bottle->getContentSize();
        sparkle->setPosition(Point(size.width / 2, size.height / 2));
        bottle->addChild(sparkle);
    }
    // Reaching kMaxColors closes the cupboard at once, with no press of Next.
    if (static_cast<int>(record.colors.size()) >= kMaxColors) closeCupboard();
}

// Can be reached from Next or from the last allowed bottle. The first call clears _cupboard, so a
// second one returns at the check and the next step starts only once.
void DovrinCupcakeChooseColorScene::closeCupboard() {
    if (!_cupboard) return;
    _nextCallback = nullptr;
    hideNextButton();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The bottles stay on screen for the half second of shrinking; without their listeners a late
    // tap can no longer add a colour.
    for (Node* child : _cupboard->getChildren()) dispatcher->removeEventListenersForTarget(child);
    Sprite* cupboard = _cupboard;
    _cupboard = nullptr;
    // showNextStep runs before RemoveSelf, so the next step is set up while the shrunken cupboard
    // is still attached. The field was cleared above, and the local pointer is what carries the
    // cupboard through.
    cupboard->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.5f, 0.1f)),
                                         Call::create([this] { showNextStep(); }), RemoveSelf::create()));
}

// ================================================================ mixing

void DovrinCupcakeChooseColorScene::stepMixColor() {
    const int color = currentColor();
    // Returning here leaves the step without a bowl, since a colour of 0 has no pictures to load.
    if (!ASSERT_LOG(color > 0, "stepMixColor needs a chosen colour at the colour index")) return;

    _bowl = BowlNode::create(kMixBowl, kMixBowlFront);
    addToContentLayer(_bowl, 0, 0);
    Sprite* batter = Sprite::create(kPlainBatter);
    // Contents are found again by name: "mix" is the plain batter, "oil" the colouring poured on
    // it and "mix1" the coloured batter that the stirrer works on.
    _bowl->addContent(batter, "mix", 1, Point());
    // Set after addContent, so the batter ends up opaque whatever opacity it was given while being
    // added.
    batter->setOpacity(255);

    ActionHelper::moveInToSceneBounce(_bowl, design(320, 300), kActionDirectionLeft, [this, color] {
        BowlNode* bottle = BowlNode::create(picture(kColoringBottle, color), "");
        addToContentLayer(bottle, 3, 0);
        Sprite* coloring = Sprite::create(picture(kColoringLayer, color));
        _bowl->addContent(coloring, "oil", 3, Point());
        // Remembered so that the first stirring report can fade it out. The same list later
        // collects the spoonful layers, so each user has to empty it when done.
        _nodeList.push_back(coloring);
        ActionHelper::moveInToSceneBounce(bottle, design(320, 770), kActionDirectionRight,
                                          [this, bottle] { onColoringBottleArrived(bottle); });
    });
}

void DovrinCupcakeChooseColorScene::onColoringBottleArrived(BowlNode* bottle) {
    tips()->showMoveTipBezel(this, design(320, 720), design(320, 320));
    // Two gates stand before the colour falls: the bottle has to reach the pour point, and then
    // beginPour has to report back. The tip for each gate is taken down once it is passed.
    bottle->setPourWorldPoint(design(458, 591), [this, bottle] {
        tips()->removeAllTips();
        tips()->showAccelerateTip(this, bottle->getPosition(), false);
        bottle->beginPour(-70.f, [this, bottle] { dropColoring(bottle); }, true);
    });
}

void DovrinCupcakeChooseColorScene::dropColoring(BowlNode* bottle) {
    tips()->removeAllTips();
    // Both points are in the bottle's own tilted space. With the bottle turned to -70 degrees, the
    // slanting step of (-242, -86) becomes a fall of about 257 units almost straight down on the
    // screen.
    const Point start(-18, 125);
    const Point end(-260, 39);
    Sprite* drop = Sprite::create(picture(kColoringDrop, currentColor()));
    drop->setPosition(start);
    // A child turns with its parent, so the opposite angle keeps the drop upright: -70 for the
    // bottle and +70 for the drop cancel out.
    drop->setRotation(-bottle->getRotation());
    drop->setScale(0.f);
    bottle->addChild(drop);
    playOnce(kDropSound);
    // The colouring shows in the bowl when the first drop lands, 0.3 + 1.3 = 1.6 s after the
    // start. The second drop is gone after 3.8 s in all; then the bottle leaves, and once it is
    // out mix begins.
    drop->runAction(Sequence::create({
        EaseBackOut::create(ScaleTo::create(0.3f, 1.f)),
        MoveTo::create(1.3f, end),
        Call::create([this] { _bowl->setContentVisible("oil", nullptr, true, true); }),
        FadeOut::create(0.3f),
        Call::create([drop, start] {
            // One sprite plays both drops. The fade left it transparent and the move left it at
            // the end point, so both are put back before the second fall.
            playOnce(kDropSound);
            drop->setOpacity(255);
            drop->setPosition(start);
        }),
        EaseBackOut::create(ScaleTo::create(0.3f, 1.f)),
        MoveTo::create(1.3f, end),
        FadeOut::create(0.3f),
        Call::create([this, bottle] {
            ActionHelper::moveOutofSceneAndRemoveSelf(bottle, kActionDirectionRight, [this] { mix(); });
        }),
    }));
}

void DovrinCupcakeChooseColorScene::mix() {
    Sprite* colored = Sprite::create(picture(kColoredBatter, currentColor()));
    // Shares z 1 with the plain batter and is added after it, so it is drawn over it.
    _bowl->addContent(colored, "mix1", 1, Point());

    MixSpoonNode* stirrer = MixSpoonNode::create(kStirrer);
    addToContentLayer(stirrer, 3, kStirrerTag);
    stirrer->setScale(0.8f);
    stirrer->setMixLength(kStirLength);
    ActionHelper::moveInToSceneBounce(stirrer, design(521, 694), kActionDirectionLeft,
                                      [this, stirrer] { armStirrer(stirrer); });
    tips()->showMixTip90Degree(_bowl, Point());
}

void DovrinCupcakeChooseColorScene::armStirrer(MixSpoonNode* stirrer) {
    // Both flags are set again for each colour, because this runs once per bowl.
    _stirFirstReport = true;
    _stirVoiceArmed = true;
    // The first touch only disarms itself.
    stirrer->touchTagCall = [stirrer](int) { stirrer->touchTagCall = nullptr; };
    stirrer->mixProgressCall = [this, stirrer](float percent) { onStirProgress(stirrer, percent); };
    stirrer->mixReleaseCall = [] { SoundConfig::getInstance()->stopLoopEffect(); };
    const Rect bowlRect = _bowl->getBowlRect();
    // startMix gets the area in world coordinates. Just the corner is converted and the size is
    // kept, which holds as long as the bowl is neither scaled nor turned.
    const Rect area(_bowl->convertToWorldSpace(bowlRect.origin), bowlRect.size);
    stirrer->setEnableAnimation(true);
    // The second part is added after formatting, so its %d survives as the frame number. For
    // colour 4 the result is "res/dovrin_cupcake/5/bowl_mix/4_%d.png", and frame 1 of it is the
    // kColoredBatter picture already in the bowl.
    const std::string frames = ActionHelper::formatPattern("res/dovrin_cupcake/5/bowl_mix/%d", currentColor()) + "_%d.png";
    stirrer->startMix(area, dynamic_cast<Sprite*>(_bowl->getChildByName("mix1")), frames, 1, 4, false);
}

void DovrinCupcakeChooseColorScene::onStirProgress(MixSpoonNode* stirrer, float percent) {
    // One-time work waits for the first real stirring, not for the first touch: the progress
    // display appears, the tip goes and the colouring fades away. The list is emptied at once,
    // because its nodes remove themselves after 0.3 s.
    if (_stirFirstReport) {
        _stirFirstReport = false;
        initProgressTimer();
        _bowl->setContentVisible("mix1", nullptr, false, false);
        tips()->removeAllTips();
        for (Node* node : _nodeList) node->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
        _nodeList.clear();
    }
    SoundConfig::getInstance()->playLoopEffect(kStirLoop);
    const int r = Random::uniformInt(30, 50);
    // The limit is drawn anew for each report, between 30 and 50. At 30 percent or less the voice
    // cannot come, above 50 it is certain, and in between it depends on the draw; the flag then
    // keeps it to once per colour.
    if (static_cast<float>(r) < percent && _stirVoiceArmed) {
        _stirVoiceArmed = false;
        playOnce(kKeepStirringVoice);
    }
    if (_progressTimer) _progressTimer->setPercentage(percent);
    if (percent > 99.f) {
        removeProgressTimer();
        SoundConfig::getInstance()->stopLoopEffect();
        // With the callback gone, a further report above 99 cannot send the stirrer off again and
        // start pack twice.
        stirrer->mixProgressCall = nullptr;
        ActionHelper::moveOutofSceneAndRemoveSelf(stirrer, kActionDirectionLeft, [this] { pack(); });
    }
}

// ================================================================ the three spoonfuls

void DovrinCupcakeChooseColorScene::pack() {
    _bowl->runAction(MoveTo::create(0.5f, design(137, 288)));

    _bagHolder = BowlNode::create(kHolder, kHolderFront);
    addToContentLayer(_bagHolder, 0, 0);
    _bag = BowlNode::create(kBag, kBagFront);
    // The bag is a child of its holder, so moving or removing the holder takes along the bag and
    // all it contains.
    _bagHolder->addChild(_bag, 1);
    _bag->initMaskNode(kBagMask, Point());
    ActionHelper::moveInToSceneBounce(_bagHolder, design(479, 322), kActionDirectionRight,
                                      [this] { onHolderArrived(); });
}

void DovrinCupcakeChooseColorScene::onHolderArrived() {
    ScoopSpoon* spoon = ScoopSpoon::create(kSpoon);
    spoon->setContent(picture(kSpoonful, currentColor()), Point());
    addToContentLayer(spoon, 11, 0);
    spoon->setMoveContentOffset(Point(-50, -50));
    ActionHelper::moveInToSceneBounce(spoon, design(370, 856), kActionDirectionLeft, [this, spoon] {
        // The same spoon makes all three trips, so its callbacks are set once, before the first
        // trip starts. A trip goes from scooping to pouring to the way back, and onSpoonBack
        // decides whether another follows.
        spoon->scoopedCall = [this, spoon] {
            tips()->removeAllTips();
            tips()->showMoveTipBezel(this, design(179, 523), design(570, 575));
            spoon->setBackPosition(design(570, 575));
        };
        spoon->pourStartCall = [] {
            tips()->removeAllTips();
            playOnce(kPourSound);
        };
        spoon->contentPouredCall = [this] { addSpoonfulToBag(); };
        spoon->spoonBackCall = [this, spoon] { onSpoonBack(spoon); };
        startSpoonful(spoon);
    });
}

void DovrinCupcakeChooseColorScene::startSpoonful(ScoopSpoon* spoon) {
    tips()->showMoveTipBezel(this, spoon->getPosition() + Point(0, -100), design(179, 342));
    spoon->startDragToWorldPositon(design(179, 523));
}

void DovrinCupcakeChooseColorScene::addSpoonfulToBag() {
    // _scoopCount counts from 1 and is raised in onSpoonBack, after the pour, so here it still
    // names the spoonful in hand. The check keeps the table index between 0 and 2. For colour 4
    // and spoonful 3, entry 2 gives the name "color3", the file 4_2.png and z 8.
    if (_scoopCount < 1 || _scoopCount > 3) return;
    const SpoonfulLayer& layer = kSpoonfulLayers[_scoopCount - 1];
    const std::string name = "color" + std::to_string(_scoopCount);
    Sprite* spoonful = Sprite::create(picture(kBagLayer, currentColor(), layer.picture));
    // Transparent first, so that the layer fades in.
    spoonful->setOpacity(0);
    _bag->addContentToMask(spoonful, name, layer.z, layer.position);
    _bag->setContentInMaskVisible(name, nullptr, true, true);
    // Remembered so that packBag can swap the three layers for one picture of the filled bag.
    _nodeList.push_back(spoonful);
}

void DovrinCupcakeChooseColorScene::onSpoonBack(ScoopSpoon* spoon) {
    ++_scoopCount;
    // The count goes to 2 and 3 for two more trips; at 4 the spoon is done, and the count returns
    // to 1 for the next colour's bag.
    if (_scoopCount < 4) {
        startSpoonful(spoon);
        return;
    }
    _scoopCount = 1;
    ActionHelper::moveOutofSceneAndRemoveSelf(spoon, kActionDirectionRight, [this] {
        // The field is cleared before the bowl slides out and removes itself; the next colour
        // makes its own bowl in stepMixColor.
        BowlNode* bowl = _bowl;
        _bowl = nullptr;
        ActionHelper::moveOutofSceneAndRemoveSelf(bowl, kActionDirectionLeft, [this] {
            _bagHolder->runAction(Sequence::create(MoveTo::create(0.5f, CMVisibleRect::getCenterOfScene()),
                                                   Call::create([this] {
                                                       RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
                                                       // The bag should report swipes but stay in place
                                                       // under the finger.
                                                       touch->setIsCanMove(false);
                                                       _bag->addComponent(touch.get());
                                                       // The bag owns the component once it is added, so
                                                       // this plain pointer is valid only as long as the
                                                       // bag; onBagClosed clears both together.
                                                       _bagTouch = touch.get();
                                                       packBag();
                                                   })));
        });
    });
}

// ================================================================ closing the bag

void DovrinCupcakeChooseColorScene::packBag() {
    // Sets up the stage that _bagStage names: 1 waits for an upward swipe, 2 for a sideways one,
    // and 3 ends the swiping and brings the rubber band. onBagSwipeEnded raises the stage and
    // calls this again.
    if (!_bag || !_bagTouch) return;
    switch (_bagStage) {
        case 1: {
            tips()->showMoveTip(this, design(400, 200), design(400, 400));
            // The loose layers in the mask give way to one picture that setPicture can change from
            // stage to stage. The list must be emptied too, or stepMixColor would add to nodes
            // that are gone.
            for (Node* node : _nodeList) node->removeFromParent();
            _nodeList.clear();
            _bagContent = Sprite::create(picture(kFilledBag, currentColor()));
            _bag->addContent(_bagContent, "inBag", 2, Point());
            _bagContent->setOpacity(255);
            break;
        }
        case 2:
            tips()->showMoveTip(this, design(300, 400), design(400, 400));
            break;
        case 3:
            _bagTouch->touchMovedCall = nullptr;
            _bagTouch->touchEndedCall = nullptr;
            bringRubberBand();
            return;
        default:
            return;
    }
    _bagTouch->touchMovedCall = [this](Touch* touch) { onBagSwipeMoved(touch->getDelta()); };
    _bagTouch->touchEndedCall = [this](Touch*) { onBagSwipeEnded(); };
}

void DovrinCupcakeChooseColorScene::onBagSwipeMoved(const Point& delta) {
    // Stage 1 counts the upward part of each move, stage 2 the rightward part.
    const float along = _bagStage == 1 ? delta.y : delta.x;
    log("======deltaY %f", static_cast<double>(along));
    // Moves in the other direction are ignored, not subtracted: in stage 1, vertical steps of +30,
    // -10 and +25 add up to 55.
    if (along > 0.f) _swipeDistance += along;
    log("======s_d %f", static_cast<double>(_swipeDistance));
}

void DovrinCupcakeChooseColorScene::onBagSwipeEnded() {
    // A swipe that falls short keeps its distance, so several short ones can complete a stage
    // together. The stage check matters because the picture tables have entries for stages 1 and 2
    // alone.
    if (_swipeDistance <= kSwipeLength || (_bagStage != 1 && _bagStage != 2)) return;
    playOnce(kBagSound);
    tips()->removeAllTips();
    _swipeDistance = 0.f;
    // Taken before the stage is raised, as it names the stage just finished. Ending stage 1 gives
    // index 0 and the bag_2 pictures, and ending stage 2 gives index 1 and the bag_3 pictures.
    const int done = _bagStage - 1;
    ++_bagStage;
    _bagContent->setPicture(picture(kSwipedContent[done], currentColor()));
    _bag->updateBowlConfig("", kSwipedFront[done], "");
    packBag();
}

void DovrinCupcakeChooseColorScene::bringRubberBand() {
    BowlNode* band = BowlNode::create(kRubberBand, "");
    addToContentLayer(band, 2, 0);
    ActionHelper::moveInToSceneBounce(band, design(508, 668), kActionDirectionRight, [this, band] {
        tips()->showMoveTipBezel(this, design(508, 668), design(333, 445));
        band->setPourWorldPoint(design(333, 545), [this, band] {
            tips()->removeAllTips();
            // The band swells to 1.2 and back in 0.6 s and is hidden in the same run in which the
            // closed bag's picture appears, so the two are not seen together.
            band->runAction(Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.0f), Hide::create(),
                                             Call::create([this] { onBagClosed(); })));
        });
    });
}

void DovrinCupcakeChooseColorScene::onBagClosed() {
    // No case of packBag handles 4, so a stray call can no longer reopen the swiping.
    _bagStage = 4;
    _bagContent->setPicture(picture(kClosedBagContent, currentColor()));
    _bag->updateBowlConfig("", kClosedBagFront, "");
    stepFinishEffect(
        _bagHolder,
        [this] {
            // The bag, its content and its touch component all go with the holder. The four fields
            // are cleared before it slides out, so none is left pointing at a removed node when
            // the next colour starts.
            BowlNode* holder = _bagHolder;
            _bagHolder = nullptr;
            _bag = nullptr;
            _bagContent = nullptr;
            _bagTouch = nullptr;
            ActionHelper::moveOutofSceneAndRemoveSelf(holder, kActionDirectionLeft, [this] { nextColorOrCup(); });
        },
        CMVisibleRect::getCenterOfScene());
}

void DovrinCupcakeChooseColorScene::nextColorOrCup() {
    // With two colours, the first bag raises the index to 1, which is below 2, and mixing starts
    // over at bag stage 1. The second raises it to 2, so it returns to 0 for the piping pass and
    // the cup choice follows.
    ++_colorIndex;
    const int count = colorCount();
    log("num %d ====", count);
    log("_colorIndex %d ====", _colorIndex);
    if (_colorIndex < count) {
        _bagStage = 1;
        stepMixColor();
        return;
    }
    _colorIndex = 0;
    showNextStep();
}

// ================================================================ cup choice

void DovrinCupcakeChooseColorScene::stepChooseCup() {
    _DecorationConfig items("dovrincupcake", "cup", "", "", kCupItem, kCupItem, 1, 12, 10);
    _ScrollViewConfig bar(Size(getContentSize().width, 224.f), "", "", design(320, 724),
                          CMVisibleRect::getPosition(320, -90, kBorderDesign, kBorderTop), 191.f);
    playOnce(kCupsVoice);
    createScrollView(items, [this](ui::Widget* item) { onCupTapped(item); }, bar, false);

    Sprite* tray = Sprite::create(kTray);
    tray->setAnchorPoint(Point(0.5f, 0.f));
    tray->setPosition(fromBottom(320, 0));
    // The layers build up from here: tray at z 2, cup at 3, piped batter at 8 and the piping bag
    // at 20.
    addToContentLayer(tray, 2, 0);
}

void DovrinCupcakeChooseColorScene::onCupTapped(ui::Widget* item) {
    if (_cupChosen || !_pickerList) return;
    // Next waits for this cup to land.
    hideNextButton();
    // The list stays off until onCupLanded, so a second cup cannot take off while this one is
    // flying.
    _pickerList->setEnabled(false);
    const int cup = item->getTag();
    log("===item clicked %d====", cup);
    auto record = store()->getDovrincupcakeFood();
    // The choice is stored at the tap, while the cup on the tray changes at landing; updateCup
    // then reads the number back from the record.
    record.cupIndex = cup;
    store()->setDovrincupcakeFood(record);

    Sprite* copy = Sprite::create(picture(kCupItem, cup));
    copy->setScale(0.3f);
    const Point start = _pickerList->getInnerContainer()->convertToWorldSpace(item->getPosition());
    copy->setPosition(start);
    addChild(copy, INT_MAX);
    copy->runAction(Sequence::create(
        Together::create(ActionHelper::moveToPostionByBezier(start, design(320, 346), 0.8f, Point(200, 250)),
                         EaseBackOut::create(ScaleTo::create(0.8f, 1.15f))),
        Call::create([this] { onCupLanded(); }), RemoveSelf::create()));
    _nextCallback = [this] { cupDone(); };
}

void DovrinCupcakeChooseColorScene::onCupLanded() {
    // A cup that lands after the choice is final must not bring Next and the list back.
    if (_cupChosen) return;
    showNextButton();
    if (_pickerList) _pickerList->setEnabled(true);
    updateCup();
    showParticle(this, CMVisibleRect::getCenterOfScene());
}

void DovrinCupcakeChooseColorScene::cupDone() {
    hideNextButton();
    _nextCallback = nullptr;
    // Makes the choice final: onCupTapped and onCupLanded both return early from now on.
    _cupChosen = true;
    if (!_pickerNode) {
        showNextStep();
        return;
    }
    if (_pickerList) _pickerList->setEnabled(false);
    Node* picker = _pickerNode;
    // The picker slides 800 to the right in half a second. The next step starts then, and the
    // three picker fields are cleared before RemoveSelf takes the node, so they do not point at it
    // afterwards.
    picker->runAction(Sequence::create(MoveBy::create(0.5f, Point(800, 0)), Call::create([this] { showNextStep(); }),
                                       Call::create([this] {
                                           _pickerNode = nullptr;
                                           _pickerList = nullptr;
                                           _selectedItem = nullptr;
                                       }),
                                       RemoveSelf::create()));
}

void DovrinCupcakeChooseColorScene::updateCup() {
    // The first landing makes the sprite and later ones just change its picture, so trying several
    // cups leaves one cup on the tray. Cup 7 shows 7_0.png.
    if (!_cupPicture) {
        _cupPicture = Sprite::create();
        _cupPicture->setAnchorPoint(Point(0.5f, 0.f));
        _cupPicture->setPosition(fromBottom(320, 0));
        addToContentLayer(_cupPicture, 3, 0);
    }
    _cupPicture->setPicture(picture(kTrayCup, store()->getDovrincupcakeFood().cupIndex));
}

// ================================================================ piping

void DovrinCupcakeChooseColorScene::stepAddMix() {
    const int color = currentColor();
    if (!ASSERT_LOG(color > 0, "stepAddMix needs a chosen colour at the colour index")) return;
    BowlNode* bag = BowlNode::create(picture(kPipingBag, color), "");
    // _fillBag marks the bag in use; the touch callbacks compare their own bag with it to tell
    // whether they still count.
    _fillBag = bag;
    addToContentLayer(bag, 20, 0);
    bag->setScale(0.7f);
    ActionHelper::moveInToSceneBounce(bag, design(320, 796), kActionDirectionRight, [this, bag] {
        bag->setPourWorldPoint(design(404, 522), [this, bag] { onFillBagPlaced(bag); });
    });
}

void DovrinCupcakeChooseColorScene::onFillBagPlaced(BowlNode* bag) {
    const Point at = bag->getPosition();
    tips()->showPressTip(this, at + Point(0, 30), at);
    RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
    // The name is how onFillDone finds this component again to switch it off.
    touch->setName(kBagTouchName);
    touch->setIsCanMove(false);
    // Only the bag of the colour being piped reacts.
    touch->touchBeganCall = [this, bag](Touch*) {
        if (bag != _fillBag) return;
        tips()->removeAllTips();
        // The first press creates the filling and its actions, while later ones wake those that a
        // release has paused. nextColorOrBake sets the flag again for each new bag.
        if (_firstPress) {
            _firstPress = false;
            startPress();
        } else {
            resumePress();
        }
        SoundConfig::getInstance()->playLoopEffect(kPourSound);
    };
    touch->touchEndedCall = [this, bag](Touch*) {
        if (bag != _fillBag) return;
        pausePress();
        SoundConfig::getInstance()->stopLoopEffect();
    };
    bag->addComponent(touch.get());
}

void DovrinCupcakeChooseColorScene::startPress() {
    if (!_fillBag) return;
    _fillBag->runAction(Forever::create(ActionHelper::createFloatAction(0.4f)));
    if (_fill) return;
    _fill = Sprite::create(picture(kPipedBatter, currentColor()));
    _fill->setPosition(fromBottom(320, 297));
    addToContentLayer(_fill, 8, 0);
    _fill->setScale(0.f);
    // The filling grows from nothing to full size. Releasing the bag pauses this action, so
    // kFillSeconds counts the time the bag is held and not the time that passes.
    _fill->runAction(Sequence::create(ScaleTo::create(kFillSeconds, 1.0f), Call::create([this] { onFillDone(); })));
}

void DovrinCupcakeChooseColorScene::resumePress() {
    if (_fillBag) actions()->resumeTarget(_fillBag);
    if (_fill) actions()->resumeTarget(_fill);
}

void DovrinCupcakeChooseColorScene::pausePress() {
    // Pausing keeps the actions with their progress: a filling that is half grown stays so and
    // goes on from there after resumePress.
    if (_fillBag) actions()->pauseTarget(_fillBag);
    if (_fill) actions()->pauseTarget(_fill);
}

void DovrinCupcakeChooseColorScene::onFillDone() {
    SoundConfig::getInstance()->stopLoopEffect();
    ++_colorIndex;
    // The finger is still on the bag: its release must not freeze the leaving bag.
    BowlNode* bag = _fillBag;
    // From here on the old bag's callbacks return at their first check, so a late release cannot
    // pause anything. The local pointer carries the bag through the rest.
    _fillBag = nullptr;
    if (bag) {
        if (Component* touch = bag->getComponent(kBagTouchName)) touch->setEnabled(false);
        actions()->resumeTarget(bag);
    }
    if (_fill) _fill->stopAllActions();
    // The delay runs on the scene, so it depends on neither the leaving bag nor the finished
    // filling. After 0.8 s the next colour starts whether or not the bag is out.
    runAction(Sequence::create(Delay::create(0.8f), Call::create([this] { nextColorOrBake(); })));
    if (bag) ActionHelper::moveOutofSceneAndRemoveSelf(bag, kActionDirectionRight);
}

void DovrinCupcakeChooseColorScene::nextColorOrBake() {
    const int count = colorCount();
    log("num %d ====", count);
    log("_colorIndex %d ====", _colorIndex);
    // Only the pointer is dropped; the piped picture stays in the content layer, and the next
    // colour is added later at the same place and z, so it grows over it. startPress makes no new
    // filling while this is set.
    _fill = nullptr;
    _firstPress = true;
    // With three colours, the index comes here as 1 and 2 for another bag, then as 3 for the oven.
    // It goes back to 0 first, as it does at the end of the mixing pass.
    if (_colorIndex < count) {
        stepAddMix();
        return;
    }
    _colorIndex = 0;
    SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCupcakeBakeScene::scene());
}
