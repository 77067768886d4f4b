/*
 * Plays the ice-making screen as a chain in which the end of one step starts the next: a mould is
 * picked, tray and kettle slide in, the dragged kettle fills the cells in turn, and the tray goes
 * into a freezer whose callbacks report the result. _iceContainer lasts through the whole chain,
 * moving from the content layer into the freezer, while _kettle is given up after the last cell. A
 * good freeze offers Next, leading to the blending scene; a bad one resets the ice and the two
 * cues for another try.
 */
#include "lines/slushy/SodaMakeIceScene.h"

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "core/ESDataManager.h"
#include "core/RegistHelp.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/IceBoxNode.h"
#include "lines/slushy/IceContainerNode.h"
#include "lines/slushy/SodaBlendScene.h"

using namespace eng;

namespace {

RegistHelp s_regist("SodaMakeIceScene", [] { return SodaMakeIceScene::create(); });

constexpr float kFlySeconds = 0.8f;
constexpr float kKettleScale = 0.8f;
constexpr float kKettleGrowSeconds = 0.5f;
constexpr float kFlowFrameSeconds = 0.1f;
constexpr float kCellMoveSeconds = 0.8f;
// 5 bobs of 3 x 0.2 s: the time a cell takes to fill.
constexpr float kBobSeconds = 0.2f;
constexpr unsigned kBobs = 5;
constexpr float kTrayWaitSeconds = 1.2f;
constexpr float kTrayRestSeconds = 0.7f;
constexpr float kTrayIntoBoxSeconds = 0.6f;
constexpr float kTrayInBoxScale = 0.8f;
// These two are in the freezer's own coordinates, since the tray is its child by then; they are
// not design points.
const Point kTrayEnteringBox(0.f, -81.f);
const Point kTrayInBox(0.f, -40.f);
constexpr float kPickerHeight = 383.f;
constexpr float kPickerSpacing = 277.f;
constexpr float kPickerAboveTop = 90.f;

// Process-wide, for the whole run of the program: the freezer's two cues.
struct FreezerCues {
    bool switchOffTip = true;
    bool crack = true;
};

FreezerCues& cues() {
    static FreezerCues c;
    // Tested on every call, not just the first, so the reset is registered again if the registry
    // no longer has it.
    if (!ResetRegistry::has("SodaMakeIceScene.cues"))
        ResetRegistry::add("SodaMakeIceScene.cues", [] { cues() = FreezerCues(); });
    return c;
}

Point design(const Point& p) { return CMVisibleRect::getPosition(p.x, p.y, kBorderDesign, kBorderDesign); }

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

}  // namespace

// Added to a cell's world position to find where the kettle must stand to pour into it: a cell at
// (300, 380) puts the kettle at (450, 620).
const Point SodaMakeIceScene::kSpoutOffset(150.f, 240.f);
const Point SodaMakeIceScene::kTrayPosition(320.f, 382.f);
const Point SodaMakeIceScene::kKettlePosition(320.f, 836.f);
const Point SodaMakeIceScene::kFreezerPosition(320.f, 460.f);
const Point SodaMakeIceScene::kSwitchTipPosition(579.f, 256.f);

