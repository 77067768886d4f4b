/*
 * Runs the making of a slushy as a chain of steps, each started by the callback or timed action
 * that ends the one before. Ice falls into the jar, a juice machine fills it, the blender turns
 * both into a mixture, the player picks a cup and tips the jar over it, and SodaDecScene takes
 * over. The choices go into the slushy record of the data store, from which later steps read them
 * back. The members point to nodes owned by the node tree, so a step that removes a node also
 * clears its pointer. Input is held back during the moves by disabling the lists and by
 * _machineBusy.
 */
#include "lines/slushy/SodaBlendScene.h"

#include <climits>
#include <cmath>
#include <string>

#include "component/makeComponent/basicComponent/ComponentCycleDisplay.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/basicComponent/ComponentTurning.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/ESUnitAdapter.h"
#include "core/RegistHelp.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/IceContainerNode.h"
#include "lines/slushy/JuiceMachine.h"
#include "lines/slushy/SodaDecScene.h"
#include "tools/BowlNode.h"
#include "tools/LiquidNode.h"
#include "tools/MakeNodeManager.h"

using namespace eng;

namespace {

// A static object, so the name and its factory are handed over while the program loads, without
// any call from this scene.
RegistHelp s_regist("SodaBlendScene", [] { return SodaBlendScene::create(); });

constexpr const char* kMachineName = "machine";
constexpr const char* kCycleName = "cCycle";
constexpr const char* kJuiceInJar = "_blender";
constexpr const char* kMixtureInJar = "inBlender";
constexpr const char* kCubesInJar = "ice2";
constexpr const char* kCrushedInJar = "crashed";
constexpr const char* kLid = "lid";
constexpr const char* kCupJuice = "juice";
constexpr const char* kCupParticle = "particle";
constexpr const char* kPourParticle = "particle/pourJuiceRight.plist";
constexpr const char* kPraiseParticle = "particle/wirteParticle.plist";
constexpr const char* kCupItemBack = "res/dovrin_slushy/cup/cup1_2.png";
constexpr const char* kStrawIcons = "res/dovrin_slushy/decoration/cup_straw/cup_straw%d.png";
constexpr const char* kStrawPattern = "res/dovrin_slushy/decoration/straw/straw%d.png";
constexpr const char* kBlenderChoiceVoice =
    "sound/voice over1/make/40 try automatic food blender to maker your food even quicker.mp3";
constexpr int kAutoIconTag = 22;
constexpr int kManualIconTag = 33;
constexpr int kCupHolderTag = 7;
constexpr float kFlySeconds = 0.8f;
constexpr float kCubeInterval = 0.6f;

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

std::string withNumber(const char* pattern, int n) { return ActionHelper::formatPattern(pattern, n); }

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

ActionManager* actions() { return Director::getInstance()->getActionManager(); }

// A node's position is given in its parent's space, so the conversion has to go through the
// parent; a node without one already has its final position.
Point worldOf(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Gives null for a null item, for an item without a child of that name and for a child of another
// type, so callers test the result before using it.
JuiceMachine* machineOf(ui::Widget* item) {
    return item ? dynamic_cast<JuiceMachine*>(item->getChildByName(kMachineName)) : nullptr;
}

// A list of unit buttons over a picture pattern and an item range, built in the order the list
// needs: adapter, direction, size, margins, a first load, the centre anchor, into its holder, and
// the final load.
ESScrollView* makeRow(Node* holder, const char* pattern, int first, int last, const Size& size, int marginX,
                      int marginY) {
    // The list is centred on its holder, so moving or removing the holder takes the whole row
    // along. Callers still have to set unitTouchCall on the adapter and call show themselves.
    ESScrollView* list = ESScrollView::create();
    list->setItemAdapter(ESUnitAdapter::create(pattern, first, last));
    list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    list->setContentSize(size);
    list->setMarginX(marginX);
    list->setMarginY(marginY);
    list->loadScrollView(1);
    list->setAnchorPoint(Point(0.5f, 0.5f));
    holder->addChild(list);
    list->loadScrollView(1);
    return list;
}

}  // namespace

// If the layer can't be created, the caller still gets a scene, only an empty one.
Scene* SodaBlendScene::scene() {
    Scene* scene = Scene::create();
    if (SodaBlendScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaBlendScene* SodaBlendScene::create() { return createAndInit<SodaBlendScene>(); }

SodaBlendScene::~SodaBlendScene() = default;

// Guards the picture patterns against a number outside 0 to kFlavourCount - 1. A record holding -1
// or kFlavourCount, for example, is logged and gives kDefaultFlavour; the record itself is left as
// it is.
int SodaBlendScene::chosenFlavour() {
    const int flavour = store()->getSodaFood().juiceColorIndex;
    if (flavour >= 0 && flavour < kFlavourCount) return flavour;
    log("SodaBlendScene: the slushy record's juice colour %d is not a flavour (0 to %d); flavour %d is used", flavour,
        kFlavourCount - 1, kDefaultFlavour);
    return kDefaultFlavour;
}

bool SodaBlendScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);

    // The record is changed in a local copy, and nothing is stored until setSodaFood writes it
    // back. Only crushedPieceIds is emptied here, so the other choices in the record survive. The
    // flavour, cup and straw are stored in the same way further down.
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.crushedPieceIds.clear();
    store()->setSodaFood(soda);

    _blender = BowlNode::create(kJarPicture, kJarFrontPicture);
    // The mask has to exist before dropIce, pourIntoBlender and startBlend put their contents into
    // it.
    _blender->initMaskNode(kJarMaskPicture, Point());
    addToContentLayer(_blender, 10, 0);
    ActionHelper::moveInToSceneBounce(_blender, design(365.f, 325.f), kActionDirectionLeft, [this] { showIce(); },
                                      kFlySeconds);
    return true;
}

// ---------------------------------------------------------------- ice

void SodaBlendScene::showIce() {
    _tray = IceContainerNode::create();
    addToContentLayer(_tray, 20, 0);
    _tray->showIce();
    ActionHelper::moveInToSceneBounce(
        _tray, design(511.f, 620.f), kActionDirectionRight,
        [this] {
            playOnce(kIceVoice);
            // The cubes start from the callback of the tray's tilt, so none falls before the tray
            // has tipped.
            _tray->showRotateCallback(-10.f, [this] { dropIce(); });
        },
        kFlySeconds);
    _tray->setScale(0.6f);
}

// The tray has tipped: five cubes drop into the jar one after another, then the tray leaves.
void SodaBlendScene::dropIce() {
    // The cubes are all made at once, hidden, and each waits for its own turn: cube i appears
    // after 0.6 * i seconds and drops 100 units in 0.8 s. With five cubes the last one starts at
    // 2.4 s and lands at 3.2 s, shortly before the tray leaves at 3.6 s.
    TipsUIController::getInstance()->removeAllTips();
    const std::string cubePicture = _tray->getIcePath();
    for (int i = 0; i < kCubeCount; ++i) {
        Sprite* cube = Sprite::create(cubePicture);
        // The first three cubes land in the left part, x from -130 to -30, and the others between
        // -30 and 50, so the heap spreads over the jar's floor.
        const int x = i < 3 ? Random::uniformInt(-130, -30) : Random::uniformInt(-30, 50);
        const int y = Random::uniformInt(-20, 10);
        _blender->addContentToMask(cube, kCubesInJar, 1, Point(static_cast<float>(x), static_cast<float>(y)));
        cube->setRotation(static_cast<float>(Random::crand() % 360));
        // Whole numbers from 75 to 90 become a scale of 0.75 to 0.90.
        cube->setScale(static_cast<float>(Random::uniformInt(75, 90)) * 0.01f);
        cube->setVisible(false);
        cube->runAction(Sequence::create(Delay::create(kCubeInterval * static_cast<float>(i)), Show::create(),
                                         Call::create([] { playOnce(kIceFallSound); }),
                                         EaseBackIn::create(MoveBy::create(0.8f, Point(0.f, -100.f)))));
        // The cubes are kept because startBlend fades them out and the pause and resume steps act
        // on them.
        _iceCubes.push_back(cube);
    }
    IceContainerNode* tray = _tray;
    // The tray is captured in a local because _tray is cleared once it has left; the juice row is
    // built only after that.
    tray->runAction(Sequence::create(Delay::create(3.6f), Call::create([this, tray] {
                                         ActionHelper::moveOutofSceneAndRemoveSelf(tray, kActionDirectionRight, [this] {
                                             _tray = nullptr;
                                             chooseJuice();
                                         });
                                     })));
}

// ---------------------------------------------------------------- the juice machines

void SodaBlendScene::chooseJuice() {
    // The jar moves down by 60 design units to make room for the machines above it.
    _blender->runAction(MoveTo::create(0.5f, design(365.f, 265.f)));

    _juiceHolder = Node::create();
    _juiceHolder->setPosition(CMVisibleRect::getPosition(320.f, 80.f, kBorderDesign, kBorderTop));
    addChild(_juiceHolder, 11);

    const Size size = getContentSize();
    _juiceList = makeRow(_juiceHolder, kMachinePattern, 0, kFlavourCount - 1, size, 270,
                         static_cast<int>(size.height));
    _juiceList->setBounceEnabled(false);
    for (ui::Widget* item : _juiceList->getItems()) {
        // The unit's own button picture is not seen; the machine stands in its place.
        item->setOpacity(0);
        // The item's tag serves as the flavour number. Half the body's size as the position lines
        // the machine up with the item from its lower left corner.
        JuiceMachine* machine = JuiceMachine::create(item->getTag());
        const Size body = machine->getContentSize();
        machine->setPosition(Point(body.width / 2.f, body.height / 2.f));
        machine->setName(kMachineName);
        item->addChild(machine, 1);
    }
    // Both callbacks are in place before the row is shown, so the first tap or scroll already
    // finds them.
    _juiceList->getItemAdapter()->unitTouchCall = [this](ui::Widget* item) { onMachineTapped(item); };
    _juiceList->addEventListener([this](Ref*, ui::ScrollEvent event) { onJuiceListScrolled(event); });
    _juiceList->show(nullptr);
}

// Handles a tap on an item of the row. It does nothing while a machine is still moving or when the
// item is already the selected one. Otherwise the old machine goes back up while the new one comes
// down and the row scrolls to it.
void SodaBlendScene::onMachineTapped(ui::Widget* item) {
    if (_machineBusy || item == _selectedMachine) return;
    playOnce(kDoorSound);
    // Hooked up before the machine is selected, so the pouring is ready by the time its button
    // takes taps. The callback carries the item, whose tag picks the juice picture.
    if (JuiceMachine* machine = machineOf(item)) machine->machineOnCall = [this, item] { pourIntoBlender(item); };
    if (_selectedMachine) juiceMachineUnSelect();
    const Point world = worldOf(item);
    log("%f %f", world.x, world.y);
    _juiceList->scrollToIdx(item->getTag(), 0.5f);
    _juiceList->setEnabled(false);
    juiceMachineSelect(item);
}

// Stores the flavour at once, then lowers the item by kMachineDrop. The machine's button is armed
// and _selectedMachine is set only when the 0.3 s move ends, so the juice can't be started on the
// way down.
void SodaBlendScene::juiceMachineSelect(ui::Widget* item) {
    _machineBusy = true;
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.juiceColorIndex = item->getTag();
    store()->setSodaFood(soda);

    item->runAction(ScaleTo::create(0.2f, 1.05f));
    item->runAction(Sequence::create(MoveBy::create(0.3f, Point(0.f, -kMachineDrop)), Call::create([this, item] {
                                         _machineBusy = false;
                                         if (JuiceMachine* machine = machineOf(item)) machine->setMachineSelect(true);
                                         _selectedMachine = item;
                                     })));
}

void SodaBlendScene::juiceMachineUnSelect() {
    _machineBusy = true;
    ui::Widget* item = _selectedMachine;
    if (!item) return;
    item->runAction(ScaleTo::create(0.2f, 1.0f));
    // The way up takes 0.27 s against 0.3 s for the way down, so when two machines change places
    // the old one is normally finished before the new one is recorded.
    item->runAction(Sequence::create(MoveBy::create(0.27f, Point(0.f, kMachineDrop)), Call::create([this, item] {
                                         if (JuiceMachine* machine = machineOf(item)) {
                                             machine->onOffAction(false);
                                             machine->setMachineSelect(false);
                                         }
                                         // Cleared only if it still names this item; a machine
                                         // selected in the meantime must not be lost.
                                         if (_selectedMachine == item) _selectedMachine = nullptr;
                                         _machineBusy = false;
                                     })));
}

// Dragging the row takes the selected machine out of the middle: it is switched off and put back.
void SodaBlendScene::onJuiceListScrolled(ui::ScrollEvent event) {
    // The callback gets every kind of scroll event, and only a moved container can carry the
    // machine away from the middle. The list pointer is null once the row has been taken away.
    if (event != ui::ScrollEvent::ContainerMoved || !_juiceList) return;
    log("%f ,scroll->getContainer.x ", _juiceList->getInnerContainerPosition().x);
    if (_machineBusy || !_selectedMachine) return;
    // The middle of the row is where the holder stands: 320 plus the design offset.
    if (std::abs(worldOf(_selectedMachine).x - worldOf(_juiceHolder).x) < kOffCentre) return;
    if (JuiceMachine* machine = machineOf(_selectedMachine)) machine->onOffAction(false);
    juiceMachineUnSelect();
}

// Runs when a machine has been switched on. The juice fills the jar for kJuiceSeconds, then the
// sounds stop and the machine is put back. One second later the row rises out of the scene, and
// after another second the jar leaves to the right, which brings on the blender.
void SodaBlendScene::pourIntoBlender(ui::Widget* item) {
    playOnce(kDoorSound);
    playOnce(kPouringSound);
    // The row must not be dragged during the pour, since onJuiceListScrolled would switch the
    // machine off.
    _juiceList->setEnabled(false);

    Sprite* juice = Sprite::create(withNumber(kJuicePattern, item->getTag()));
    _blender->addContentToMask(juice, kJuiceInJar, 2, Point(0.f, -40.f));
    _blender->showContentInMask(kJuiceInJar, kJuiceSeconds);

    runAction(Sequence::create(Delay::create(kJuiceSeconds), Call::create([this] {
                                   CMAudioUtil::getInstance()->stopAllEffect();
                                   juiceMachineUnSelect();
                               }),
                               Delay::create(1.0f), Call::create([this] {
                                   // The machine's 0.27 s way back has ended within the 1 s wait,
                                   // so the holder doesn't move while an item is still returning.
                                   Node* holder = _juiceHolder;
                                   holder->runAction(Sequence::create(MoveBy::create(1.0f, Point(0.f, 500.f)),
                                                                      Call::create([this, holder] {
                                                                          // The list and the selected item live under the
                                                                          // holder, so their pointers are cleared before it is
                                                                          // removed.
                                                                          _juiceList = nullptr;
                                                                          _juiceHolder = nullptr;
                                                                          _selectedMachine = nullptr;
                                                                          holder->removeFromParent();
                                                                      })));
                               }),
                               Delay::create(1.0f), Call::create([this] {
                                   _blender->runAction(Sequence::create(MoveBy::create(0.8f, Point(800.f, 0.f)),
                                                                        Call::create([this] { showAutoBlender(); })));
                               })));
}

// ---------------------------------------------------------------- blending

void SodaBlendScene::showAutoBlender() {
    Sprite* base = Sprite::create(kBasePicture);
    base->setPosition(Point(-31.f, -321.f));
    // As a child of the jar at z -1, the base stands behind it and travels with it, both now and
    // when the jar is removed.
    _blender->addChild(base, -1);
    _blender->runAction(EaseBackOut::create(MoveTo::create(1.2f, design(348.f, 593.f))));

    Sprite* button = Sprite::create(kStartPicture);
    button->setPosition(Point(150.f, 150.f));
    base->addChild(button, 3);

    // Registered here so that onBlendDone can send the jar out through removeAllRegisterNodes.
    MakeNodeManager::getInstance()->registerRemoveNode(_blender, kActionDirectionLeft);

    RefPtr<ComponentTouchMove> touch = ComponentTouchMove::create();
    // The component serves as a plain tap detector: dragging is off and only the end of the touch
    // is used.
    touch->setIsCanMove(false);
    touch->touchEndedCall = [this](Touch*) { onStartTouched(); };
    // The raw pointer is kept only if the button has accepted the component, because the local
    // RefPtr gives up its hold when this method ends.
    if (button->addComponent(touch.get())) _startTouch = touch.get();

    Sprite* lid = Sprite::create(kLidPicture);
    _blender->addContent(lid, kLid, 3, Point());
    _blender->setContentVisible(kLid, nullptr, true, true);
}

void SodaBlendScene::onStartTouched() {
    TipsUIController::getInstance()->removeAllTips();
    SoundConfig::getInstance()->playLoopEffect(kBlenderLoop);
    startBlend();
    // startBlend has no guard of its own, and a second run would add a second mixture and another
    // set of pieces to the jar. The touch is therefore paused as soon as the blending has begun.
    _startTouch->pause();
    if (auto* button = dynamic_cast<Sprite*>(_startTouch->getOwner())) button->setPicture(kStartedPicture);
    playOnce(kWaitVoice);
}

// Turns ice and juice into the mixture by overlapping fades. The cubes are gone after 3.0 s (0.3 s
// rise, 2.7 s fade). The crushed pieces grow from nothing between 2.7 and 2.9 s, as the cubes
// vanish, then cycle while fading until 6.9 s. Meanwhile the mixture fades in and rises, and the
// end of its sequence calls onBlendDone.
void SodaBlendScene::startBlend() {
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& path : store()->getJuiceCrashedPath()) {
        // A path without a file is skipped, so the blend also runs with fewer pieces or with none.
        if (!files->isFileExist(path)) continue;
        Sprite* piece = Sprite::create(path);
        _blender->addContentToMask(piece, kCrushedInJar, 99, Point(34.f, -81.f));
        RefPtr<ComponentCycleDisplay> display = ComponentCycleDisplay::create();
        // Named before it is added (the piece files it under that name) and again after, which
        // names the twin it has made.
        display->setName(kCycleName);
        if (piece->addComponent(display.get())) {
            display->setName(kCycleName);
            _crushedDisplays.push_back(display.get());
        }
        piece->setScale(0.f);
        ComponentCycleDisplay* cycle = display.get();
        piece->runAction(Sequence::create(Delay::create(2.7f), ScaleTo::create(0.2f, 1.0f),
                                          Call::create([cycle] { cycle->start(); }), FadeOut::create(4.0f)));
        _crushedPieces.push_back(piece);
    }
    // The floating runs beside the rise and fade as a separate action, so the cubes keep bobbing
    // while they disappear.
    for (Sprite* cube : _iceCubes) {
        cube->runAction(ActionHelper::createFloatAction(0.4f));
        cube->runAction(Sequence::create(MoveBy::create(0.3f, Point(0.f, 20.f)), FadeOut::create(2.7f)));
    }
    _mixture = Sprite::create(store()->getJuicePath());
    _mixture->setAnchorPoint(Point(0.5f, 0.06f));
    // The mixture starts faintly visible and low in the jar; the 120 units it climbs take it from
    // y -280 to -160.
    _mixture->setOpacity(30);
    _blender->addContentToMask(_mixture, kMixtureInJar, 99, Point(0.f, -280.f));
    _mixture->runAction(Sequence::create(
        Together::create(FadeIn::create(kBlendSeconds), MoveBy::create(9.0f, Point(0.f, 120.f))),
        Call::create([this] { onBlendDone(); })));
    // The wobble never ends by itself, so it stays outside the sequence that leads to onBlendDone;
    // stopAllActions ends it there.
    _mixture->runAction(Forever::create(ActionHelper::createRollJelly()));
}

