/*
 * Runs a soda-making screen as a chain of named steps, where the completion callback of one step's
 * last action asks for the next through showNextStep. Choices travel as item tags: a tapped cup,
 * machine or ice shape is read back as its number, written into the shared soda record and later
 * used to build picture names. The cup made in the first step is kept to the end, and its mask,
 * set up when the soda is poured, also receives the ice. Carousel, bowl and cube pointers are
 * cleared when their nodes leave, so callbacks test them before use.
 */
#include "lines/slushy/SodaMakeScene.h"

#include <cmath>
#include <string>

#include "component/makeComponent/basicComponent/ComponentCycleScroll.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/SoundConfig.h"
#include "core/TipsUIController.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/Touch.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SingleTon.h"
#include "lines/slushy/JuiceMachine.h"
#include "scene/baseScene/DialogLayer.h"
#include "tools/BowlNode.h"

using namespace eng;

namespace {

// Indexed by a cube's tag. The first three places lie lowest, so the cubes that drop first form
// the bottom layer. The array's size follows kCubeCount, so raising that constant without adding
// places here leaves the extra cubes on default points.
const Point kIceLandings[SodaMakeScene::kCubeCount] = {{-38, -141}, {-21, -164}, {20, -167},
                                                       {-49, -105}, {0, -110},   {44, -124}};

// Both axes use the design border; the ice bar calls getPosition itself because its height is
// taken from the top border.
Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

void playOnce(const std::string& path) { CMAudioUtil::getInstance()->playEffect(path, false); }

// Gives 0 to n - 1, so n must be above zero. Callers shift the result to get their range:
// crandBelow(77) - 40 runs from -40 to 36.
int crandBelow(int n) { return static_cast<int>(Random::crand() % static_cast<uint32_t>(n)); }

// The world point at the middle of a node's stored size.
Point worldCentre(const Node* node) {
    const Size s = node->getStoredContentSize();
    // The conversion goes through the node's parents, so for a carousel item the result follows
    // the current scroll and has to be read again after each movement.
    return node->convertToWorldSpace(Point(s.width / 2.f, s.height / 2.f));
}

// A carousel item: a widget of the node's size holding the node at its middle.
ui::Widget* wrapInItem(Node* node, int z, int tag) {
    // The tag carries the item's number to the tap handlers, which have no other link to what was
    // picked. The node has to stay the widget's first child, because machineOf looks for it there.
    ui::Widget* item = ui::Widget::create();
    const Size size = node->getContentSize();
    item->setContentSize(size);
    node->setPosition(Point(size.width / 2.f, size.height / 2.f));
    item->addChild(node, z);
    item->setTag(tag);
    return item;
}

// Gives null for a missing or empty item, and also when the first child is something other than a
// JuiceMachine, so callers can test the result instead of the item's contents.
JuiceMachine* machineOf(ui::Widget* item) {
    if (!item || item->getChildren().empty()) return nullptr;
    return dynamic_cast<JuiceMachine*>(item->getChildren().at(0));
}

// The back picture is shared by all cups; the number selects just the front one, counting from 1.
BowlNode* makeCup(int cup) {
    return BowlNode::create(SodaMakeScene::kCupBackPicture, ActionHelper::formatPattern(SodaMakeScene::kCupFrontPattern, cup));
}

}  // namespace

Scene* SodaMakeScene::scene() {
    Scene* scene = Scene::create();
    // If the layer can't be made, the caller still gets a scene, but an empty one.
    if (SodaMakeScene* layer = create()) scene->addChild(layer);
    return scene;
}

SodaMakeScene* SodaMakeScene::create() { return createAndInit<SodaMakeScene>(); }

SodaMakeScene::SodaMakeScene() {
    // The map ties each name to its method and _stepNames sets the order. The spelling has to
    // match in both, and a new step needs an entry in each.
    _stepMap.insert({"stepChooseCup", [this] { stepChooseCup(); }});
    _stepMap.insert({"stepChooseFlavor", [this] { stepChooseFlavor(); }});
    _stepMap.insert({"stepAddIce", [this] { stepAddIce(); }});
    _stepNames = {"stepChooseCup", "stepChooseFlavor", "stepAddIce"};
}

SodaMakeScene::~SodaMakeScene() = default;

Point SodaMakeScene::iceLandingPlace(int index) {
    // An index outside 0 to kCubeCount - 1 gives a default point instead of reading past the
    // table.
    return index >= 0 && index < kCubeCount ? kIceLandings[index] : Point();
}

