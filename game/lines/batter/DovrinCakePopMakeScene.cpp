/*
 * Takes cake-pop batter from bowl to oven: it is poured into four cups, each cup is coloured and
 * stirred, the cups are emptied into a plate, and the plate is baked. The constructor queues the
 * steps by name, and the callback that closes one step calls showNextStep for the next, so control
 * runs through nested animation callbacks. _cupIndex names the cup in hand in both the colouring
 * and the plate steps. Chosen colours go into the ESDataManager record, and the plate step reads
 * them back from there.
 */
#include "lines/batter/DovrinCakePopMakeScene.h"

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/RegistHelp.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/CakepopOvenPlateNode.h"
#include "lines/batter/DovrinCakePopPressScene.h"
#include "tools/BowlNode.h"
#include "tools/MixSpoonNode.h"
#include "tools/OvenNode.h"

using namespace eng;

namespace {

// Built during static initialisation, so the factory is handed over under the class name before
// any scene is asked for.
RegistHelp s_regist("DovrinCakePopMakeScene", [] { return DovrinCakePopMakeScene::create(); });

// Fixed screen places go through this conversion, but MoveBy distances such as 800 are passed on
// as they are.
Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

// The id it returns can be dropped because the sound does not loop. The pouring and oven loops
// call playEffect directly and keep their ids, since they must be stopped by hand.
uint32_t playOnce(const char* path) { return CMAudioUtil::getInstance()->playEffect(path, false); }

ESDataManager* data() { return SingleTon<ESDataManager>::getInstance(); }
TipsUIController* tips() { return SingleTon<TipsUIController>::getInstance(); }

// A pattern of the colour's numbered series: "<prefix><colour>_%d.png".
std::string colorSeries(const char* prefix, int color) {
    // The tail is added after the colour has been formatted in, so its own %d survives for the
    // frame number: "mixture%d" with colour 3 becomes "mixture3_%d.png".
    return ActionHelper::formatPattern(prefix, color) + "_%d.png";
}

// Design coordinates, clockwise from the upper left: cups 0 and 1 above, 2 lower right, 3 lower
// left. stepChooseColor relies on this layout when it sends cups 1 and 2 off to the right and cup
// 3 to the left.
const Point kCupHomes[DovrinCakePopMakeScene::kCupCount] = {Point(155, 430), Point(478, 430), Point(467, 193),
                                                            Point(156, 193)};
// Indexed like the cups: entry i is where the player has to bring cup i before it pours into the
// plate.
const Point kMouldPourPoints[DovrinCakePopMakeScene::kCupCount] = {Point(50, 548), Point(333, 528), Point(47, 462),
                                                                   Point(334, 445)};
// Where the bowl stands over a cup while it pours into it, from the cup's home.
const Point kBowlOverCup(136, 230);
// Every cup waits here while it is not in use.
const Point kCupsAside(-500, -500);

}  // namespace

// Static, so one set of flags serves all four cups and every instance of the scene; armStirrer
// arms it again before each stir.
StirRule::Flags DovrinCakePopMakeScene::s_stirFlags;

