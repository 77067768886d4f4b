/*
 * Runs the decorating stage as a chain of callbacks: nextCall holds what Next does now, and a
 * phase clears or replaces it when it takes over, first onStrawStep and then finish. Item bars
 * come from the base class, and a pick in one reaches the cup through one of two tools made on
 * demand, _shaker or _tapComponent, which dropTools puts away before another category or the
 * straws open. The straw and cream choices go into ESDataManager's soda record. The cream chooser
 * is a loop of its own, guarded by _isMachineBusy, that ends by calling showOtherDec again.
 */
#include "lines/slushy/SodaDecScene.h"

#include <climits>
#include <cmath>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/ESUnitAdapter.h"
#include "core/RegistHelp.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "lines/slushy/JuiceMachine.h"
#include "lines/slushy/SodaShareScene.h"
#include "scene/make_utils/AddSprinkle.h"

using namespace eng;

namespace {

RegistHelp s_regist("SodaDecScene", [] { return SodaDecScene::create(); });

constexpr float kTapHintScale = 0.8f;
constexpr float kDecorateSeconds = 0.4f;
constexpr float kStrawPhaseSeconds = 0.5f;
constexpr float kStrawPhaseScale = 0.7f;
constexpr float kStrawFlySeconds = 0.8f;
constexpr float kStrawFlyStartScale = 0.3f;
constexpr float kStrawFlyEndScale = 0.9f;
// Higher than kCupZ (10), so the burst is not hidden by the cup; the end of the cream chooser uses
// it too.
constexpr int kStrawParticleZ = 20;
constexpr float kFinishSeconds = 0.5f;
constexpr float kFinishScale = 1.1f;
const Point kStrawFlyControl(200.f, 250.f);
constexpr float kSprinkleAreaExtraHeight = 300.f;
constexpr int kCreamCount = 20;
constexpr int kCreamSpacing = 270;
constexpr float kCreamScrollSeconds = 0.5f;
// juiceMachineSelect moves a machine down by this and juiceMachineUnSelect up by the same amount.
// The two must stay equal, or a machine would end a little off its place after each use.
constexpr float kMachineDrop = 90.f;
constexpr float kCreamRestSeconds = 1.2f;
constexpr float kCreamPauseSeconds = 1.f;
constexpr float kCupBackScale = 1.2f;
constexpr float kCentreTolerance = 10.f;
// The name chooseCream gives each machine and machineOf looks it up by.
constexpr const char* kMachineName = "machine";
constexpr const char* kClickSound = "Click button.mp3";
constexpr const char* kDoorSound = "Open and close door.mp3";
constexpr const char* kPourSound = "Pouring soda.mp3";

// Gives null for a null item, for an item without a child of that name and for a child of another
// type, so callers test the result before using it.
JuiceMachine* machineOf(ui::Widget* item) {
    return item ? dynamic_cast<JuiceMachine*>(item->getChildByName(kMachineName)) : nullptr;
}

// The screen's places are design points.
Point design(float x, float y) { return CMVisibleRect::getPosition(x, y); }

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

// Reads the whole record, changes one field and writes it back, so the cream and the other choices
// survive. -1 stands for no straw.
void setStraw(int straw) {
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.strawIndex = straw;
    store()->setSodaFood(soda);
}

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

TipsUIController* tips() { return TipsUIController::getInstance(); }

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The straw bar and the flying straw both take their picture patterns from here and cannot drift
// apart.
const _DecorationDecConfig& strawConfig() {
    static const _DecorationDecConfig config("straw", "ui/dec/fruit_up.png", "ui/dec/fruit.png",
                                             "res/dovrin_slushy/decoration/icon_straw/straw%d.png",
                                             "res/dovrin_slushy/decoration/straw/straw%d.png", 1, 15, 10);
    return config;
}

}  // namespace

SodaDecScene::SodaDecScene() {
    // The order is a contract: the position is the index showScrollView receives and picks the
    // voice by, so sprinkles must stay at 0, candies at 1 and fruit at 2.
    _decConfigs = {
        decoration_categories::sprinkle(),
        decoration_categories::candy(),
        decoration_categories::fruit(),
    };
}

SodaDecScene::~SodaDecScene() = default;