bool SodaMakeScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    setBackground(kBackground);
    // Starts the chain with the first named step; from here on each step's own callbacks call for
    // the next.
    showNextStep();
    return true;
}

// ---------------------------------------------------------------- the cup

void SodaMakeScene::stepChooseCup() {
    Node* holder = Node::create();
    holder->setPosition(design(320.f, 460.f));
    addToContentLayer(holder, 5, kCupHolderTag);

    ComponentCycleScroll* carousel = ComponentCycleScroll::create();
    carousel->setEnableMoveItem(false);
    carousel->setCycleScrollSize(Size(getContentSize().width, 445.f));
    holder->addComponent(carousel);
    carousel->setMargin(282.f);
    // Tags start at 1 to match the numbers in the cup pictures, so the tag can go straight into
    // the record and the file name.
    for (int n = 1; n <= kCupCount; ++n) {
        BowlNode* cup = makeCup(n);
        cup->setScale(0.8f);
        carousel->pushCustomItem(wrapInItem(cup, 2, n));
    }
    carousel->itemClickCall = [this](ui::Widget* item, Touch* touch) { onCupTapped(item, touch); };
    carousel->scrollBy(1.0f, Point(-getContentSize().width, 0.f));
    carousel->start();
    _carousel = carousel;
    _carouselHolder = holder;
}

void SodaMakeScene::onCupTapped(ui::Widget* item, Touch* touch) {
    if (!item || !_carousel) return;
    // Switched off at once, so a second tap can't start another cup while the first one is
    // gliding.
    _carousel->setEnabled(false);
    const int cupIndex = item->getTag();
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.cupIndex = cupIndex;
    store()->setSodaFood(soda);
    item->setVisible(false);

    // The carousel's cup is hidden and a new one made on the content layer, because the original
    // goes away with the holder. It starts at the same 0.8 scale, at the touch or, without a
    // touch, at the item's middle, so it seems to be the same cup moving.
    _cup = makeCup(cupIndex);
    _cup->setScale(0.8f);
    addToContentLayer(_cup, kCupZ, 0);
    _cup->setPosition(getContentLayer()->convertToNodeSpace(touch ? touch->getLocation() : worldCentre(item)));
    _cup->runAction(Sequence::create(
        Together::create(MoveTo::create(0.3f, design(320.f, 364.f)), ScaleTo::create(0.3f, 1.0f)),
        Call::create([this, cupIndex] {
            // A second copy of the cup's front at z 100. The machines' holder is added at z 11,
            // above the cup at z 10, so this copy keeps the front drawn over them.
            _cupFront = Sprite::create(ActionHelper::formatPattern(kCupFrontPattern, cupIndex));
            addToContentLayer(_cupFront, kCupFrontZ, 0);
            _cupFront->setPosition(_cup->getPosition());
            // The holder is removed after the glide, in an action run by the cup and not by the
            // carousel. Both pointers are cleared before showNextStep, because the flavour step
            // fills them again.
            if (_carouselHolder) _carouselHolder->removeFromParent();
            _carouselHolder = nullptr;
            _carousel = nullptr;
            showNextStep();
        })));
}

// ---------------------------------------------------------------- the flavour

void SodaMakeScene::stepChooseFlavor() {
    playOnce(kFlavorVoice);
    // Lets the step run without a cup choice before it: cup 1 is placed where a chosen cup would
    // have ended its glide.
    if (!_cup) {
        _cup = makeCup(1);
        _cup->setPosition(design(320.f, 364.f));
        addToContentLayer(_cup, kCupZ, 0);
    }
    const Size size = getContentSize();
    Node* holder = Node::create();
    // Starts 200 above the top of the layer, out of view, and drops to 70 below the top. The
    // opening scroll waits until the drop is over.
    holder->setPosition(Point(320.f, size.height + 200.f));
    addToContentLayer(holder, 11, 0);

    ComponentCycleScroll* carousel = ComponentCycleScroll::create();
    carousel->setEnableMoveItem(false);
    carousel->setCycleScrollSize(Size(size.width * 2.f, size.height + 100.f));
    carousel->setMargin(300.f);
    for (int n = 1; n <= kMachineCount; ++n) carousel->pushCustomItem(wrapInItem(JuiceMachine::create(n), 1, n));
    holder->addComponent(carousel);
    carousel->start();
    _carousel = carousel;
    _carouselHolder = holder;

    holder->runAction(Sequence::create(MoveTo::create(0.5f, Point(size.width / 2.f, size.height - 70.f)),
                                       Call::create([this, size] {
                                           if (_carousel) _carousel->scrollBy(1.0f, Point(-size.width, 0.f));
                                       })));
    carousel->itemClickCall = [this](ui::Widget* item, Touch*) { onMachineTapped(item); };
    carousel->scrollingCall = [this] { onCarouselScrolled(); };
}