// Ends the blend and sends the registered nodes away. The lines after the removal call still use
// _mixture and _crank, so they count on the callback, which clears both, running later and not
// within that call.
void SodaBlendScene::onBlendDone() {
    log("============pour");
    MakeNodeManager::getInstance()->removeAllRegisterNodes([this] {
        // The jar has gone with everything inside it.
        _blender = nullptr;
        _mixture = nullptr;
        _iceCubes.clear();
        _crushedPieces.clear();
        _crushedDisplays.clear();
        _crank = nullptr;
        _startTouch = nullptr;
        chooseCup();
    });
    pauseBlend();
    // The crank exists only with the manual blender; the automatic one leaves it null.
    if (_crank) {
        _crank->stop();
        if (Node* handle = _crank->getOwner()) handle->setVisible(false);
    }
    _mixture->stopAllActions();
    SoundConfig::getInstance()->stopLoopEffect();
}

// Freezes the blend without losing its progress, so resumeBlend goes on from the same moment.
// Holding the mixture also holds the sequence that ends in onBlendDone, so paused time doesn't
// count towards the blend.
void SodaBlendScene::pauseBlend() {
    if (_mixture) actions()->pauseTarget(_mixture);
    for (Sprite* piece : _crushedPieces) {
        actions()->pauseTarget(piece);
        if (auto* cycle = dynamic_cast<ComponentCycleDisplay*>(piece->getComponent(kCycleName))) cycle->pause();
    }
    for (ComponentCycleDisplay* display : _crushedDisplays) display->pause();
    for (Sprite* cube : _iceCubes) actions()->pauseTarget(cube);
}

