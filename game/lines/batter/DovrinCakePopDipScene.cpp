/*
 * Runs the chocolate step as a chain in which the end of one stage starts the next: the pot slides
 * in, a chocolate is picked, its bar is tapped to pieces, the pieces are stirred smooth, and the
 * cake pop is dipped into the result. The links are the callbacks of slides, taps and the stirrer,
 * so a callback that doesn't run stops the scene at that stage. The picked chocolate is kept in
 * the data store and read back from there by later stages. _bowl holds first the pot and then the
 * dipping bowl. The stir flags and the drag sum live outside the scene object.
 */
#include "lines/batter/DovrinCakePopDipScene.h"

#include "lines/batter/StirRule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/RegistHelp.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/Touch.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/batter/DovrinCakepopDecScene.h"
#include "tools/BowlNode.h"
#include "tools/ButterNode.h"
#include "tools/MixSpoonNode.h"

using namespace eng;

namespace {

// Built during static initialisation, so the name and its factory are handed over before any scene
// runs.
RegistHelp s_regist("DovrinCakePopDipScene", [] { return DovrinCakePopDipScene::create(); });

constexpr const char* kInBowl = "inBowl";  // the unmelted pieces in the pot
constexpr const char* kMix = "mix";        // the chocolate being stirred in the pot
// Differs from kInBowl in the case of one letter. The two name contents of different bowls, so
// take care not to swap them.
constexpr const char* kDipChocolate = "inbowl";
constexpr const char* kPiecesParticle = "particle/ice.plist";
constexpr float kFlySeconds = 0.8f;

// Process-wide, one scene at a time: the stir flags (set when the stirrer arrives) and the dip's
// downward-drag sum (reset when the dip becomes possible).
struct DipState {
    StirRule::Flags stir;
    int downwardSum = 0;
};

// The reset entry is looked up on each call, not just the first, so it is added again if the
// registry has lost it. The reset function calls state() itself, which works because the static
// object exists by then.
DipState& state() {
    static DipState s;
    if (!ResetRegistry::has("DovrinCakePopDipScene.state"))
        ResetRegistry::add("DovrinCakePopDipScene.state", [] { state() = DipState(); });
    return s;
}

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

std::string withNumber(const char* pattern, int n) { return ActionHelper::formatPattern(pattern, n); }

// "…chocolate<c>" + suffix, where the suffix keeps one integer field for a picture series.
std::string chocolateSeries(const char* prefix, int chocolate, const char* suffix) {
    // Plain joining keeps the suffix's %d for later: chocolate 3 with "_%d.png" ends in
    // "3_%d.png". Formatting here would use up the field that the picture series needs.
    return prefix + std::to_string(chocolate) + suffix;
}

// Meaningful once onChocolatePicked has stored the choice.
int chosenChocolate() { return SingleTon<ESDataManager>::getInstance()->getDovrincakepopFood().chocolateIndex; }

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

}  // namespace

Scene* DovrinCakePopDipScene::scene() {
    Scene* scene = Scene::create();
    // If the layer can't be created, the caller still gets a scene, but an empty one.
    if (DovrinCakePopDipScene* layer = create()) scene->addChild(layer);
    return scene;
}

DovrinCakePopDipScene* DovrinCakePopDipScene::create() { return createAndInit<DovrinCakePopDipScene>(); }

DovrinCakePopDipScene::~DovrinCakePopDipScene() = default;

int DovrinCakePopDipScene::downwardDragSum() { return state().downwardSum; }

// Adds downward movement to a sum that runs below zero; upward or zero movement leaves it as it
// is, so moving back up doesn't undo progress. The fraction is cut towards zero at each step: -10
// and -3.7 give -13, and a move of -0.6 from 0 still counts as 0.
int DovrinCakePopDipScene::addDownwardMove(int sum, float dy) {
    if (!(dy < 0.f)) return sum;
    return static_cast<int>(std::trunc(static_cast<float>(sum) + dy));
}

bool DovrinCakePopDipScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    showPot();
    return true;
}

