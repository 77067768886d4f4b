/*
 * Runs a repeating round of picking a fruit, cutting it and tipping it into a bowl, until the
 * player moves on with the next button. Each step starts the next from a callback: initChooseFruit
 * shows the bar, onFruitPicked records the fruit, initCutFruit lays out its pieces, and cut and
 * onCutFinished alternate until the planned cuts are done. finishCutting then leads through
 * pourInBowl and dropBowlPieces to removeBowl, which opens the bar again. The steps share
 * _sliceIndex, _cutsPlanned, _pieces, _knife and _bowl, which describe the current fruit only. The
 * picked fruits accumulate in the data store.
 */
#include "lines/slushy/SodaCutFruitScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/combinedComponent/ComponentCutter.h"
#include "core/ESScrollView.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/Touch.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/SodaChooseStepScene.h"
#include "tools/BowlNode.h"

using namespace eng;

namespace {

// Where the five pieces land in the bowl.
const Point kBowlOffsets[SodaCutFruitScene::kBowlPieces] = {{-38, -41}, {40, -53}, {-80, 23}, {-4, 10}, {83, 16}};
// Added to a cut point to get the knife sprite's position: a cut point at (100, 50) puts the knife
// at (52, 60).
const Point kKnifeOffset(-48.f, 10.f);

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

// The pattern must take the string first and the number second. A result longer than 255
// characters is cut off, not written past the buffer.
std::string named(const char* pattern, const std::string& name, int n) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, name.c_str(), n);
    return buffer;
}

}  // namespace

Scene* SodaCutFruitScene::scene() {
    Scene* scene = Scene::create();
    if (SodaCutFruitScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaCutFruitScene* SodaCutFruitScene::create() { return createAndInit<SodaCutFruitScene>(); }

SodaCutFruitScene::~SodaCutFruitScene() = default;

// Separating n pieces takes n - 1 cuts, but never more than there are cut points: 5 pieces with 3
// points give min(4, 3) = 3. A missing row or a count of 0 or 1 gives no cuts.
int SodaCutFruitScene::plannedCuts(const ESDataManager::_cutFood* row) {
    if (!row) return 0;
    const int wanted = std::max(0, row->cutCount - 1);
    return std::min(wanted, static_cast<int>(row->cutPoints.size()));
}

float SodaCutFruitScene::strokeDistance(const std::string& fruitName) {
    // The fruit holder is a plain node of no size: only the fixed part of the stroke is left.
    return fruitName == "banana" ? 150.f : 230.f;
}

bool SodaCutFruitScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);

    _board = Sprite::create(kBoardPicture);
    addToContentLayer(_board, 0, 0);
    // The fruit bar opens only when the board has landed, because the callback runs at the end of
    // the flight.
    ActionHelper::moveInToSceneBounce(_board, design(320.f, 352.f), kActionDirectionLeft, [this] { initChooseFruit(); },
                                      kFlySeconds);

    // The next step is stored before the chooser is built, since that screen reads it in its init
    // to decide which card to suggest.
    _nextCallback = [] {
        store()->setNextStep(1);
        SceneManager::getInstance()->replaceWithDefaultTransition(SodaChooseStepScene::scene());
    };

    // Each visit starts with an empty fruit list. This happens before the board lands, so the
    // first initChooseFruit finds no fruit and shows no next button. The record is a copy and
    // takes effect through setSodaFood.
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.fruitIds.clear();
    store()->setSodaFood(soda);
    return true;
}

// ---------------------------------------------------------------- choosing

void SodaCutFruitScene::initChooseFruit() {
    // Runs again after each fruit. The vector only borrows the sprites, which belong to their
    // holder on the board, so clearing it deletes nothing.
    _pieces.clear();
    const _DecorationConfig items("flavor", "flavor", "", "", kFruitIcons, "", 0, kFruitCount - 1, 10);
    const _ScrollViewConfig view(Size(560.f, 180.f), "ui/tips/choose.png", "ui/tips/choose_up.png",
                                 CMVisibleRect::getPosition(320.f, 210.f, kBorderDesign, kBorderTop),
                                 CMVisibleRect::getPosition(320.f, -90.f, kBorderDesign, kBorderTop), 140.f);
    // Going on is offered once at least one fruit has been recorded, which means from the second
    // round.
    if (!store()->getSodaFood().fruitIds.empty()) showNextButton();
    createScrollView(
        items, [this](ui::Widget* item) { onFruitPicked(item->getTag()); }, view, true);
}

void SodaCutFruitScene::onFruitPicked(int fruitIndex) {
    log("===item clicked %d====", fruitIndex);
    // One fruit at a time: the bar takes no further pick while it slides away.
    if (_pickerList) _pickerList->setEnabled(false);
    ESDataManager::_soda soda = store()->getSodaFood();
    // Appended without a check for repeats, so a fruit picked twice is listed twice.
    // initChooseFruit later relies on this entry to offer the next button.
    soda.fruitIds.push_back(fruitIndex);
    store()->setSodaFood(soda);
    removeScrollView(true);
    initCutFruit(fruitIndex);
    hideNextButton();
}