void SodaBlendScene::resumeBlend() {
    if (_mixture) actions()->resumeTarget(_mixture);
    for (Sprite* piece : _crushedPieces) actions()->resumeTarget(piece);
    for (ComponentCycleDisplay* display : _crushedDisplays) display->resume();
    for (Sprite* cube : _iceCubes) actions()->resumeTarget(cube);
}

// ---------------------------------------------------------------- the cup

void SodaBlendScene::chooseCup() {
    _cupHolder = Node::create();
    _cupHolder->setPosition(design(320.f, 490.f));
    addToContentLayer(_cupHolder, 5, kCupHolderTag);

    _cupList = makeRow(_cupHolder, kCupIconPattern, 1, kCupCount, Size(getContentSize().width, 600.f), 260, 600);
    for (ui::Widget* item : _cupList->getItems()) {
        // With its anchor at the origin, the back picture shares the item's lower left corner, and
        // z -1 puts it behind the icon.
        ui::ImageView* back = ui::ImageView::create(kCupItemBack);
        back->setAnchorPoint(Point());
        item->addChild(back, -1);
        item->setScale(0.8f);
        // A zig-zag: the odd cups stand higher.
        if (item->getTag() % 2 == 1) item->setPosition(item->getPosition() + Point(0.f, 90.f));
    }
    playOnce(kCupVoice);
    _cupList->getItemAdapter()->unitTouchCall = [this](ui::Widget* item) { onCupTapped(item); };
    _cupList->show(nullptr);
}