// ---------------------------------------------------------------- the pot

void DovrinCakePopDipScene::showPot() {
    _potBaseSprite = Sprite::create(kPotBasePicture);
    _potBaseSprite->setPosition(design(320.f, 286.f));
    _potBaseSprite->setScale(0.9f);
    addToContentLayer(_potBaseSprite, 0, 0);

    _bowl = BowlNode::create(kPotPicture, "");
    addToContentLayer(_bowl, 2, 0);
    _bowl->initMaskNode(kPotMaskPicture, Point(0.f, 35.f));
    // The picker appears when the pot has arrived, because a picked chocolate goes straight into
    // the pot's mask.
    ActionHelper::moveInToSceneBounce(_bowl, design(320.f, 375.f), kActionDirectionRight, [this] { showChocolate(); },
                                      kFlySeconds);
}

// ---------------------------------------------------------------- choosing and tapping

void DovrinCakePopDipScene::showChocolate() {
    const _DecorationConfig items("dovrincakepop", "chocolate", "", "", kChocolateIcons, kChocolateIcons, 1,
                                  kChocolateCount, 10);
    const _ScrollViewConfig view(Size(getContentSize().width, 280.f), "", "", design(320.f, 734.f),
                                 design(320.f, 734.f), 222.f);
    // The item's tag is the chocolate number that goes into the record and the picture names.
    createScrollView(
        items, [this](ui::Widget* item) { onChocolatePicked(item->getTag()); }, view, false);
}

// Stores the choice and prepares the two things a tap works on: the still invisible pieces in the
// pot and the bar above it.
void DovrinCakePopDipScene::onChocolatePicked(int chocolate) {
    // The list is hidden and also disabled, so a second pick can't add another bar.
    if (_pickerList) {
        _pickerList->setVisible(false);
        _pickerList->setEnabled(false);
    }
    ESDataManager* store = SingleTon<ESDataManager>::getInstance();
    // Works on a copy of the whole record and writes it back, so the cup colours and the stick
    // chosen earlier are kept.
    ESDataManager::_dovrincakepop record = store->getDovrincakepopFood();
    record.chocolateIndex = chocolate;
    store->setDovrincakepopFood(record);

    Sprite* pieces = Sprite::create(withNumber("res/cake_pop/step7_chocolate/mix/chocolate%d_1.png", chocolate));
    _bowl->addContentToMask(pieces, kInBowl, 1, Point());
    // The pieces are in place from now on but stay unseen until a tap fades them in.
    pieces->setOpacity(0);

    _chocolateBar = ButterNode::createPicChange(
        chocolateSeries("res/cake_pop/step7_chocolate/chunk/chocolate", chocolate, "_chunk%d.png"), Vec2(1.f, 4.f));
    _chocolateBar->setPosition(design(320.f, 794.f));
    addToContentLayer(_chocolateBar, 10, 0);
    TipsUIController::getInstance()->showClickTip(this, _chocolateBar->getPosition());
    _chocolateBar->setClickCall([this] { onBarTapped(); });
}

// One tap on the bar: the pieces in the pot fade in and change picture, crumbs fall, and the last
// tap sends the bar away and starts the stirring.
void DovrinCakePopDipScene::onBarTapped() {
    TipsUIController::getInstance()->removeAllTips();
    const int chocolate = chosenChocolate();
    // Found by the name given in onChocolatePicked; the lookup may come back empty, hence the
    // tests before each use.
    Node* pieces = _bowl->getMaskNode()->getChildByName(kInBowl);
    if (pieces) pieces->runAction(FadeIn::create(0.6f));
    playOnce(kTapSound);

    ParticleSystem* falling = ParticleSystem::create(kPiecesParticle);
    falling->setPosition(design(320.f, 714.f));
    falling->setDuration(0.4f);
    falling->setTexture(
        TextureCache::getInstance()->addImage(withNumber("res/cake_pop/step7_chocolate/chunk/chocolate%d_chunk.png",
                                                         chocolate)));
    // Nothing keeps a pointer to the particles, so they have to remove themselves when they run
    // out.
    falling->setAutoRemoveOnFinish(true);
    addToContentLayer(falling, 9, 0);

    // The pieces in the pot after this tap: picture 0 after the first, 3 after the fourth.
    if (auto* sprite = dynamic_cast<Sprite*>(pieces))
        sprite->setPicture(ActionHelper::formatPattern(
            chocolateSeries("res/cake_pop/step7_chocolate/mix/chocolate", chocolate, "_%d.png"), _barTaps));

    ++_barTaps;
    if (_barTaps < kBarTaps) return;
    ButterNode* bar = _chocolateBar;
    // The member is cleared before the bar slides out, since the slide ends by removing the bar
    // and the pointer would then lead nowhere.
    _chocolateBar = nullptr;
    ActionHelper::moveOutofSceneAndRemoveSelf(bar, kActionDirectionRight, [this] { showMix(); });
}