void SodaMakeScene::onMachineTapped(ui::Widget* item) {
    // Ignores taps while a machine is moving, and taps on the machine already forward, which would
    // otherwise be lowered a second time.
    if (_isMachineBusy || !item || item == _selectedMachineItem || !_carousel) return;
    JuiceMachine* machine = machineOf(item);
    if (!machine) return;
    playOnce(kDoorSound);
    machine->machineOnCall = [this] { fillCup(); };
    // The old machine goes back while the new one comes forward. The put-back has to be started
    // first, while _selectedMachineItem still points to the old item.
    if (_selectedMachineItem) juiceMachineUnSelect();
    const Point at = worldCentre(item);
    log("%f %f", at.x, at.y);
    // Scrolls by the distance from the item to the layer's middle. On a layer 640 wide, an item at
    // x 900 gives 320 - 900 = -580, a move to the left.
    _carousel->scrollBy(0.3f, Point(getContentSize().width / 2.f - at.x, 0.f));
    juiceMachineSelect(item);
}

void SodaMakeScene::juiceMachineSelect(ui::Widget* item) {
    if (!item) return;
    // Held until the machine has come down. The scroll started by the tap reports to
    // onCarouselScrolled meanwhile, which must not take the machine for one that has been scrolled
    // away.
    _isMachineBusy = true;
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.juiceColorIndex = item->getTag();
    store()->setSodaFood(soda);
    item->runAction(Together::create(ScaleTo::create(0.2f, 1.05f),
                                     Sequence::create(MoveBy::create(0.3f, Point(0.f, -90.f)), Call::create([this, item] {
                                                          _isMachineBusy = false;
                                                          // The machine is told it is selected, and recorded
                                                          // as such, once it has finished its 90 point move
                                                          // and not at the tap.
                                                          if (JuiceMachine* m = machineOf(item)) m->setMachineSelect(true);
                                                          _selectedMachineItem = item;
                                                      }))));
}

void SodaMakeScene::juiceMachineUnSelect() {
    ui::Widget* item = _selectedMachineItem;
    if (!item) return;  // nothing to put back
    _isMachineBusy = true;
    // Reverses juiceMachineSelect: scale back to 1.0 and 90 points up. It takes 0.27 seconds
    // against 0.3 for the select, so in a change of machines the old one finishes first.
    item->runAction(Together::create(ScaleTo::create(0.2f, 1.0f),
                                     Sequence::create(MoveBy::create(0.27f, Point(0.f, 90.f)), Call::create([this, item] {
                                                          if (JuiceMachine* m = machineOf(item)) {
                                                              m->onOffAction(false);
                                                              m->setMachineSelect(false);
                                                          }
                                                          // Clears the pointer only if it still names this
                                                          // item, so a newer selection is not lost.
                                                          if (_selectedMachineItem == item) _selectedMachineItem = nullptr;
                                                          _isMachineBusy = false;
                                                      }))));
}

void SodaMakeScene::onCarouselScrolled() {
    // The busy flag also stops repeats: the selected item stays recorded until its put-back ends,
    // and without the test every scroll report in between would move it up by another 90 points.
    if (_isMachineBusy || !_selectedMachineItem || !_carouselHolder) return;
    // The selected machine stands where the holder's middle is (320 plus the design offset).
    const float centreX = _carouselHolder->convertToWorldSpace(Point()).x;
    // Within 10 points of the middle the machine counts as still in place, so small scroll
    // movements don't put it back.
    if (std::fabs(worldCentre(_selectedMachineItem).x - centreX) < 10.f) return;
    if (JuiceMachine* m = machineOf(_selectedMachineItem)) m->onOffAction(false);
    juiceMachineUnSelect();
}