// Swaps the tapped icon for a real cup in the same place and at the same scale of 0.8, so the
// player sees the icon itself grow and move to the left. The list is disabled first, so no second
// cup can be picked.
void SodaBlendScene::onCupTapped(ui::Widget* item) {
    _cupList->setEnabled(false);
    const int cupNumber = item->getTag();
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.cupIndex = cupNumber;
    store()->setSodaFood(soda);
    item->setVisible(false);

    _cup = BowlNode::create(withNumber(kCupBackPattern, cupNumber), withNumber(kCupIconPattern, cupNumber));
    _cup->setScale(0.8f);
    // The item's position belongs to the list's inner container and the cup goes into the content
    // layer, so the point is converted through world space.
    const Point world = _cupList->getInnerContainer()->convertToWorldSpace(item->getPosition());
    _cup->setPosition(getContentLayer()->convertToNodeSpace(world));
    addToContentLayer(_cup, 10, 0);
    _cup->runAction(ScaleTo::create(0.3f, 1.0f));
    _cup->runAction(Sequence::create(MoveTo::create(0.3f, design(146.f, 437.f)), Call::create([this] {
                                         // The list goes away together with its holder, so both
                                         // pointers are cleared first. The cup is not a child of
                                         // the holder and stays.
                                         _cupList = nullptr;
                                         Node* holder = _cupHolder;
                                         _cupHolder = nullptr;
                                         holder->removeFromParentAndCleanup(true);
                                         pourJuice();
                                     })));
}