// ---------------------------------------------------------------- melting and stirring

void DovrinCakePopDipScene::showMix() {
    // The light is made once and flickers without end. It is a child of the pot's base, so its
    // position is in the base's own space and it leaves the scene together with the base.
    if (!_lightSprite) {
        _lightSprite = Sprite::create("res/cake_pop/step7_chocolate/light1.png");
        const Size base = _potBaseSprite->getContentSize();
        _lightSprite->setPosition(Point(base.width / 2.f - 10.f, base.height / 2.f));
        _potBaseSprite->addChild(_lightSprite, 1);
        _lightSprite->runAction(
            Forever::create(ActionHelper::createAnimate("res/cake_pop/step7_chocolate/light%d.png", 1, 2, 0.1f, false)));
    }
    const int chocolate = chosenChocolate();
    Sprite* mix = Sprite::create(withNumber("res/cake_pop/step7_chocolate/mix/chocolate%d_4.png", chocolate));
    // The melted chocolate starts invisible above the pieces; armStirrer later hands this sprite
    // to the stirrer.
    mix->setOpacity(0);
    _bowl->addContentToMask(mix, kMix, 1, Point(0.f, -40.f));

    _stirrer = MixSpoonNode::create(kStirrerPicture);
    _stirrer->setScale(0.8f);
    _stirrer->setRotation(20.f);
    addToContentLayer(_stirrer, 3, kStirrerTag);
    ActionHelper::moveInToSceneBounce(_stirrer, design(521.f, 694.f), kActionDirectionLeft, [this] { armStirrer(); },
                                      kFlySeconds);
    // The hint hangs on the pot, at the pot's origin, and not on the scene.
    TipsUIController::getInstance()->showMixTip90Degree(_bowl, Point());
}

// Runs when the stirrer has arrived. The flags are armed and the callbacks set before startMix, so
// the first report already finds them in place.
void DovrinCakePopDipScene::armStirrer() {
    state().stir.arm();
    MixSpoonNode* stirrer = _stirrer;
    BowlNode* pot = _bowl;
    // On the first touch the unmelted pieces are hidden, and the callback then clears itself so
    // that it acts once. Clearing comes last because it may destroy the closure and the two
    // pointers it holds.
    stirrer->touchTagCall = [stirrer, pot](int) {
        pot->setContentInMaskVisible(kInBowl, nullptr, false, true);
        stirrer->touchTagCall = nullptr;
    };
    _stirrer->mixProgressCall = [this](float percent) { onStirProgress(percent); };
    _stirrer->mixReleaseCall = [] { SoundConfig::getInstance()->stopLoopEffect(); };

    Rect area = _bowl->getBowlRect();
    // The stir area is wanted in world space, but getBowlRect answers in the pot's own space. Just
    // the origin is converted; the size is kept.
    area.origin = _bowl->convertToWorldSpace(area.origin);
    _stirrer->setEnableAnimation(true);
    auto* mix = dynamic_cast<Sprite*>(_bowl->getMaskNode()->getChildByName(kMix));
    // The series goes from picture 4, the one showMix put into the pot, to picture 7.
    _stirrer->startMix(area, mix,
                       chocolateSeries("res/cake_pop/step7_chocolate/mix/chocolate", chosenChocolate(), "_%d.png"), 4,
                       7, false);
}