// When the layer cannot be made, the result is an empty scene, not null.
Scene* SodaDecScene::scene() {
    Scene* scene = Scene::create();
    if (SodaDecScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaDecScene* SodaDecScene::create() { return createAndInit<SodaDecScene>(); }

Scene* SodaDecScene::createSceneWithStepIndex(int stepIndex) {
    Scene* scene = Scene::create();
    if (SodaDecScene* layer = createWithStepIndex(stepIndex)) scene->addChild(layer);
    return scene;
}

SodaDecScene* SodaDecScene::createWithStepIndex(int stepIndex) {
    SodaDecScene* layer = create();
    // Stored after create() has returned, so nothing that runs inside create() can see the number.
    if (layer) layer->_stepIndex = stepIndex;
    return layer;
}

void SodaDecScene::onEnter() { DecorationBaseLayer::onEnter(); }

bool SodaDecScene::init() {
    if (!DecorationBaseLayer::init()) return false;
    setBackground(kBackground);
    // Cleared ahead of JuiceBottleNode::create, so the cup cannot be built from the straw of an
    // earlier visit.
    setStraw(-1);
    playOnce(kEntryVoice);
    _cup = JuiceBottleNode::create();
    addChild(_cup, kCupZ);
    showOtherDec();
    return true;
}

// ---------------------------------------------------------------- decorating

void SodaDecScene::showOtherDec() {
    // The data is reset before the new scene is built, because building it runs showOtherDec,
    // which looks for the saved picture. The lambda captures nothing, as the layer it belongs to
    // is being replaced.
    resetCall = [] {
        store()->resetSodaShare();
        SceneManager::getInstance()->replaceWithDefaultTransition(SodaDecScene::createSceneWithStepIndex(1));
    };
    // Serves two starts: the entry to the screen, and the return from the cream chooser, which
    // leaves the cup at scale 1.2.
    _cup->runAction(Together::create(ScaleTo::create(kDecorateSeconds, 1.f),
                                     MoveTo::create(kDecorateSeconds, design(320.f, 530.f))));
    _cup->showLid(false);
    // The record's cream is applied only while no share picture is on disk. If the file exists,
    // updateCream is skipped and the cup keeps what it already shows.
    if (!FileUtils::getInstance()->isFileExist(FileUtils::getInstance()->getWritablePath() +
                                               JuiceBottleNode::kShareName))
        _cup->updateCream(store()->getSodaFood().creamIndex);
    initTypeButton();
    // The button's tag goes straight in as the index into _decConfigs, so tags and the order of
    // that list must agree.
    _typeButtonCallback = [this](ui::Button* button) { showScrollView(button->getTag()); };
    showScrollView(0);
    showNextButton();
    nextCall = [this] { onStrawStep(); };
}

// The shaker is just switched off and forgotten, and the next sprinkle pick makes a new one. The
// tap component is taken off the layer, so its pointer must be cleared with it: onPlaceItem reads
// a non-null pointer as a component it can resume. With neither tool out, nothing happens.
void SodaDecScene::dropTools() {
    if (_shaker) {
        _shaker->setEnable(false);
        _shaker = nullptr;
    }
    if (_tapComponent) {
        removeComponent(_tapComponent);
        _tapComponent = nullptr;
    }
}

void SodaDecScene::showScrollView(int index) {
    // Checked before anything is dropped, so a bad index leaves the open category and its tool
    // working.
    if (index < 0 || static_cast<size_t>(index) >= _decConfigs.size()) return;
    dropTools();
    // Silences the voice of the category being left before the new one speaks.
    CMAudioUtil::getInstance()->stopAllEffect();
    ItemCallback onItem;
    switch (index) {
        case 0:
            playOnce(kSprinkleVoice);
            onItem = [this](ui::Widget* item) { onSprinkleItem(item); };
            break;
        // Candies and fruit share the tap tool and differ in voice and picture pattern. The index
        // is captured by value because onPlaceItem needs it later to find that pattern.
        default:
            playOnce(index == 1 ? kCandyVoice : kFruitVoice);
            onItem = [this, index](ui::Widget* item) { onPlaceItem(index, item); };
            break;
    }
    setupDecorationWithConfig(_decConfigs[static_cast<size_t>(index)], onItem);
}

// Shows the hint at most once in the life of the layer: the flag is lowered before the tip is
// asked for and not raised again here, even if no tip node comes back.
void SodaDecScene::showTapHint() {
    if (!_showTapHint) return;
    _showTapHint = false;
    if (Node* hint = tips()->showClickTip(this, CMVisibleRect::getCenterOfScene())) hint->setScale(kTapHintScale);
}

void SodaDecScene::onSprinkleItem(ui::Widget* item) {
    showTapHint();
    // Further picks in the same category reuse this shaker; a new one is made only after dropTools
    // has cleared the pointer.
    if (!_shaker) {
        _shaker = AddSprinkle::create();
        _cup->addSprinkleAnimated(_shaker, Point());
        _shaker->sprinkleCall = [](Touch*) {
            playOnce(kShakeSound);
            tips()->removeAllTips();
        };
        _shaker->caculatePos(_cup->getContentSize() + Size(0.f, kSprinkleAreaExtraHeight));
    }
    // Done for a new and a reused shaker alike, and before it is enabled, so the first shake
    // already uses the picked sprinkle.
    _shaker->setSprinklePath(store()->getSprinklePath(item->getTag()));
    _shaker->setEnable(true);
}

void SodaDecScene::onPlaceItem(int index, ui::Widget* item) {
    showTapHint();
    if (!_tapComponent) {
        // Attached to the layer itself and used only to hear touches. Movement is turned off
        // because the component would otherwise be free to drag its owner, the whole screen, with
        // the finger.
        _tapComponent = ComponentTouchMove::create();
        addComponent(_tapComponent);
        _tapComponent->setIsCanMove(false);
    } else {
        _tapComponent->resume();
        _tapComponent->touchEndedCall = nullptr;
    }
    // Worked out now and captured by value, so the tap handler does not touch the item, which may
    // be gone with its bar by the time of the tap.
    const std::string picture =
        ActionHelper::formatPattern(_decConfigs[static_cast<size_t>(index)].decorationFormat, item->getTag());
    _tapComponent->touchEndedCall = [this, picture](Touch* touch) {
        tips()->removeAllTips();
        _cup->addSprinkle(picture, touch->getLocation());
    };
}

// ---------------------------------------------------------------- the straw

void SodaDecScene::onStrawStep() {
    nextCall = nullptr;
    _cup->showLid(true);
    tips()->removeAllTips();
    // Next comes back when a straw lands in onStrawItem, so the player has to pick one before
    // finish can run.
    hideNextButton();
    // Without this, taps during the straw phase would still drop pieces on the cup.
    dropTools();
    CMAudioUtil::getInstance()->stopAllEffect();
    removeCycleScroll(false, nullptr);
    chooseStraw();
}

void SodaDecScene::chooseStraw() {
    // The 0.4 s move from showOtherDec may still be running; two moves at once would pull the cup
    // towards different places.
    _cup->stopAllActions();
    _cup->runAction(Together::create(MoveTo::create(kStrawPhaseSeconds, design(320.f, 445.f)),
                                     ScaleTo::create(kStrawPhaseSeconds, kStrawPhaseScale)));
    removeTypeButton();
    playOnce(kStrawVoice);
    setupDecorationWithConfig(strawConfig(), [this](ui::Widget* item) { onStrawItem(item); });
    nextCall = [this] { finish(); };
}

void SodaDecScene::onStrawItem(ui::Widget* item) {
    // The bar is off during the 0.8 s flight and on again at the landing, so one straw flies at a
    // time. A later pick repeats the flight and overwrites the recorded straw.
    if (_itemScrollView) _itemScrollView->setEnabled(false);
    const int straw = item->getTag();
    log("===item clicked %d====", straw);
    setStraw(straw);

    const Size itemSize = item->getStoredContentSize();
    // The middle of the item, (50, 40) for one of 100 by 80, taken to world coordinates. It is
    // then used unconverted as a position in the layer, which holds while the layer stands
    // unscaled at the world's origin.
    const Point from = item->convertToWorldSpace(Point(itemSize.width / 2.f, itemSize.height / 2.f));
    Sprite* flying = Sprite::create(ActionHelper::formatPattern(strawConfig().decorationFormat, straw));
    flying->setScale(kStrawFlyStartScale);
    flying->setPosition(from);
    addChild(flying, INT_MAX);
    const Point landing = design(320.f, 426.f);
    // Curve and growth run together for 0.8 s, the growth overshooting 0.9 a little before
    // settling. The landing call comes next and removal last.
    flying->runAction(Sequence::create(
        Together::create(ActionHelper::moveToPostionByBezier(from, landing, kStrawFlySeconds, kStrawFlyControl),
                         EaseBackOut::create(ScaleTo::create(kStrawFlySeconds, kStrawFlyEndScale))),
        Call::create([this, straw, landing] {
            showNextButton();
            if (_itemScrollView) _itemScrollView->setEnabled(true);
            // The cup gets its own straw before the flying copy removes itself in the following
            // step, so there is no moment without a straw.
            _cup->updateStraw(straw, false);
            showDecorationParticle(landing, kStrawParticleZ);
        }),
        RemoveSelf::create()));
}

// ---------------------------------------------------------------- finishing

void SodaDecScene::finish() {
    nextCall = nullptr;
    CMAudioUtil::getInstance()->stopAllEffect();
    // Acts on the director's dispatcher, not just on this layer: from here no touch can disturb
    // the cup or start finish a second time, and the change of scene is the only way on.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    playOnce(kFinishVoice);
    _cup->runAction(Sequence::create(Together::create(MoveTo::create(kFinishSeconds, design(320.f, 480.f)),
                                                      ScaleTo::create(kFinishSeconds, kFinishScale)),
                                     Call::create([this] {
                                         // The final screen shows the picture, so the scene changes only once it is
                                         // written.
                                         std::function<void()> saved = replaceSceneWhenSaved(
                                             kSaveDelaySeconds, [] { return SodaShareScene::scene(); });
                                         // The lambda keeps its own copy of the callback, because
                                         // the write may report back after this function has
                                         // returned. A write of 0.4 s still waits for the 1.1 s
                                         // delay; one of 2 s holds the change until it is done.
                                         _cup->saveJuiceImage([saved](RenderTexture*, const std::string&) { saved(); });
                                     })));
}

// ---------------------------------------------------------------- the cream chooser

void SodaDecScene::chooseCream() {
    if (_creamHolder) return;  // one list at a time
    _creamHolder = Node::create();
    _creamHolder->setPosition(CMVisibleRect::getPosition(320.f, 40.f, kBorderDesign, kBorderTop));
    addChild(_creamHolder, kCreamListZ);

    ESUnitAdapter* adapter = ESUnitAdapter::create(kCreamMachinePattern, 1, kCreamCount);
    _creamList = ESScrollView::create();
    _creamList->setItemAdapter(adapter);
    _creamList->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    _creamList->setContentSize(getStoredContentSize());
    _creamList->setMarginX(kCreamSpacing);
    _creamList->setMarginY(static_cast<int>(getStoredContentSize().height));
    _creamList->loadScrollView(1);
    _creamList->setAnchorPoint(Point(0.5f, 0.5f));
    _creamHolder->addChild(_creamList);
    _creamList->loadScrollView(1);
    _creamList->setBounceEnabled(false);
    for (ui::Widget* item : _creamList->getItems()) {
        item->setOpacity(0);  // the machine shows, not the item's own picture
        JuiceMachine* machine = JuiceMachine::create(item->getTag());
        const Size size = machine->getContentSize();
        machine->setPosition(Point(size.width / 2.f, size.height / 2.f));
        machine->setName(kMachineName);
        // As a child of the item, the machine follows when the item is scaled, dropped or lifted.
        item->addChild(machine, 1);
    }
    adapter->unitTouchCall = [this](ui::Widget* item) { onCreamMachineTapped(item); };
    _creamList->addEventListener([this](Ref*, ui::ScrollEvent event) { onCreamListScrolled(event); });
    _creamList->show(nullptr);
}

void SodaDecScene::onCreamMachineTapped(ui::Widget* item) {
    // Ignores taps while a machine is moving, and taps on the one already down.
    if (_isMachineBusy || item == _selectedCreamMachine) return;
    playOnce(kClickSound);
    if (JuiceMachine* machine = machineOf(item)) machine->machineOnCall = [this, item] { onCreamPoured(item); };
    // The old machine rises in 0.27 s while the new one drops in 0.3 s, so _selectedCreamMachine
    // is first cleared by the one and then set by the other.
    if (_selectedCreamMachine) juiceMachineUnSelect();
    _creamList->scrollToIdx(item->getTag(), kCreamScrollSeconds);
    _creamList->setEnabled(false);
    juiceMachineSelect(item);
}

void SodaDecScene::juiceMachineSelect(ui::Widget* item) {
    if (!item) return;
    _isMachineBusy = true;
    // The cream is recorded at once, but _selectedCreamMachine is set only when the drop ends;
    // until then juiceMachineUnSelect does not see this item.
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.creamIndex = item->getTag();
    store()->setSodaFood(soda);
    item->runAction(
        Together::create(ScaleTo::create(0.2f, 1.05f),
                         Sequence::create(MoveBy::create(0.3f, Point(0.f, -kMachineDrop)), Call::create([this, item] {
                                              _isMachineBusy = false;
                                              if (JuiceMachine* machine = machineOf(item))
                                                  machine->setMachineSelect(true);
                                              _selectedCreamMachine = item;
                                          }))));
}

void SodaDecScene::juiceMachineUnSelect() {
    // Kept in a local because the member may point to another machine by the time the rise ends.
    ui::Widget* item = _selectedCreamMachine;
    if (!item) return;
    _isMachineBusy = true;
    item->runAction(
        Together::create(ScaleTo::create(0.2f, 1.f),
                         Sequence::create(MoveBy::create(0.27f, Point(0.f, kMachineDrop)), Call::create([this, item] {
                                              if (JuiceMachine* machine = machineOf(item)) {
                                                  machine->onOffAction(false);
                                                  machine->setMachineSelect(false);
                                              }
                                              // Clears the selection only if it is still this
                                              // machine, so a newer one is not lost.
                                              if (_selectedCreamMachine == item) _selectedCreamMachine = nullptr;
                                              _isMachineBusy = false;
                                          }))));
}

void SodaDecScene::onCreamListScrolled(ui::ScrollEvent event) {
    // The busy flag matters because the list reports many moves: the lift started below raises it,
    // and the moves that follow cannot start a second lift.
    if (event != ui::ScrollEvent::ContainerMoved || _isMachineBusy || !_selectedCreamMachine) return;
    // Measured against the holder, which stands at the centre of the screen on every screen shape.
    const float x = _selectedCreamMachine->convertToWorldSpaceAR(Point()).x;
    const float centre = _creamHolder->convertToWorldSpaceAR(Point()).x;
    // With the centre at 320, a machine at 325 is 5 away and stays down; at 335 it is 15 away and
    // is lifted.
    if (std::fabs(x - centre) < kCentreTolerance) return;
    if (JuiceMachine* machine = machineOf(_selectedCreamMachine)) machine->onOffAction(false);
    juiceMachineUnSelect();
}

void SodaDecScene::onCreamPoured(ui::Widget* item) {
    playOnce(kDoorSound);
    playOnce(kPourSound);
    _creamList->setEnabled(false);
    _cup->updateCream(item->getTag());
    Node* holder = _creamHolder;
    // From the pour, the machine rises at 1.2 s, the list leaves at 2.2 s, the cup grows at 3.2 s
    // and decorating returns at 3.7 s. The pause after the lift must outlast its 0.27 s, as its
    // last step still uses the item.
    runAction(Sequence::create(
        Delay::create(kCreamRestSeconds), Call::create([this] { juiceMachineUnSelect(); }),
        Delay::create(kCreamPauseSeconds), Call::create([this, holder] {
            holder->runAction(Sequence::create(MoveBy::create(1.f, Point(0.f, 500.f)), RemoveSelf::create()));
            // The members are cleared while the node is still sliding away, so chooseCream is free
            // to open a new list; the old holder removes itself.
            _creamHolder = nullptr;
            _creamList = nullptr;
        }),
        Delay::create(kCreamPauseSeconds), Call::create([this] {
            _cup->runAction(Sequence::create(
                Together::create(MoveTo::create(0.5f, design(320.f, 530.f)), ScaleTo::create(0.5f, kCupBackScale)),
                Call::create([this] {
                    showDecorationParticle(design(320.f, 530.f), kStrawParticleZ);
                    showOtherDec();
                })));
        })));
}

void SodaDecScene::setTypeEnable(bool enable) {
    DecorationBaseLayer::setTypeEnable(enable);
    // The sense is inverted: passing false makes the screen ignore touches until a later call
    // passes true.
    ignorAllTouch(!enable);
}