void SodaBlendScene::pourJuice() {
    // Read once and kept, so the liquid in the jar, the falling drops and the juice in the cup all
    // show the same flavour.
    _pourFlavour = chosenFlavour();
    const std::string mixture = withNumber(kCupMixturePattern, _pourFlavour);
    _pourJar = LiquidNode::create(kJarPicture, kJarFrontPicture, kJarMaskPicture, mixture, "", "");
    addToContentLayer(_pourJar, 3, 0);
    _pourJar->setLiquidPos(Point(-44.f, -100.f));
    _pourJar->setRotateDegree(-55.f);
    _pourJar->setDuration(12.f);
    // Prepared now because onCupPour puts the juice into the cup's mask.
    _cup->initMaskNode(kCupMaskPicture, Point());
    ActionHelper::moveInToSceneBounce(_pourJar, design(553.f, 396.f), kActionDirectionRight,
                                      [this] { onJarArrived(); }, kFlySeconds);
}

// Lets the player take over: the first tip shows where to drag the jar, and the start of the
// pouring replaces it with the accelerate tip, placed 250 units to the left of the jar. onCupPour
// is handed over together with the pour point.
void SodaBlendScene::onJarArrived() {
    playOnce(kPourVoice);
    TipsUIController::getInstance()->showMoveTipBezel(this, convertToNodeSpace(worldOf(_pourJar)), design(266.f, 727.f));
    _pourJar->pourBeganCall = [this] {
        TipsUIController* tips = TipsUIController::getInstance();
        tips->removeAllTips();
        const Point at = convertToNodeSpace(worldOf(_pourJar) - Point(250.f, 0.f));
        if (Node* tip = tips->showAccelerateTip(this, at, false)) tip->setLocalZOrder(100);
    };
    _pourJar->setPourWorldPoint(design(436.f, 737.f), [this] { onCupPour(); });
}