Scene* DovrinCakePopMakeScene::scene() {
    Scene* scene = Scene::create();
    // If the layer cannot be created the scene is still returned, just without it.
    if (DovrinCakePopMakeScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakePopMakeScene* DovrinCakePopMakeScene::create() { return createAndInit<DovrinCakePopMakeScene>(); }

DovrinCakePopMakeScene::DovrinCakePopMakeScene() {
    // The constructor runs for each instance but the registry outlives them, so the reset entry is
    // added just once under this name.
    if (!ResetRegistry::has("DovrinCakePopMakeScene.stirFlags"))
        ResetRegistry::add("DovrinCakePopMakeScene.stirFlags", [] { s_stirFlags.arm(); });
    _stepMap.emplace("stepPourInCup", [this] { stepPourInCup(); });
    _stepMap.emplace("stepChooseColor", [this] { stepChooseColor(); });
    _stepMap.emplace("stepPourInMould", [this] { stepPourInMould(); });
    _stepMap.emplace("stepBake", [this] { stepBake(); });
    _stepMap.emplace("stepFinish", [this] { stepFinish(); });
    // The order of play. stepChooseColor stands here once per cup, so this list has to change
    // together with kCupCount, and each name must match a key put into _stepMap above.
    _stepNames = {"stepPourInCup",   "stepChooseColor", "stepChooseColor", "stepChooseColor",
                  "stepChooseColor", "stepPourInMould", "stepBake",        "stepFinish"};
}

DovrinCakePopMakeScene::~DovrinCakePopMakeScene() = default;

bool DovrinCakePopMakeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    for (int i = 0; i < kCupCount; ++i) {
        // Cups are indexed from 0 but their pictures are numbered from 1, so cup 0 uses picture 1.
        BowlNode* cup = BowlNode::create(ActionHelper::formatPattern(kCupPattern, i + 1),
                                         ActionHelper::formatPattern(kCupFrontPattern, i + 1));
        cup->setPosition(cupHome(i));
        addToContentLayer(cup, 5, 0);
        cup->initMaskNode(kCupMask, Point(35, 56));
        _cups.pushBack(cup);
    }
    // Comes last because the first step may already need the cups and their masks.
    showNextStep();
    return true;
}

// An index outside 0 to 3 gives the default Point rather than reading past the table.
Point DovrinCakePopMakeScene::cupHome(int cup) {
    if (cup < 0 || cup >= kCupCount) return Point();
    return design(kCupHomes[cup].x, kCupHomes[cup].y);
}

Point DovrinCakePopMakeScene::mouldPourPoint(int cup) {
    if (cup < 0 || cup >= kCupCount) return Point();
    return design(kMouldPourPoints[cup].x, kMouldPourPoints[cup].y);
}

// The same name must be used to add the batter in fillInCup and to find it again in onMixProgress,
// so both build it here: cup 2 gives "incup2".
std::string DovrinCakePopMakeScene::cupBatterName(int cup) { return ActionHelper::formatPattern("incup%d", cup); }

// ---------------------------------------------------------------- step 1: the batter into the cups

void DovrinCakePopMakeScene::stepPourInCup() {
    // The bowl is made once and reused while the pointer is set; getNextPos clears the pointer
    // when the bowl leaves.
    if (!_batterBowl) {
        _batterBowl = BowlNode::create(kBatterBowlPicture, kBatterBowlFront);
        addToContentLayer(_batterBowl, 99, 0);
        _batterBowl->setScale(0.7f);
        _batterBowl->initMaskNode(kBatterBowlMask, Point(0, 0));
    }
    _bowlBatter = Sprite::create(kBowlBatterPicture);
    _batterBowl->addContentToMask(_bowlBatter, "inbowl", 2, Point(0, 50));

    // The nested callbacks capture this local pointer: the bowl slides in, then waits to be
    // brought to the pour point, and only then tilts and starts pouring. From there the bowl moves
    // from cup to cup by itself.
    BowlNode* bowl = _batterBowl;
    ActionHelper::moveInToSceneBounce(
        bowl, design(320, 762), kActionDirectionLeft,
        [this, bowl] {
            playOnce(kPourCupsVoice);
            bowl->setPourWorldPoint(design(291, 682), [this, bowl] {
                bowl->runAction(RotateTo::create(0.6f, -50.f));
                startPour();
            });
        },
        0.8f);
}

void DovrinCakePopMakeScene::startPour() {
    if (!_batterBowl) return;
    _pourStream = Sprite::create(ActionHelper::formatPattern(kPourStreamPattern, 2));
    _batterBowl->addChild(_pourStream, 99);
    // The stream is a child of the bowl, which is tilting to -50 degrees, so +50 cancels the tilt
    // and the batter falls straight down.
    _pourStream->setRotation(50.f);
    _pourStream->setPosition(Point(-260, 0));
    _pourStream->runAction(Forever::create(ActionHelper::createAnimate(kPourStreamPattern, 2, 3, 0.1f, false)));
    // The animation keeps running while hidden. fillInCup shows the stream when the bowl is over a
    // cup and getNextPos hides it for the trip to the next.
    _pourStream->setVisible(false);
    getNextPos();
}

// One turn of the pouring loop: it ends the previous cup's stream and sound, then sends the bowl
// to the next cup with an action sequence whose last entry calls this method again. Four cups take
// five calls, the fifth only clearing up.
void DovrinCakePopMakeScene::getNextPos() {
    if (!_batterBowl) return;
    if (_pourStream) _pourStream->setVisible(false);
    CMAudioUtil::getInstance()->stopEffectBySoundId(_pourSoundId);
    // Raised before use, so the index has to be -1 when pouring starts for cup 0 to be served
    // first; the closing branch puts it back to -1.
    ++_pourIndex;
    if (_pourIndex > kCupCount - 1) {
        _pourIndex = -1;
        ActionHelper::moveOutofSceneAndRemoveSelf(_batterBowl, kActionDirectionLeft, [this] { showNextStep(); });
        // The bowl is on its way out and will remove itself along with the stream and batter
        // inside it, so the pointers are cleared now to keep later code from reaching freed nodes.
        _batterBowl = nullptr;
        _bowlBatter = nullptr;
        _pourStream = nullptr;
        return;
    }
    const int cup = _pourIndex;
    // The level in the bowl waits 0.8 s, the time the bowl needs to reach the cup, then sinks 18
    // points in 3 s while the cup fills. Over four cups it drops 72 points.
    if (_bowlBatter)
        _bowlBatter->runAction(Sequence::create(Delay::create(0.8f), MoveBy::create(3.0f, Point(0, -18))));
    // The target is the cup's home plus a fixed offset: for cup 0, (155, 430) plus (136, 230)
    // gives (291, 660) in design units, just below the point where the player brought the bowl.
    std::vector<FiniteTimeAction*> moves{MoveTo::create(0.8f, cupHome(cup) + kBowlOverCup),
                                         Call::create([this, cup] {
                                             _pourSoundId = CMAudioUtil::getInstance()->playEffect(kPourSound, true);
                                             fillInCup(cup);
                                         })};
    // Five small floating moves in a row hold the bowl over the cup before the loop goes on.
    for (int i = 0; i < 5; ++i) moves.push_back(ActionHelper::createFloatAction(0.2f));
    moves.push_back(Call::create([this] { getNextPos(); }));
    _batterBowl->runAction(Sequence::create(moves));
}

void DovrinCakePopMakeScene::fillInCup(int index) {
    if (!ASSERT_LOG(index >= 0 && index < static_cast<int>(_cups.size()), "fillInCup: there are cups 0 to 3 only"))
        return;
    if (_pourStream) _pourStream->setVisible(true);
    BowlNode* cup = _cups.at(static_cast<size_t>(index));
    const std::string name = cupBatterName(index);
    cup->addContentToMask(Sprite::create(kCupBatterPicture), name, 2, Point(0, -25));
    // The 3 s match the time the batter in the bowl takes to sink, so both levels move together.
    // Change one and the other has to follow.
    cup->showContentInMask(name, 3.0f);
}

// ---------------------------------------------------------------- steps 2 to 5: colour and stir

void DovrinCakePopMakeScene::stepChooseColor() {
    // _cupIndex grows by one per stirred cup, so a fifth entry to this step would find 4 and stop
    // here.
    if (!ASSERT_LOG(_cupIndex >= 0 && _cupIndex < static_cast<int>(_cups.size()),
                    "stepChooseColor: every cup is coloured already"))
        return;
    const _DecorationConfig colours("dovrincakepop", "color", "", "", kColorIconPattern, "", 1, 12, 10);
    const _ScrollViewConfig geometry(Size(getContentSize().width, 224.f), "", "", design(-480, 735),
                                     CMVisibleRect::getPosition(320, -90, kBorderDesign, kBorderTop), 162.f);
    // The step runs four times but its spoken prompt is played on the first run only.
    if (_firstColorStep) {
        playOnce(kColorVoice);
        _firstColorStep = false;
    }
    createScrollView(colours, [this](ui::Widget* item) { onColorTapped(item); }, geometry, false);

    BowlNode* cup = _cups.at(static_cast<size_t>(_cupIndex));
    // The cup is brought to the centre first, and the colour list slides in once it has arrived.
    // The list starts at design x -480, so a move of 800 ends at 320.
    cup->runAction(Sequence::create(Delay::create(0.4f), MoveTo::create(1.2f, design(320, 245)), Call::create([this] {
                                        if (_pickerList) _pickerList->runAction(MoveBy::create(0.5f, Point(800, 0)));
                                    })));
    // The other three cups are cleared away just once, while the first is being coloured. Each
    // later cup comes to the centre from where this left it.
    if (_cupIndex == 0) {
        _cups.at(1)->runAction(MoveBy::create(0.6f, Point(400, 0)));
        _cups.at(2)->runAction(MoveBy::create(0.6f, Point(400, 0)));
        _cups.at(3)->runAction(MoveBy::create(0.6f, Point(-400, 0)));
    }
}

// Saves the tapped colour for the current cup, starts the bottle and sends the list away. The
// item's tag is the colour number, used from here on to pick pictures.
void DovrinCakePopMakeScene::onColorTapped(ui::Widget* item) {
    const int color = item->getTag();
    log("===item clicked %d====", color);
    // This is a copy, so the new colour lasts only because the record is set back below.
    auto record = data()->getDovrincakepopFood();
    if (_cupIndex >= 0 && static_cast<size_t>(_cupIndex) < record.colors.size()) {
        record.colors[static_cast<size_t>(_cupIndex)] = color;
        data()->setDovrincakepopFood(record);
    } else {
        log("DovrinCakePopMakeScene: the cake-pop record has no colour for cup %d", _cupIndex);
    }
    item->setVisible(false);
    colorChoosed(color);
    if (_pickerList) {
        // Disabled before it slides out, so that a second tap cannot choose another colour for the
        // same cup during the half second of movement.
        _pickerList->setEnabled(false);
        _pickerList->runAction(
            Sequence::create(MoveBy::create(0.5f, Point(800, 0)), Call::create([this] { removeScrollView(false); })));
    }
}

// Prepares an unseen colour layer in the cup and brings in the matching bottle. When the player
// has moved the bottle to its pour point and tilted it, pourColorDrops takes over.
void DovrinCakePopMakeScene::colorChoosed(int color) {
    if (!ASSERT_LOG(_cupIndex >= 0 && _cupIndex < static_cast<int>(_cups.size()), "colorChoosed: no cup to colour"))
        return;
    BowlNode* cup = _cups.at(static_cast<size_t>(_cupIndex));
    BowlNode* bottle = BowlNode::create(ActionHelper::formatPattern(kColorBottlePattern, color));
    addToContentLayer(bottle, 13, 0);

    Sprite* layer = Sprite::create(ActionHelper::formatPattern(kColorLayerPattern, color));
    // Starts fully transparent; the first falling drop makes it appear through its name "oil".
    layer->setOpacity(0);
    cup->addContentToMask(layer, "oil", 3, Point(0, 0));
    // Remembered so that onMixProgress can fade the layer out when stirring begins.
    _nodeList.push_back(layer);

    ActionHelper::moveInToSceneBounce(
        bottle, design(534, 490), kActionDirectionRight,
        [this, bottle, color] {
            tips()->showMoveTipBezel(this, design(534, 590), design(320, 265));
            bottle->setPourWorldPoint(design(461, 484), [this, bottle, color] {
                tips()->removeAllTips();
                tips()->showAccelerateTip(this, bottle->getPosition(), false);
                bottle->beginPour(-70.f, [this, bottle, color] { pourColorDrops(bottle, color); }, true);
            });
        },
        0.8f);
}

void DovrinCakePopMakeScene::pourColorDrops(BowlNode* bottle, int color) {
    tips()->removeAllTips();
    BowlNode* cup = _cups.at(static_cast<size_t>(_cupIndex));
    const Point lip(-8, 95);
    const Point below(-180, 39);
    Sprite* drop = Sprite::create(ActionHelper::formatPattern(kColorDropPattern, color));
    drop->setPosition(lip);
    // Cancels the bottle's tilt for its child: with the bottle at -70 degrees the drop is turned
    // by +70 and stands upright.
    drop->setRotation(-bottle->getRotation());
    drop->setScale(0.f);
    bottle->addChild(drop, 0);
    playOnce(kDropSound);
    // One sprite plays both drops. The first lands after 0.3 + 1.6 = 1.9 s and reveals the colour
    // layer, then the sprite goes back to the lip and falls again. After about 4.6 s the bottle
    // leaves, and its exit callback starts the stirring.
    drop->runAction(Sequence::create(
        EaseBackOut::create(ScaleTo::create(0.3f, 1.f)), MoveTo::create(1.6f, below),
        Call::create([cup] { cup->setContentInMaskVisible("oil", nullptr, true, true); }), FadeOut::create(0.4f),
        Call::create([drop, lip] {
            playOnce(kDropSound);
            drop->setOpacity(255);
            drop->setPosition(lip);
        }),
        EaseBackOut::create(ScaleTo::create(0.3f, 1.f)), MoveTo::create(1.6f, below), FadeOut::create(0.4f),
        Call::create([this, bottle, color] {
            ActionHelper::moveOutofSceneAndRemoveSelf(bottle, kActionDirectionRight,
                                                      [this, color] { showMixCup(color); });
        })));
}

void DovrinCakePopMakeScene::showMixCup(int color) {
    if (!ASSERT_LOG(_cupIndex >= 0 && _cupIndex < static_cast<int>(_cups.size()), "showMixCup: no cup to stir"))
        return;
    BowlNode* cup = _cups.at(static_cast<size_t>(_cupIndex));
    Sprite* mix = Sprite::create(ActionHelper::formatPattern(kCupMixPattern, color));
    // The stirred picture stays transparent until the first stirring progress swaps it for the
    // plain batter.
    mix->setOpacity(0);
    cup->addContentToMask(mix, "mix", 10, Point(0, -20));

    MixSpoonNode* stirrer = MixSpoonNode::create(kStirrerPicture);
    // A child of the cup, so its positions are in the cup's space and it travels with the cup. The
    // high z-order holds during the flight in; armStirrer lowers it to 11 on arrival.
    cup->addChild(stirrer, 9999, 20);
    stirrer->setScale(0.7f);
    stirrer->setRotation(10.f);
    stirrer->setMixLength(kStirLength);
    _stirrer = stirrer;
    ActionHelper::moveInToSceneBounce(
        stirrer, Point(10, 90), kActionDirectionLeft, [this, cup, stirrer, color] { armStirrer(cup, stirrer, color); },
        0.8f);
}

// Connects the stirrer to the game once it has landed: progress goes to onMixProgress, and letting
// go stops the looping sound.
void DovrinCakePopMakeScene::armStirrer(BowlNode* cup, MixSpoonNode* stirrer, int color) {
    stirrer->setLocalZOrder(11);
    // Must come before the first progress report, or this cup would be judged by the flags the
    // previous cup left behind.
    s_stirFlags.arm();
    stirrer->touchTagCall = [stirrer](int) { stirrer->touchTagCall = nullptr; };
    stirrer->mixProgressCall = [this, cup, stirrer](float percent) { onMixProgress(cup, stirrer, percent); };
    stirrer->mixReleaseCall = [] { SoundConfig::getInstance()->stopLoopEffect(); };

    // The rectangle's origin is turned into world coordinates, and the area is made 80 points
    // taller than the bowl itself.
    Rect area = cup->getBowlRect();
    area.origin = cup->convertToWorldSpace(area.origin);
    area.size.height += 80.f;
    stirrer->setEnableAnimation(true);
    auto* mix = dynamic_cast<Sprite*>(cup->getMaskNode()->getChildByName("mix"));
    stirrer->startMix(area, mix, colorSeries("res/cake_pop/step2_coloring/color_mixture/mixture%d", color), 1, 4,
                      false);
    // Given in screen coordinates, so it depends on the cup standing where stepChooseColor put it,
    // at design (320, 245).
    stirrer->setMixMoveRect(Rect(design(322, 295), Size(90, 66)));
}

// Builds the work for the start and the end of a stir and passes it to StirRule::report with the
// percent and the shared flags.
void DovrinCakePopMakeScene::onMixProgress(BowlNode* cup, MixSpoonNode* stirrer, float percent) {
    StirRule::Work work;
    // Swaps the plain batter for the mixed picture and fades out the colour layer. _cupIndex still
    // means this cup here, because it is not raised until the work at the end.
    work.first = [this, cup] {
        if (Node* batter = cup->getMaskNode()->getChildByName(cupBatterName(_cupIndex))) batter->setVisible(false);
        cup->setContentInMaskVisible("mix", nullptr, false, false);
        tips()->removeAllTips();
        for (Node* node : _nodeList) node->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
        _nodeList.clear();
    };
    work.end = [this, cup, stirrer] {
        // Dragging is switched off and the stirrer hidden at once, but it is not removed until
        // cupColored, after the finish effect.
        if (ComponentTouchMove* drag = stirrer->getCTouch()) drag->setEnabled(false);
        stirrer->setVisible(false);
        stepFinishEffect(cup, [this, cup, stirrer] { cupColored(cup, stirrer); }, design(320, 400));
        // Raised right away, before the finish effect calls back. That is why cupColored is handed
        // its cup instead of looking it up by index. After the last cup the value is 4.
        ++_cupIndex;
    };
    StirRule::report(this, stirrer, s_stirFlags, percent, work);
}

void DovrinCakePopMakeScene::cupColored(BowlNode* cup, MixSpoonNode* stirrer) {
    // Cleared before the node is removed, and only if it still points to this stirrer, so the
    // member never keeps a removed one.
    if (_stirrer == stirrer) _stirrer = nullptr;
    stirrer->removeFromParent();
    cup->runAction(Sequence::create(MoveBy::create(0.4f, Point(800, 0)), Call::create([this] { showNextStep(); })));
}

// ---------------------------------------------------------------- step 6: the cups into the pan

void DovrinCakePopMakeScene::stepPourInMould() {
    // The colouring steps left the index at 4; it starts again from 0 to count the cups being
    // emptied.
    _cupIndex = 0;
    _plate = CakepopOvenPlateNode::create();
    addToContentLayer(_plate, 10, 0);
    for (BowlNode* cup : _cups) cup->setPosition(kCupsAside);
    ActionHelper::moveInToSceneBounce(
        _plate, design(320, 220), kActionDirectionLeft,
        [this] {
            playOnce(kPourMouldVoice);
            pourIntoMould();
        },
        0.8f);
}

void DovrinCakePopMakeScene::setDragBackPoint(BowlNode* cup, const Point& point) {
    // Looks the drag component up by its type name. Nothing happens if the cup has none, so the
    // drag has to be set up before this is called.
    auto* drag = dynamic_cast<ComponentTouchMoveToTarget*>(cup->getComponent(typeid(ComponentTouchMoveToTarget).name()));
    if (drag) drag->setBackToPointLocal(point);
}

// Handles one cup: it flies in, the player brings it to its pour point and tilts it, the plate
// shows the colour, and the emptied cup leaves. The exit callback raises _cupIndex and calls this
// method again until all four are done.
void DovrinCakePopMakeScene::pourIntoMould() {
    if (!ASSERT_LOG(_cupIndex >= 0 && _cupIndex < static_cast<int>(_cups.size()), "pourIntoMould: no cup left"))
        return;
    const int i = _cupIndex;
    BowlNode* cup = _cups.at(static_cast<size_t>(i));
    cup->setLocalZOrder(20);
    const Point landing = design(320, 746);
    ActionHelper::moveInToSceneBounce(cup, landing, kActionDirectionLeft, nullptr, 0.8f);
    const auto record = data()->getDovrincakepopFood();
    // If the record holds no colour for this cup, colour 1 is used, so the picture names can still
    // be built.
    const int color = static_cast<size_t>(i) < record.colors.size() ? record.colors[static_cast<size_t>(i)] : 1;

    cup->setPourWorldPoint(mouldPourPoint(i), [this, cup, i, color] {
        cup->beginPour(
            50.f,
            [this, cup, i, color] {
                if (_plate) _plate->showMixtureInPlate(i, color);
                Sprite* stream = Sprite::create(ActionHelper::formatPattern(kCupPourStreamPattern, color));
                stream->setPosition(Point(219, 23));
                // Undoes the cup's own tilt, so a cup turned by 50 degrees gives the stream -50.
                stream->setRotation(-cup->getRotation());
                stream->setFlippedX(true);
                cup->addChild(stream, 99);
                // Two frames of 0.1 s each, played 15 times, keep the stream running for about 3 s
                // before the cup is sent off.
                stream->runAction(Sequence::create(
                    Repeat::create(ActionHelper::createAnimate(
                                       colorSeries("res/cake_pop/step3_oven/mixture/mixture%d", color), 1, 2, 0.1f, false),
                                   15),
                    Hide::create(), Call::create([this, cup] {
                        ActionHelper::moveOutofSceneAndRemoveSelf(cup, kActionDirectionLeft, [this] {
                            ++_cupIndex;
                            // Counted up only after the cup has left, so the next cup never flies
                            // in while this one is still on screen.
                            if (_cupIndex == kCupCount)
                                showNextStep();
                            else
                                pourIntoMould();
                        });
                    })));
            },
            false);
    });
    // Made draggable while it flies in: a failed drop takes it back to where it lands, not to the
    // point off the screen it started from.
    setDragBackPoint(cup, landing);
}

// ---------------------------------------------------------------- step 7: baking

void DovrinCakePopMakeScene::stepBake() {
    for (BowlNode* cup : _cups) cup->setPosition(kCupsAside);
    // The step can also start without the plate step before it: the plate is then made here and
    // placed where that step would have left it.
    if (!_plate) {
        _plate = CakepopOvenPlateNode::create();
        addToContentLayer(_plate, 10, 0);
        _plate->setPosition(design(320, 220));
    }
    _oven = OvenNode::create();
    addToContentLayer(_oven, 5, 0);
    _oven->setScale(0.9f);
    ActionHelper::moveInToSceneBounce(_oven, design(320, 540), kActionDirectionLeft, [this] { ovenArrived(); }, 0.8f);
}

// Moves the plate from the layer into the oven node without a visible jump, so that the oven
// carries it from now on, then slides it in and offers the button.
void DovrinCakePopMakeScene::ovenArrived() {
    if (!_oven || !_plate) return;
    // Holds a reference while the plate has no parent; without it, removal could free the plate
    // before the oven takes it.
    RefPtr<CakepopOvenPlateNode> plate(_plate);
    // Read while the plate is still in its old parent, then converted into the oven's space below
    // so that it keeps its place on screen.
    const Point world = plate->getParent()->convertToWorldSpace(plate->getPosition());
    plate->removeFromParentAndCleanup(false);
    _oven->addChild(plate.get(), 0);
    plate->setPosition(_oven->convertToNodeSpace(world));

    plate->showAllMixture();
    playOnce(kBakeVoice);
    OvenNode* oven = _oven;
    // After 1.2 s the plate shrinks to half size while moving to its place inside the oven, given
    // in the oven's own coordinates. The button that starts baking appears once this has ended.
    plate->runAction(Sequence::create(
        Delay::create(1.2f),
        Together::create(EaseBackIn::create(ScaleTo::create(1.2f, 0.5f)), MoveTo::create(1.2f, Point(-36, -65))),
        Call::create([this, oven] {
            oven->showOvenDoor(true);
            oven->showButtonTurnNode([this] { bake(); });
        })));
}

// kBakeSeconds drives the turning button, the change in the plate and the delay before the bell,
// so all three end together.
void DovrinCakePopMakeScene::bake() {
    if (!_oven) return;
    _oven->runAction(MoveTo::create(0.5f, CMVisibleRect::getCenterOfScene()));
    _ovenSoundId = CMAudioUtil::getInstance()->playEffect(kOvenLoop, true);
    _oven->rotateButton(kBakeSeconds);
    if (_plate) _plate->bakeMixture(kBakeSeconds);
    runAction(Sequence::create(Delay::create(kBakeSeconds), Call::create([this] {
                                   playOnce(kDingSound);
                                   CMAudioUtil::getInstance()->stopEffectBySoundId(_ovenSoundId);
                                   if (!_oven) return;
                                   OvenNode* oven = _oven;
                                   stepFinishEffect(
                                       oven,
                                       [this, oven] {
                                           ActionHelper::moveOutofSceneAndRemoveSelf(oven, kActionDirectionRight,
                                                                                     [this] { showNextStep(); });
                                           // The oven removes itself after sliding out and takes
                                           // the plate with it as its child, so both pointers are
                                           // dropped here.
                                           _oven = nullptr;
                                           _plate = nullptr;  // it leaves inside the oven
                                       },
                                       CMVisibleRect::getCenterOfScene());
                               })));
}

// ---------------------------------------------------------------- step 8

void DovrinCakePopMakeScene::stepFinish() {
    // Replaces the whole scene, so anything the press screen needs from here has to be in the data
    // record already.
    SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCakePopPressScene::scene());
}