void SodaMakeScene::fillCup() {
    // The machine's button can be switched on again while the soda rises: it fills once.
    if (_isFilled || !_cup) return;
    _isFilled = true;
    if (JuiceMachine* m = machineOf(_selectedMachineItem)) m->machineOnCall = nullptr;
    playOnce(kDoorSound);
    playOnce(kPourSound);
    if (_carousel) _carousel->stop();
    // Sets up the cup's mask, which the ice cubes use later as well, so it has to happen before
    // the ice step. The soda starts one picture height below its final place and rises into view.
    _cup->initMaskNode(kCupMaskPicture, Point());
    Sprite* soda = Sprite::create(ActionHelper::formatPattern(kSodaPattern, store()->getSodaFood().juiceColorIndex));
    _cup->addContentToMask(soda, kSodaName, 2, Point());
    soda->setPosition(Point(0.f, -soda->getContentSize().height));
    soda->runAction(MoveTo::create(kSodaRiseSeconds, Point()));

    // Timed against the 5 second rise. At 4 seconds the sounds stop and the machine goes back, at
    // 5 the soda is full and the carousel starts to leave, and at 6 it is gone and the ice step
    // begins.
    runAction(Sequence::create(Delay::create(4.0f), Call::create([this] {
                                   CMAudioUtil::getInstance()->stopAllEffect();
                                   juiceMachineUnSelect();
                               }),
                               Delay::create(1.0f), Call::create([this] {
                                   if (!_carouselHolder) return;
                                   _carouselHolder->runAction(Sequence::create(
                                       MoveBy::create(1.0f, Point(0.f, 500.f)), RemoveSelf::create()));
                                   _carouselHolder = nullptr;
                                   _carousel = nullptr;
                               }),
                               Delay::create(1.0f), Call::create([this] { showNextStep(); })));
}

// ---------------------------------------------------------------- the ice

void SodaMakeScene::stepAddIce() {
    playOnce(kIceVoice);
    // The extra front is a separate sprite and would stay behind when the cup moves aside for the
    // ice bowl.
    if (_cupFront) {
        _cupFront->removeFromParent();
        _cupFront = nullptr;
    }
    DialogLayer* dialog = DialogLayer::showWithMessage("", [this] { addIce(); }, [] {}, this, 40, true, false);
    if (dialog) dialog->updateBg(kIceDialogPicture);
}

void SodaMakeScene::addIce() {
    _iceBar = Sprite::create(kIceBarPicture);
    // With the anchor at the top edge, the bar hangs down from its position whatever the picture's
    // height.
    _iceBar->setAnchorPoint(Point(0.5f, 1.f));
    addToUILayer(_iceBar, 2, 0);
    _iceBar->setPosition(CMVisibleRect::getPosition(320.f, 130.f, kBorderDesign, kBorderTop));
    const float middle = _iceBar->getContentSize().height / 2.f;
    for (int n = 1; n <= kIceTypeCount; ++n) {
        Sprite* ice = Sprite::create(ActionHelper::formatPattern(kIcePattern, n));
        _iceBar->addChild(ice, 0, n);
        // Shapes 1 to 4 stand at x 96, 233, 370 and 507, at half the bar's height.
        ice->setPosition(Point(static_cast<float>(n - 1) * 137.f + 96.f, middle));
        ComponentTouchMove* touch = ComponentTouchMove::create();
        // The component serves here for taps alone; the shapes stay where they are.
        touch->setIsCanMove(false);
        ice->addComponent(touch);
        _iceTypeTouches.push_back(touch);
        touch->touchEndedCall = [this, n](Touch*) { onIceTapped(n); };
    }
}

void SodaMakeScene::switchIceTypes(bool on) {
    for (ComponentTouchMove* touch : _iceTypeTouches) touch->setEnabled(on);
}

void SodaMakeScene::onIceTapped(int shape) {
    // A bowl already on its way blocks a second choice. finishIce clears _iceBowl again, so after
    // that it is the disabled touches that keep the bar from answering.
    if (!_cup || _iceBowl) return;
    _cup->runAction(MoveTo::create(0.3f, design(181.f, 437.f)));
    ESDataManager::_soda soda = store()->getSodaFood();
    soda.iceShapeIndex = shape;
    store()->setSodaFood(soda);
    // One bowl of ice: the hidden bar takes no more taps.
    switchIceTypes(false);

    _iceBowl = BowlNode::create(kIceBowlPicture, kIceBowlFrontPicture);
    addToContentLayer(_iceBowl, 10, 0);
    _iceCubes.clear();
    const std::string cubePicture = ActionHelper::formatPattern(kIcePattern, shape);
    for (int i = 0; i < kCubeCount; ++i) {
        Sprite* cube = Sprite::create(cubePicture);
        const Point at(static_cast<float>(crandBelow(77) - 40), static_cast<float>(crandBelow(60) - 8));
        cube->setRotation(static_cast<float>(crandBelow(360)));
        cube->setScale(0.8f + 0.1f * static_cast<float>(crandBelow(3)));
        // The tag later sets both the cube's turn to leave the bowl and its landing place in the
        // cup.
        cube->setTag(i);
        _iceBowl->addContent(cube, ActionHelper::formatPattern("iceInBowl%d", i), 1, at);
        cube->setOpacity(255);
        _iceCubes.push_back(cube);
    }
    ActionHelper::moveInToSceneBounce(_iceBowl, design(500.f, 234.f), kActionDirectionRight,
                                      [this] { onIceBowlArrived(); }, 0.8f);
    _iceBar->setVisible(false);
}