// ---------------------------------------------------------------- cutting

void SodaCutFruitScene::initCutFruit(int fruitIndex) {
    const std::string name = store()->getFruitFlavorNameByIndex(fruitIndex);
    const ESDataManager::_cutFood* found = store()->getCutFoodByName(name);
    ESDataManager::_cutFood row;
    // With no row found, the default row stands in and _cutsPlanned is 0, so the round goes
    // straight on to the bowl instead of stopping here.
    if (found) row = *found;
    _sliceIndex = 0;
    _cutsPlanned = plannedCuts(found);
    if (!found)
        log("SodaCutFruitScene: bad cut table: no row for %s, nothing to cut", name.c_str());
    else if (row.cutCount <= 1 || _cutsPlanned < row.cutCount - 1)
        log("SodaCutFruitScene: bad cut row for %s: %d pieces and %d cut points, cutting %d times", name.c_str(),
            row.cutCount, static_cast<int>(row.cutPoints.size()), _cutsPlanned);

    Node* holder = Node::create();
    for (int i = 0; i < row.cutCount; ++i) {
        Sprite* piece = Sprite::create(named(kPiecePattern, row.fruitName, i + 1));
        // Earlier pieces lie on top: of four pieces the first gets z 4 and the last z 1. The tag
        // is the index from 0, by which onCutFinished finds the piece to push aside, while the
        // picture numbers start at 1.
        holder->addChild(piece, row.cutCount - i, i);
        _pieces.push_back(piece);
    }
    holder->setPosition(Point(290.f, 201.f));
    _board->addChild(holder, kHolderZ);

    if (_cutsPlanned > 0)
        cut(row.cutPoints, holder, row);
    else
        finishCutting();
    CMAudioUtil::getInstance()->playEffect(kCarefulVoice, false);
}

// Sets up one cut with a fresh knife and returns; the stroke waits for a tap. The points and the
// row are taken by value because the callbacks outlive this call.
void SodaCutFruitScene::cut(std::vector<Point> points, Node* holder, ESDataManager::_cutFood row) {
    if (!holder || _sliceIndex < 0 || _sliceIndex >= static_cast<int>(points.size())) {
        log("SodaCutFruitScene: bad cut: no cut point %d of %d", _sliceIndex, static_cast<int>(points.size()));
        finishCutting();
        return;
    }
    const Point at = points[static_cast<size_t>(_sliceIndex)] + kKnifeOffset;
    _knife = Sprite::create(kKnifePicture);
    _knife->setScale(0.7f);
    _knife->setFlippedX(true);
    // The knife goes just under the piece being cut off: with four pieces, the first cut puts it
    // at z 3, below piece 0 at 4 and level with piece 1.
    holder->addChild(_knife, row.cutCount - _sliceIndex - 1);
    _knife->setPosition(at);

    // Only the first knife flies in and brings the hand tip; later ones appear directly at their
    // cut point.
    if (_sliceIndex == 0) {
        ActionHelper::moveInToSceneBounce(
            _knife, at, kActionDirectionLeft,
            [holder, at] {
                if (Node* tip = TipsUIController::getInstance()->showMoveTip(holder, at + Point(160.f, 80.f),
                                                                              at + Point(160.f, 0.f)))
                    tip->setScale(0.8f);
            },
            kFlySeconds);
    }

    ComponentCutter* cutter = ComponentCutter::create();
    cutter->setCutMode(ComponentCutter::kCutModeAuto);
    cutter->setAutoCutConfig(ComponentCutter::_cutModeAutoConfig(strokeDistance(row.fruitName), kStrokeSeconds, 1));
    _knife->addComponent(cutter);

    ComponentTouchMove* touch = ComponentTouchMove::create();
    touch->setName(kKnifeTouchName);
    // The knife cannot be dragged. The component is here only to report the end of a touch, which
    // starts the automatic stroke.
    touch->setIsCanMove(false);
    _knife->addComponent(touch);
    touch->start();
    touch->touchEndedCall = [touch, cutter](Touch*) {
        TipsUIController::getInstance()->removeAllTips();
        // Switched off before the stroke starts, so another tap cannot start the same cutter
        // again.
        touch->setEnabled(false);
        cutter->start();
        // The sound loops until onCutFinished stops it.
        CMAudioUtil::getInstance()->playEffect(kCutSound, true);
    };
    cutter->cutFinishCall = [this, holder, row] { onCutFinished(holder, row); };
}