// Passes the stirrer's progress on to StirRule together with the scene's two pieces of work; the
// rule decides from the flags and the percentage when to run them.
void DovrinCakePopDipScene::onStirProgress(float percent) {
    StirRule::Work work;
    work.first = [this] {
        TipsUIController::getInstance()->removeAllTips();
        // The nodes fade for 0.3 s and then remove themselves. The list is emptied at once, so
        // nothing touches them afterwards.
        for (Node* node : _nodeList) node->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
        _nodeList.clear();
    };
    work.end = [this] { onStirDone(); };
    StirRule::report(this, _stirrer, state().stir, percent, work);
}

// The stirring has ended (bar, loop and progress callback already taken down): everything leaves.
void DovrinCakePopDipScene::onStirDone() {
    ActionHelper::moveOutofSceneAndRemoveSelf(_stirrer, kActionDirectionLeft);
    // Each member is cleared as its node starts to leave, because the node is removed at the end
    // of the slide.
    _stirrer = nullptr;
    BowlNode* pot = _bowl;
    _bowl = nullptr;
    // The pot goes first and its base follows; the dipping stage begins when the base is gone, so
    // the two sets of props don't overlap.
    ActionHelper::moveOutofSceneAndRemoveSelf(pot, kActionDirectionLeft, [this] {
        Sprite* base = _potBaseSprite;
        _potBaseSprite = nullptr;
        // The light is a child of the base and goes with it, so its pointer has to be dropped as
        // well.
        _lightSprite = nullptr;
        ActionHelper::moveOutofSceneAndRemoveSelf(base, kActionDirectionLeft, [this] { showDip(); });
    });
}

// ---------------------------------------------------------------- dipping

void DovrinCakePopDipScene::showDip() {
    _bowl = nullptr;
    _bowl = BowlNode::create(kDipBowlPicture, kDipBowlFrontPicture);
    addToContentLayer(_bowl, 0, 0);
    Sprite* chocolate = Sprite::create(withNumber("res/cake_pop/step8/chocolate%d_mixture.png", chosenChocolate()));
    _bowl->addContent(chocolate, kDipChocolate, 1, Point(10.f, 30.f));
    // Set after addContent so that the chocolate is fully visible while the bowl slides in.
    chocolate->setOpacity(255);
    ActionHelper::moveInToSceneBounce(_bowl, design(320.f, 306.f), kActionDirectionLeft, [this] { showCakePop(); },
                                      kFlySeconds);
}

// Puts the undipped pop together upside down, with its stick pointing up, and slides it in above
// the bowl.
void DovrinCakePopDipScene::showCakePop() {
    const ESDataManager::_dovrincakepop record = SingleTon<ESDataManager>::getInstance()->getDovrincakepopFood();
    _cakePop = BowlNode::create(kUndippedPicture, "");
    addToContentLayer(_cakePop, 0, 0);
    _cakePop->initMaskNode(kUndippedPicture, Point());
    // Four stripes from the bottom up, one per cup in cup order.
    const size_t stripes = std::min<size_t>(4, record.colors.size());
    for (size_t i = 0; i < stripes; ++i) {
        Sprite* stripe = Sprite::create(withNumber("res/cake_pop/step4_push/push4_%d.png", record.colors[i]));
        stripe->setScale(1.4f);
        // The stripes stand 50 apart, at y -20, 30, 80 and 130.
        _cakePop->addContentToMask(stripe, withNumber("m_cake%d", static_cast<int>(i)), 1,
                                   Point(8.f, 50.f * static_cast<float>(i) - 20.f));
    }
    Sprite* stick = Sprite::create();
    stick->setPosition(Point(0.f, 180.f));
    // Turned over because the pop hangs head down; the half turn at the end of dip() brings the
    // stick below the ball.
    stick->setRotation(180.f);
    stick->setPicture(withNumber("res/cake_pop/step6_sticks/stick%d.png", record.stickIndex));
    _cakePop->addChild(stick, -1);
    ActionHelper::moveInToSceneBounce(_cakePop, design(320.f, 480.f), kActionDirectionLeft, [this] { armDip(); },
                                      kFlySeconds);
}