// Fills the cup for kCupFillSeconds under a stream of drops, then sends the jar back. Once it has
// returned, the cup takes 0.8 s to reach the middle, where voice and stars praise the player, and
// the decorating scene replaces this one 2 s after that.
void SodaBlendScene::onCupPour() {
    playOnce(kCupPourSound);
    const int flavour = _pourFlavour;
    ParticleSystem* drops = ParticleSystem::create(kPourParticle);
    _cup->addContent(drops, kCupParticle, 2, Point(114.f, 211.f));
    _cup->setContentVisible(kCupParticle, nullptr, true, true);
    // The particle file is the same for all flavours; the drop picture set here gives it the right
    // one.
    drops->setTexture(TextureCache::getInstance()->addImage(withNumber(kDropPattern, flavour)));

    Sprite* juice = Sprite::create(withNumber(kCupMixturePattern, flavour));
    _cup->addContentToMask(juice, kCupJuice, 1, Point());
    _cup->showContentInMask(kCupJuice, kCupFillSeconds);

    runAction(Sequence::create(
        Delay::create(kCupFillSeconds), Call::create([this, drops] {
            TipsUIController::getInstance()->removeAllTips();
            drops->removeFromParent();
            // The jar is held in a local because _pourJar is cleared before the jar has left the
            // scene.
            LiquidNode* jar = _pourJar;
            jar->backToOriginal([this, jar] {
                _cup->runAction(Sequence::create(
                    MoveTo::create(0.8f, design(320.f, 520.f)), Call::create([this] {
                        SoundConfig::getInstance()->playRandomStepFinishVoice();
                        playOnce(kStarSound);
                        ParticleSystem* stars = ParticleSystem::create(kPraiseParticle);
                        stars->setPosition(convertToNodeSpace(CMVisibleRect::getCenterOfScene()));
                        // INT_MAX keeps the stars in front of the scene's other children.
                        addChild(stars, INT_MAX);
                    }),
                    Delay::create(2.0f), Call::create([] {
                        SceneManager::getInstance()->replaceWithDefaultTransition(SodaDecScene::scene());
                    })));
                _pourJar = nullptr;
                ActionHelper::moveOutofSceneAndRemoveSelf(jar, kActionDirectionRight);
            });
        })));
}