void SodaCutFruitScene::onCutFinished(Node* holder, const ESDataManager::_cutFood& row) {
    // Ends the looping cut sound, together with any other effect still playing.
    CMAudioUtil::getInstance()->stopAllEffect();
    // Must use the index before it is advanced. The push shrinks by 12 each time, 40, 28, 16 and
    // so on, which leaves a gap of 12 between neighbouring pieces.
    if (Node* piece = holder->getChildByTag(_sliceIndex))
        piece->runAction(MoveBy::create(0.3f, Point(40.f - 12.f * static_cast<float>(_sliceIndex), 0.f)));
    if (_knife) {
        _knife->removeFromParent();
        _knife = nullptr;
    }
    // With four pieces and three planned cuts, the index goes from 0 to 3 and the third cut ends
    // the round; the last piece is never pushed.
    ++_sliceIndex;
    if (_sliceIndex < _cutsPlanned) {
        cut(row.cutPoints, holder, row);
        return;
    }
    finishCutting();
}

// Reached after the last cut and also when there was nothing to cut, so every round goes on to the
// bowl.
void SodaCutFruitScene::finishCutting() {
    log("next");
    SoundConfig::getInstance()->playRandomStepFinishVoice();
    pourInBowl();
}

// ---------------------------------------------------------------- the bowl

void SodaCutFruitScene::pourInBowl() {
    // _bowl is null at the start of a round because removeBowl cleared it, so each fruit gets a
    // new bowl flying in.
    if (!_bowl) {
        _bowl = BowlNode::create(kBowlPicture, kBowlFrontPicture);
        addToContentLayer(_bowl, 11, 0);
        _bowl->setScale(0.9f);
        ActionHelper::moveInToSceneBounce(_bowl, design(457.f, 357.f), kActionDirectionRight, nullptr, kFlySeconds);
    }
    TipsUIController::getInstance()->removeAllTips();
    // The board moves aside for 0.6 s, then rises and tilts together for 0.5 s. The pieces start
    // to slide only after the tilt.
    _board->runAction(Sequence::create(
        MoveBy::create(0.6f, design(-300.f, 0.f)),
        Together::create(MoveTo::create(0.5f, design(58.f, 720.f)), RotateTo::create(0.5f, 21.f)),
        Call::create([this] { dropBowlPieces(); })));
}

void SodaCutFruitScene::dropBowlPieces() {
    // The cut pieces slide off and fade, 0.2 s apart, each with its own sound. What falls into the
    // bowl is a separate set of sprites, the same number for each fruit however many pieces were
    // cut.
    for (size_t i = 0; i < _pieces.size(); ++i)
        _pieces[i]->runAction(Sequence::create(
            Delay::create(0.2f * static_cast<float>(i)),
            Call::create([] { CMAudioUtil::getInstance()->playEffect(kAddSound, false); }),
            Together::create(MoveBy::create(0.3f, Point(60.f, 0.f)), FadeOut::create(0.3f))));

    if (!_bowl) return;
    const std::string picture = named(kBowlPiecePattern, store()->getCurrentFruitFlavorName(), 0);
    for (int k = 0; k < kBowlPieces; ++k) {
        // A whole number from 60 to 90. The piece starts this far above its place and falls by the
        // same amount, so it lands exactly: with a rise of 75, the first goes from (-38, 34) to
        // (-38, -41).
        const float rise = static_cast<float>(60 + Random::lrand48() % 31);
        Sprite* piece = Sprite::create(picture);
        piece->setRotation(static_cast<float>(Random::lrand48() % 220));
        piece->setScale(1.2f + 0.1f * static_cast<float>(Random::lrand48() % 3));
        piece->setTag(k);
        _bowl->addContent(piece, ActionHelper::formatPattern("iceInBowl%d", k), 1, kBowlOffsets[k] + Point(0.f, rise));
        piece->setOpacity(255);
        // Hidden until its own delay has passed, otherwise all the pieces would hang above the
        // bowl from the start.
        piece->setVisible(false);
        std::vector<FiniteTimeAction*> steps{Delay::create(0.2f * static_cast<float>(k)), Show::create(),
                                             EaseBackIn::create(MoveBy::create(0.4f, Point(0.f, -rise)))};
        // The last piece has the longest delay and lands last, 0.8 + 0.4 = 1.2 s after the start,
        // so it alone sends the bowl away.
        if (k == kBowlPieces - 1) steps.push_back(Call::create([this] { removeBowl(); }));
        piece->runAction(Sequence::create(steps));
    }
}

void SodaCutFruitScene::removeBowl() {
    if (!_bowl) return;
    BowlNode* bowl = _bowl;
    // After a pause the bowl leaves to the right, and then the board returns to the place and
    // angle it had before pouring. Targeted makes the board's moves part of the bowl's sequence,
    // so the bar opens only when the board is back, 0.8 + 0.5 + 0.5 = 1.8 s after the start.
    bowl->runAction(Sequence::create(
        Delay::create(0.8f), MoveBy::create(0.5f, Point(600.f, 0.f)),
        Targeted::create(_board, Together::create(MoveTo::create(0.5f, design(320.f, 352.f)),
                                                  RotateTo::create(0.5f, 0.f))),
        Call::create([this] {
            // The member is cleared in this call, before RemoveSelf takes the bowl out, so the
            // next pourInBowl creates a new one instead of using a removed node.
            initChooseFruit();
            _bowl = nullptr;
        }),
        RemoveSelf::create()));
}