void SodaMakeScene::onIceBowlArrived() {
    if (!_iceBowl) return;
    // The pour is set up only once the bowl has arrived. Reaching the point shows the tilt hint
    // and starts the pour, and onIceBowlTipped follows when the bowl has been tipped.
    _iceBowl->setPourWorldPoint(design(363.f, 594.f), [this] {
        TipsUIController::getInstance()->showAccelerateTip(this, _iceBowl->getPosition(), true);
        _iceBowl->beginPour(kPourTilt, [this] { onIceBowlTipped(); }, true);
    });
}

void SodaMakeScene::onIceBowlTipped() {
    const int shape = store()->getSodaFood().iceShapeIndex;
    const std::string cubePicture = ActionHelper::formatPattern(kIcePattern, shape);
    for (Sprite* cube : _iceCubes) {
        const int index = cube->getTag();
        // Cubes leave one after another, 0.15 seconds apart. Cube 5 waits 0.75 and shrinks for
        // 0.2, so it is done at 0.95 seconds, before the bowl is removed at 1.2. More cubes or
        // longer delays need a later removal.
        cube->runAction(Sequence::create(
            Delay::create(static_cast<float>(index) * 0.15f), EaseBackIn::create(ScaleTo::create(0.2f, 0.f)),
            Call::create([this, index, cubePicture] {
                if (!_cup) return;
                Sprite* fallen = Sprite::create(cubePicture);
                // Each cube starts 60 above its landing place and moves down by 60: cube 0 appears
                // at (-38, -81) and ends at (-38, -141).
                _cup->addContentToMask(fallen, kIceInCupName, 10, iceLandingPlace(index) + Point(0.f, 60.f));
                fallen->setRotation(static_cast<float>(crandBelow(360)));
                fallen->setScale(0.8f + 0.1f * static_cast<float>(crandBelow(3)));
                fallen->runAction(MoveBy::create(0.2f, Point(0.f, -60.f)));
            })));
    }
    playOnce(kIceFallSound);
    TipsUIController::getInstance()->removeAccelerateTip();
    if (ParticleSystem* falling = ParticleSystem::create(kIceParticle)) {
        const Point at = _iceBowl->getPosition() + Point(-_iceBowl->getContentSize().width / 2.f, -50.f);
        falling->setPosition(at);
        // The particles take on the picture of the chosen shape, so the falling ice matches what
        // was in the bowl.
        falling->setTexture(TextureCache::getInstance()->addImage(cubePicture));
        falling->setAutoRemoveOnFinish(true);
        addToContentLayer(falling, 10, 0);
    }
    _iceBowl->runAction(Sequence::create(RotateTo::create(0.9f, 0.f), MoveBy::create(0.3f, Point(800.f, 0.f)),
                                         Call::create([this] { finishIce(); }), RemoveSelf::create()));
}

void SodaMakeScene::finishIce() {
    // Called just before the bowl removes itself, so the pointers to it and its cubes are dropped
    // first and can't be used afterwards.
    _iceBowl = nullptr;
    _iceCubes.clear();
    SoundConfig::getInstance()->playRandomStepFinishVoice();
    if (!_cup) return;
    // Next appears after the cup has moved to the centre and finished its short swell to 1.1 and
    // back, 1.6 seconds in all.
    _cup->runAction(Sequence::create(
        MoveTo::create(0.8f, getContentLayer()->convertToNodeSpace(CMVisibleRect::getCenterOfScene())),
        EaseBackOut::create(ScaleTo::create(0.4f, 1.1f)), EaseBackIn::create(ScaleTo::create(0.4f, 1.0f)),
        Call::create([this] {
            showNextButton();
            _nextCallback = [] {};
        })));
}