// ---------------------------------------------------------------- alternatives no screen reaches

void SodaBlendScene::showBlender() {
    // Offers the automatic and the manual blender as two icons flying in from opposite sides. The
    // first finished tap decides, and _blenderChosen makes later ones do nothing.
    struct Icon {
        const char* picture;
        int tag;
        float scale;
        float x;
        int from;
    };
    for (const Icon& icon : {Icon{"res/3mix/1/icon_blender2.png", kAutoIconTag, 0.9f, 162.f, kActionDirectionLeft},
                             Icon{"res/3mix/1/icon_blender1.png", kManualIconTag, 0.7f, 465.f, kActionDirectionRight}}) {
        ui::Button* button = ui::Button::create(icon.picture, icon.picture, icon.picture);
        button->setTag(icon.tag);
        button->setScale(icon.scale);
        addToContentLayer(button, 10, icon.tag);
        ActionHelper::moveInToSceneBounce(button, design(icon.x, 443.f), icon.from, nullptr, kFlySeconds);
        button->addTouchEventListener([this, button](Ref*, ui::TouchEventType type) {
            if (_blenderChosen) return;
            // Stands before the check of the event type, so merely pressing an icon already cuts
            // off the voice.
            CMAudioUtil::getInstance()->stopAllEffect();
            if (type != ui::TouchEventType::ENDED) return;
            _blenderChosen = true;
            const bool automatic = button->getTag() == kAutoIconTag;
            // The wait matches the slower of the two departures (0.9 s and 1.2 s), so the chosen
            // blender appears when both icons have gone.
            runAction(Sequence::create(Delay::create(1.2f), Call::create([this, automatic] {
                                           if (automatic)
                                               showAutoBlender();
                                           else
                                               showManualBlender();
                                       })));
            for (Node* node : _blenderIcons) {
                auto* other = dynamic_cast<ui::Button*>(node);
                if (!other) continue;
                if (other->getTag() == kManualIconTag)
                    other->runAction(EaseBackIn::create(MoveBy::create(1.2f, Point(800.f, 0.f))));
                else
                    other->runAction(MoveBy::create(0.9f, Point(-800.f, 0.f)));
                other->setEnabled(false);
            }
        });
        _blenderIcons.push_back(button);
    }
    playOnce(kBlenderChoiceVoice);
}