void DovrinCakePopDipScene::armDip() {
    TipsUIController::getInstance()->showMoveTip(this, design(320.f, 400.f), design(320.f, 300.f));
    RefPtr<ComponentTouchMove> drag = ComponentTouchMove::create();
    // The component reports the finger's movement but doesn't move the pop; the pop's path is
    // played by dip().
    drag->setIsCanMove(false);
    if (!_cakePop->addComponent(drag.get())) {
        log("DovrinCakePopDipScene: the cake pop refused its drag; it cannot be dipped");
        return;
    }
    _dipTouch = drag.get();
    // Starts at zero so that drags from an earlier visit to the scene don't count.
    state().downwardSum = 0;
    _dipTouch->touchMovedCall = [](Touch* touch) {
        state().downwardSum = addDownwardMove(state().downwardSum, touch->getDelta().y);
    };
    _dipTouch->touchEndedCall = [this](Touch*) {
        // The sum is negative, so the dip starts once it has fallen below minus the threshold. It
        // isn't reset when the finger lifts, so several short drags add up.
        if (state().downwardSum >= -kDipDragThreshold) return;
        // Disabled before the dip begins, so a further drag can't start a second one.
        _dipTouch->setEnabled(false);
        dip();
    };
}

void DovrinCakePopDipScene::dip() {
    TipsUIController::getInstance()->removeAllTips();
    playOnce(kDipSound);
    const int chocolate = chosenChocolate();
    // Local copies for the callbacks below, because _bowl is cleared while the bowl is still on
    // its way out.
    BowlNode* bowl = _bowl;
    BowlNode* pop = _cakePop;
    // Runs at the lowest point. The coating is a child of the pop at z 99, so it covers the
    // stripes and rises and turns with it, while the splash belongs to the bowl and stays behind.
    auto coat = [pop, bowl, chocolate] {
        Sprite* coating = Sprite::create(withNumber("res/cake_pop/step8/cake_pop/cake_pop%d.png", chocolate));
        coating->setScale(1.05f);
        coating->setOpacity(0);
        pop->addChild(coating, 99);
        coating->runAction(FadeIn::create(0.8f));

        Sprite* splash = Sprite::create(withNumber("res/cake_pop/step8/chocolate%d_mixture1.png", chocolate));
        splash->setPosition(Point(0.f, 60.f));
        bowl->addChild(splash, 10);
        splash->runAction(Sequence::create(
            ActionHelper::createAnimate(
                chocolateSeries("res/cake_pop/step8/chocolate", chocolate, "_mixture%d.png"), 1, 3, 0.15f, false),
            RemoveSelf::create()));
    };
    // The bowl leaves first, then the finishing effect plays on the pop, and the end of that
    // effect opens the decorating scene.
    auto leave = [this, pop, bowl] {
        _bowl = nullptr;
        ActionHelper::moveOutofSceneAndRemoveSelf(bowl, kActionDirectionLeft, [this, pop] {
            stepFinishEffect(
                pop,
                [] { SceneManager::getInstance()->replaceWithDefaultTransition(DovrinCakepopDecScene::scene()); },
                CMVisibleRect::getCenterOfScene());
        });
    };
    // Down 80 in 0.8 s, a wait of 0.8 s that matches the coating's fade-in, then up 220 with a
    // half turn in 1.2 s. After 2.8 s the pop is upright, 140 above where it began, and the bowl
    // starts to leave.
    pop->runAction(Sequence::create(
        EaseBackInOut::create(MoveBy::create(0.8f, Point(0.f, -80.f))), Call::create(coat), Delay::create(0.8f),
        Together::create(MoveBy::create(1.2f, Point(0.f, 220.f)), RotateBy::create(1.2f, 180.f)),
        Call::create(leave)));
}