Scene* SodaMakeIceScene::scene() {
    Scene* scene = Scene::create();
    if (SodaMakeIceScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaMakeIceScene* SodaMakeIceScene::create() { return createAndInit<SodaMakeIceScene>(); }

SodaMakeIceScene::~SodaMakeIceScene() = default;

bool SodaMakeIceScene::isSwitchOffTipArmed() { return cues().switchOffTip; }
bool SodaMakeIceScene::isCrackArmed() { return cues().crack; }

void SodaMakeIceScene::onEnterTransitionDidFinish() { ESMakeBaseScene::onEnterTransitionDidFinish(); }

bool SodaMakeIceScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    _screenName = kScreenName;
    setBackground(kBackground);

    const _DecorationConfig items("soda", "ice", "", "", kMouldIcons, "", 1, kMouldCount, 10);
    // The picker stands still: its slide-in start, above the top edge, is never used.
    const Point aboveTop = CMVisibleRect::getPosition(320.f, -kPickerAboveTop, kBorderDesign, kBorderTop);
    const _ScrollViewConfig view(Size(getContentSize().width, kPickerHeight), "", "", design(Point(320.f, 480.f)),
                                 aboveTop, kPickerSpacing);
    createScrollView(
        items, [this](ui::Widget* item) { onMouldPicked(item->getTag()); }, view, false);
    return true;
}

// ---------------------------------------------------------------- the mould

void SodaMakeIceScene::onMouldPicked(int mould) {
    log("===item clicked %d====", mould);
    ESDataManager* store = SingleTon<ESDataManager>::getInstance();
    // The record is changed as a whole, so the other choices stay. It is written before
    // iceBoxChoosed makes the tray, whose create() is given no shape.
    ESDataManager::_soda record = store->getSodaFood();
    record.iceShapeIndex = mould;
    store->setSodaFood(record);
    iceBoxChoosed();
    // The picker goes once its own tap handling has returned.
    runAction(Call::create([this] { removeScrollView(false); }));
}

// ---------------------------------------------------------------- tray and kettle

void SodaMakeIceScene::iceBoxChoosed() {
    // A tray that already exists is used again and only slides in anew. If none can be made the
    // chain stops here, because the kettle is brought by the end of the slide.
    if (!_iceContainer) {
        _iceContainer = IceContainerNode::create();
        if (!_iceContainer) return;
        addToContentLayer(_iceContainer, kTrayZ, 0);
    }
    ActionHelper::moveInToSceneBounce(_iceContainer, design(kTrayPosition), kActionDirectionLeft,
                                      [this] { showKettle(); }, kFlySeconds);
}

void SodaMakeIceScene::showKettle() {
    playOnce(kPourVoice);
    _kettle = Sprite::create(kKettlePicture);
    addToContentLayer(_kettle, kKettleZ, 0);
    _kettle->setScale(kKettleScale);
    // The drag is armed at the end of the slide, so the kettle cannot be grabbed while it is still
    // coming in.
    ActionHelper::moveInToSceneBounce(_kettle, design(kKettlePosition), kActionDirectionRight, [this] { armKettle(); },
                                      kFlySeconds);
}

// Gives a world point, valid for where the tray stands at the moment of the call. The tray must
// exist and the cell must lie between 0 and kCellCount - 1.
Point SodaMakeIceScene::kettlePointFor(int cell) const {
    const Point offset = _iceContainer->getCellPositions().at(static_cast<size_t>(cell));
    return _iceContainer->convertToWorldSpace(offset) + kSpoutOffset;
}

void SodaMakeIceScene::armKettle() {
    TipsUIController::getInstance()->showMoveTipBezel(this, design(kKettlePosition), design(kTrayPosition));
    // The target is fixed here, which works because the tray has finished its slide before the
    // kettle appears. The RefPtr holds the component until the kettle has taken it, and lets it go
    // if the kettle refuses.
    RefPtr<ComponentTouchMoveToTarget> drag = ComponentTouchMoveToTarget::create(kettlePointFor(0));
    drag->setMaxDistanceForMoveToTarget(kKettleDragDistance);
    if (!_kettle->addComponent(drag.get())) {
        log("SodaMakeIceScene: the kettle refused its drag; it cannot pour");
        return;
    }
    // The callback is stored in the component itself, so it captures a plain pointer; a RefPtr
    // there would make the component keep itself alive.
    ComponentTouchMoveToTarget* kettleDrag = drag.get();
    drag->moveToTargetCall = [this, kettleDrag] {
        _kettle->runAction(ScaleTo::create(kKettleGrowSeconds, 1.0f));
        // Dragging ends before the pour starts, as getNextPos moves the kettle by actions and the
        // finger would pull against them.
        kettleDrag->setEnableMove(false);
        startPour();
        TipsUIController::getInstance()->removeAllTips();
    };
    drag->start();
}

// ---------------------------------------------------------------- pouring

void SodaMakeIceScene::startPour() {
    Sprite* flow = Sprite::create(kPouringKettlePicture);
    // Drawn behind the kettle. Its animation repeats for ever and ends when the kettle it belongs
    // to is removed.
    _kettle->addChild(flow, -1);
    flow->runAction(Forever::create(ActionHelper::createAnimate(kFlowFrames, 1, 2, kFlowFrameSeconds, false)));
    _kettle->setPicture(kPouringKettlePicture);
    getNextPos();
}

// Handles one cell per call and calls itself from the end of that cell's actions. The index rests
// at -1 between pours, so the first step gives cell 0; on reaching kCellCount it goes back to -1
// and the kettle leaves.
void SodaMakeIceScene::getNextPos() {
    CMAudioUtil* audio = CMAudioUtil::getInstance();
    audio->stopEffectBySoundId(_waterSoundId);
    ++_cellIndex;
    if (_cellIndex < IceContainerNode::kCellCount) {
        const int cell = _cellIndex;
        Node* parent = _kettle->getParent();
        // MoveTo works in the parent's coordinates while kettlePointFor gives a world point, hence
        // the conversion.
        const Point target = parent ? parent->convertToNodeSpace(kettlePointFor(cell)) : kettlePointFor(cell);
        // One cell takes 3.8 s: 0.8 s of moving, then 3 s of bobbing while the water sound loops.
        // The next call stops that loop before the kettle moves on.
        _kettle->runAction(Sequence::create(MoveTo::create(kCellMoveSeconds, target), Call::create([this, cell] {
                                                _waterSoundId = CMAudioUtil::getInstance()->playEffect(kWaterSound, true);
                                                _iceContainer->pourWaterIn(cell);
                                            }),
                                            Repeat::create(ActionHelper::createFloatAction(kBobSeconds), kBobs),
                                            Call::create([this] { getNextPos(); })));
        return;
    }
    _cellIndex = -1;
    audio->stopEffectBySoundId(_waterSoundId);
    // The member is cleared at once while the sprite is still sliding out; the local pointer
    // serves for that last move.
    Sprite* kettle = _kettle;
    _kettle = nullptr;
    ActionHelper::moveOutofSceneAndRemoveSelf(kettle, kActionDirectionLeft, [this] { freezeIce(); });
}

// ---------------------------------------------------------------- freezing

void SodaMakeIceScene::freezeIce() {
    _iceBox = IceBoxNode::create();
    if (!_iceBox) return;
    addToContentLayer(_iceBox, kFreezerZ, 0);
    ActionHelper::moveInToSceneBounce(_iceBox, design(kFreezerPosition), kActionDirectionLeft, nullptr, kFlySeconds);

    _iceBox->switchCall = [this](bool on) { onSwitch(on); };
    _iceBox->progressCall = [this](float elapsed) { onFreezeProgress(elapsed); };
    _iceBox->goodCall = [this] { onGoodFreeze(); };
    _iceBox->badCall = [this] { onBadFreeze(); };

    // Runs alongside the freezer's 0.8 s slide. The tray already stands at this place, so the move
    // is a wait: 1.2 s and 0.7 s more make 1.9 s, and the freezer is at rest before the tray goes
    // in.
    _iceContainer->runAction(Sequence::create(MoveTo::create(kTrayWaitSeconds, design(kTrayPosition)),
                                              Delay::create(kTrayRestSeconds),
                                              Call::create([this] { moveTrayIntoFreezer(); })));
}

void SodaMakeIceScene::moveTrayIntoFreezer() {
    // Holds the tray between its two parents; removal drops the old parent's reference, which
    // could otherwise destroy the node before addChild.
    RefPtr<IceContainerNode> tray(_iceContainer);
    // Taken out without cleanup: the tray's water and its running actions go along.
    tray->removeFromParentAndCleanup(false);
    _iceBox->addChild(tray.get(), kTrayInFreezerZ);
    tray->setPosition(kTrayEnteringBox);
    tray->runAction(Together::create(MoveTo::create(kTrayIntoBoxSeconds, kTrayInBox),
                                     ScaleTo::create(kTrayIntoBoxSeconds, kTrayInBoxScale)));
    TipsUIController::getInstance()->showClickTip(this, design(kSwitchTipPosition));
    _iceBox->showProgressTimer();
}

void SodaMakeIceScene::onSwitch(bool on) {
    // Comes first so that it ends the freezer's sound on switching off without cutting the sounds
    // started below.
    CMAudioUtil::getInstance()->stopAllEffect();
    if (on) {
        // Uses the start of the done zone, the same time after which onFreezeProgress asks for the
        // switch.
        _iceContainer->freeze(_iceBox->getFrozenDoneZone().x);
        playOnce(kFreezerSound);
    }
    TipsUIController::getInstance()->removeAllTips();
    playOnce(kClickSound);
}

// With a zone of (5, 8), the tip comes at the first report above 5 and the crack at the first
// above 8. Each flag is lowered as its cue fires, since reports keep coming. If one report passes
// both limits, the tip is shown and then removed in the same call.
void SodaMakeIceScene::onFreezeProgress(float elapsed) {
    const Vec2 zone = _iceBox->getFrozenDoneZone();
    if (elapsed > zone.x && cues().switchOffTip) {
        cues().switchOffTip = false;
        TipsUIController::getInstance()->showClickTip(this, design(kSwitchTipPosition));
    }
    if (elapsed > zone.y && cues().crack) {
        cues().crack = false;
        playOnce(kCrackSound);
        TipsUIController::getInstance()->removeAllTips();
    }
}

// Leaves the cues as they are: one used up in this visit stays silent in later ones until a bad
// freeze or a registry reset.
void SodaMakeIceScene::onGoodFreeze() {
    playOnce(kCheerSound);
    log("next");
    showNextButton();
    _nextCallback = [] {
        SingleTon<ESDataManager>::getInstance()->setNextStep(2);
        SceneManager::getInstance()->replaceWithDefaultTransition(SodaBlendScene::scene());
    };
}

void SodaMakeIceScene::onBadFreeze() {
    CMAudioUtil::getInstance()->stopAllEffect();
    _iceContainer->resetFreeze();
    // Raised again so that the next try gets its own tip and crack.
    cues().switchOffTip = true;
    cues().crack = true;
}