// Equips the jar with a base, a lid and a crank the player turns. The blend advances only while
// the crank is turning: the first turn starts it, later turns resume it and turnCall pauses it.
void SodaBlendScene::showManualBlender() {
    Sprite* base = Sprite::create("res/3mix/1/blender1_2.png");
    base->setPosition(Point(-158.f, -63.f));
    base->setScale(1.1f);
    _blender->addChild(base, -1);
    Sprite* crankPicture = Sprite::create("res/3mix/1/blender1_3.png");
    crankPicture->setPosition(Point(-239.f, -88.f));
    _blender->addChild(crankPicture, 20);
    _blender->addContent(Sprite::create("res/3mix/1/blender1_1.png"), kLid, 3, Point(-36.f, 156.f));
    _blender->setContentVisible(kLid, nullptr, true, true);
    _blender->runAction(Sequence::create(MoveTo::create(0.3f, design(447.f, 500.f)), Call::create([this, crankPicture] {
        // The crank picture inside the jar is only for the ride. Once the jar has arrived, a
        // separate handle in the content layer takes its place and receives the turning.
        crankPicture->setVisible(false);
        Sprite* handle = Sprite::create("res/3mix/1/blender1_3.png");
        // The pivot lies 16 % above the handle's lower edge, so the handle swings around that end
        // and not around its middle.
        handle->setAnchorPoint(Point(0.5f, 0.16f));
        handle->setPosition(design(201.f, 394.f));
        addToContentLayer(handle, 20, 0);
        MakeNodeManager::getInstance()->registerRemoveNode(_blender, kActionDirectionLeft);
        // The handle isn't a child of the jar, so it has to be registered separately to leave with
        // it.
        MakeNodeManager::getInstance()->registerRemoveNode(handle, kActionDirectionLeft);
        RefPtr<ComponentTurning> crank = ComponentTurning::create();
        crank->turnAngleCall = [this](float) {
            SoundConfig::getInstance()->playLoopEffect(kBlenderLoop);
            if (_blendNotStarted) {
                _blendNotStarted = false;
                startBlend();
            } else {
                resumeBlend();
            }
        };
        crank->turnCall = [this] {
            pauseBlend();
            SoundConfig::getInstance()->stopLoopEffect();
        };
        if (handle->addComponent(crank.get())) _crank = crank.get();
    })));
}

void SodaBlendScene::chooseStraw() {
    // A missing cup is logged and ends the method, since everything after this works on the cup.
    if (!ASSERT_LOG(_cup != nullptr, "chooseStraw: there is no cup yet")) return;
    _cup->runAction(ScaleTo::create(0.5f, 0.8f));
    _cup->runAction(MoveTo::create(0.5f, design(320.f, 220.f)));
    _nextCallback = [this] {
        _nextCallback = nullptr;
        SceneManager::getInstance()->replaceWithDefaultTransition(SodaDecScene::scene());
    };
    const _DecorationConfig items("dovrincakepop", "stick", "", "", kStrawIcons, kStrawPattern, 1, 20, 10);
    const _ScrollViewConfig view(Size(getContentSize().width, 280.f), "", "", design(320.f, 719.f),
                                 design(320.f, 669.f), 214.f);
    createScrollView(items, [this](ui::Widget* item) { onStrawTapped(item); }, view, false);
}

// Stores the chosen straw, then lets a copy fly from the list to the cup in 0.8 s. The list stays
// disabled during the flight, so only one straw is on its way at a time.
void SodaBlendScene::onStrawTapped(ui::Widget* item) {
    if (_pickerList) _pickerList->setEnabled(false);
    const int straw = item->getTag();
    log("===item clicked %d====", straw);
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.strawIndex = straw;
    store()->setSodaFood(soda);

    Sprite* flying = Sprite::create(withNumber(kStrawPattern, straw));
    flying->setScale(0.3f);
    const Point start = convertToNodeSpace(worldOf(item));
    flying->setPosition(start);
    Sprite* centre = Sprite::create();
    const Size size = flying->getContentSize();
    centre->setPosition(Point(size.width / 2.f, size.height / 2.f));
    flying->addChild(centre, -1);
    addChild(flying, INT_MAX);
    flying->runAction(Sequence::create(
        Together::create(ActionHelper::moveToPostionByBezier(start, design(320.f, 346.f), 0.8f, Point(200.f, 250.f)),
                         EaseBackOut::create(ScaleTo::create(0.8f, 1.15f))),
        Call::create([this, flying] {
            showNextButton();
            if (_pickerList) _pickerList->setEnabled(true);
            // Puts the straw into the cup from the record written above, just before the flying
            // copy is removed, so there is no moment without a straw.
            updateStraw();
            if (_straw) showParticle(_straw, Point());
            flying->removeFromParent();
        })));
}

void SodaBlendScene::updateStraw() {
    if (!ASSERT_LOG(_cup != nullptr, "updateStraw: there is no cup yet")) return;
    // The straw is made on the first choice as a child of the cup, so it follows the cup's moves
    // and scale. Later choices only change its picture.
    if (!_straw) {
        _straw = Sprite::create();
        _straw->setScale(0.8f);
        _straw->setPosition(Point(0.f, 30.f));
        _cup->addChild(_straw, 3);
    }
    _straw->setPicture(withNumber(kStrawPattern, store()->getSodaFood().strawIndex));
}
