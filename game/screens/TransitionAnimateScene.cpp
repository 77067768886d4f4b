/*
 * Plays a timed story: a store picture with two voices, then three dessert plates sliding in, then
 * a demonstration for each plate, then the chooser scene. Control passes along delayed actions:
 * showStore queues showStory, which queues showAnimation, and from there showAnimation and
 * runDemonstration take turns, stepping _animationIndex until it runs past the last plate. The
 * plate tables, the demonstrations' middle parts and _shadows share that index, so their order has
 * to agree. The full run and a skip both end in leaveForChooser, which lets only the first of them
 * through.
 */
#include "screens/TransitionAnimateScene.h"

#include "core/ESDataManager.h"
#include "core/RegistHelp.h"
#include "engine/actions/Actions.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "screens/ChooseFoodScene.h"
#include "tools/BowlNode.h"

using namespace eng;

namespace {

RegistHelp s_regist("TransitionAnimateScene", [] { return TransitionAnimateScene::create(); });

constexpr const char* kWelcomeVoice = "sound/voice over1/story1/Welcome to the Dovrin Desserts Bakery.mp3";
constexpr const char* kCakePopsVoice = "sound/voice over1/story1/Such as dovrin cake pops.mp3";
constexpr const char* kColoursVoice = "sound/voice over1/story1/Try to mix different colors.mp3";
constexpr const char* kSprinkleSound = "sound/sound1/Shake sprinkles.mp3";
constexpr const char* kCreamSound = "sound/sound1/Smear cream.mp3";
constexpr const char* kStrawSound = "sound/sound1/strawin.mp3";

constexpr float kStoryZoomSeconds = 11.f;
constexpr float kSecondVoiceDelay = 5.f;
// Counted from the second voice: 5 + 6 = 11 s, the length of the zoom, so the plates take over as
// the store reaches normal size.
constexpr float kPlatesDelay = 6.f;
constexpr float kPlateSlideSeconds = 1.8f;
constexpr float kPlateSlide = 600.f;
// The three slides take 3 x 1.8 = 5.4 s, which leaves 2.6 s of rest before the first
// demonstration.
constexpr float kDemonstrationsDelay = 8.f;
constexpr float kPopSeconds = 1.2f;

struct Plate {
    const char* picture;
    Point start;
    int z;
    const char* shadow;
    Point shadowPoint;
    int shadowZ;
    const char* top;
    Point topPoint;
    int topZ;
};

// Cake pop, cupcake, slushy; each slides by 600 points, left or right, to its resting point.
const Plate kPlates[TransitionAnimateScene::kDemonstrationCount] = {
    {"res/start2/cakepop/cakepop_down.png", {-400, 762}, 1, "res/start2/cakepop/cakepop_shadow.png", {190, 200}, 1,
     "res/start2/cakepop/cakepop_up.png", {186, 218}, 1},
    {"res/start2/cupcake/cupcake_down.png", {1023, 549}, 2, "res/start2/cupcake/cupcake_shadow.png", {208, 214}, 2,
     "res/start2/cupcake/cupcake_up.png", {256, 229}, 2},
    {"res/start2/slushy/slushy_down.png", {-305, 273}, 3, "res/start2/slushy/slushy_shadow.png", {172, 182}, 2,
     "res/start2/slushy/slushy_up.png", {139, 186}, 2},
};
const float kSlideDirection[TransitionAnimateScene::kDemonstrationCount] = {1.f, -1.f, 1.f};

struct Demonstration {
    const char* voice;
    Point platePoint;
    const char* dessert;
};

// platePoint has to be where the plate stops after its slide: -400 + 600 = 200 for the cake pop,
// 1023 - 600 = 423 for the cupcake and -305 + 600 = 295 for the slushy. The dessert grows out of
// this point and returns to it.
const Demonstration kDemonstrations[TransitionAnimateScene::kDemonstrationCount] = {
    {"sound/voice over1/story2/Dovrin cakepop.mp3", {200, 762}, "res/start2/cakepop/cakepop0.png"},
    {"sound/voice over1/story2/Dovrin cupcake.mp3", {423, 549}, "res/start2/cupcake/cupcake0.png"},
    {"sound/voice over1/story2/Dovrin slushy.mp3", {295, 273}, "res/start2/slushy/slushy0.png"},
};

Point designPoint(const Point& p) { return CMVisibleRect::getPosition(p.x, p.y, kBorderDesign, kBorderDesign); }

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

// A picture at a point of its parent, added at z.
Sprite* addPicture(Node* parent, const char* path, const Point& at, int z) {
    Sprite* sprite = Sprite::create(path);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

// Scale, move and one whole turn, together.
FiniteTimeAction* popTo(float scale, const Point& to) {
    return Together::create(ScaleTo::create(kPopSeconds, scale), MoveTo::create(kPopSeconds, to),
                            RotateBy::create(kPopSeconds, 360.f));
}

// Goes through the whole tree, the given node included. Running actions sit on plates, holders and
// their pictures, so stopping the layer alone would leave them going.
void stopActionsBelow(Node* node) {
    node->stopAllActions();
    for (Node* child : node->getChildren()) stopActionsBelow(child);
}

}  // namespace

Scene* TransitionAnimateScene::scene() {
    Scene* scene = Scene::create();
    // A failed create still gives a scene, only an empty one.
    if (TransitionAnimateScene* layer = create()) scene->addChild(layer);
    return scene;
}

TransitionAnimateScene* TransitionAnimateScene::create() { return createAndInit<TransitionAnimateScene>(); }

TransitionAnimateScene::~TransitionAnimateScene() = default;

bool TransitionAnimateScene::init() {
    if (!ESMakeBaseScene::init()) return false;
    // Only the very first visit ever has to be watched to the end.
    if (!SingleTon<ESDataManager>::getInstance()->getIsFirstAnimation()) {
        showNextButton();
        CMAudioUtil::getInstance()->stopAllEffect();
        _nextCallback = [this] { skipStory(); };
    }
    showStore();
    return true;
}

void TransitionAnimateScene::onExit() {
    // The cream loop would otherwise outlive a story left by the home button mid-demonstration.
    stopCreamLoop();
    ESMakeBaseScene::onExit();
}

void TransitionAnimateScene::showStore() {
    setBackground(kStoryBackground);
    if (Sprite* background = getBackground()) {
        background->setScale(1.5f);
        background->runAction(ScaleTo::create(kStoryZoomSeconds, 1.f));
    }
    // These steps run on the scene layer itself, so skipStory has to call stopAllActions besides
    // clearing the two layers.
    runAction(Sequence::create(Call::create([] { playOnce(kWelcomeVoice); }), Delay::create(kSecondVoiceDelay),
                               Call::create([] { playOnce(kCakePopsVoice); }), Delay::create(kPlatesDelay),
                               Call::create([this] { showStory(); })));
}

void TransitionAnimateScene::showStory() {
    setBackground(kPlatesBackground);
    Sprite* plates[kDemonstrationCount] = {};
    for (int i = 0; i < kDemonstrationCount; ++i) {
        const Plate& p = kPlates[i];
        plates[i] = Sprite::create(p.picture);
        plates[i]->setPosition(designPoint(p.start));
        addToContentLayer(plates[i], p.z, kStoryTag);
        // Kept in plate order, because runDemonstration finds the shadow by _animationIndex.
        _shadows.push_back(addPicture(plates[i], p.shadow, p.shadowPoint, p.shadowZ));
        addPicture(plates[i], p.top, p.topPoint, p.topZ);
    }
    auto slide = [](int i) {
        return EaseBackOut::create(MoveBy::create(kPlateSlideSeconds, Point(kSlideDirection[i] * kPlateSlide, 0.f)));
    };
    // One sequence on the cake-pop plate moves the other two after it.
    plates[0]->runAction(
        Sequence::create(slide(0), Targeted::create(plates[1], slide(1)), Targeted::create(plates[2], slide(2))));
    playOnce(kColoursVoice);
    runAction(Sequence::create(Delay::create(kDemonstrationsDelay), Call::create([this] { showAnimation(); })));
}

// One step of the chain: indexes 0 to 2 play a demonstration, whose end comes back here, and 3
// leaves for the chooser. The range check also guards the table lookups below.
void TransitionAnimateScene::showAnimation() {
    if (_animationIndex < 0 || _animationIndex >= kDemonstrationCount) {
        leaveForChooser();
        return;
    }
    const Demonstration& d = kDemonstrations[_animationIndex];
    playOnce(d.voice);
    Node* holder = Node::create();
    holder->setPosition(designPoint(d.platePoint));
    addToContentLayer(holder, kHolderZOrder, kStoryTag);
    addPicture(holder, d.dessert, Point(), 1);
    holder->setScale(0.f);

    static FiniteTimeAction* (TransitionAnimateScene::*const kMiddles[kDemonstrationCount])(Node*) = {
        &TransitionAnimateScene::shakeSprinkles, &TransitionAnimateScene::pipeCream,
        &TransitionAnimateScene::putStraw};
    runDemonstration(holder, designPoint(d.platePoint), kMiddles[_animationIndex]);
}

void TransitionAnimateScene::runDemonstration(Node* holder, const Point& platePoint,
                                              FiniteTimeAction* (TransitionAnimateScene::*middle)(Node*)) {
    // The middle is called here, while the sequence is put together, not when the first pop is
    // over. It must therefore create its props hidden or at scale 0 and return the action that
    // brings them out.
    holder->runAction(Sequence::create(popTo(1.f, CMVisibleRect::getCenterOfScene()), (this->*middle)(holder),
                                       popTo(0.f, platePoint), Call::create([this] {
                                           if (_animationIndex < static_cast<int>(_shadows.size()))
                                               _shadows[static_cast<size_t>(_animationIndex)]->setVisible(false);
                                           // Comes after the shadow, which needs the old index,
                                           // and before showAnimation, which reads the new one.
                                           ++_animationIndex;
                                           showAnimation();
                                       })));
}

// The shaker comes in from the right, shakes sprinkles onto the cake pop and leaves.
FiniteTimeAction* TransitionAnimateScene::shakeSprinkles(Node* holder) {
    // Starts at x 717, moves 600 left to 117 and later goes back the same way.
    Sprite* bottle = addPicture(holder, "res/start2/cakepop/sprinkle_bottle1.png", Point(717, 402), 101);
    bottle->setVisible(false);
    auto shake = [holder, bottle] {
        playOnce(kSprinkleSound);
        bottle->setPicture("res/start2/cakepop/sprinkle_bottle2.png");
        const Size size = bottle->getContentSize();
        Sprite* falling = addPicture(bottle, "res/start2/cakepop/sprinkles1.png",
                                     Point(size.width / 2.f, size.height / 2.f), 0);
        // The falling sprinkles belong to the bottle, the landed ones to the holder, so the landed
        // ones stay when the bottle leaves.
        falling->runAction(Sequence::create(MoveBy::create(1.2f, Point(0, -100)), Hide::create(), Call::create([holder] {
                                                Sprite* landed = addPicture(
                                                    holder, "res/start2/cakepop/sprinkles2.png", Point(3, 161), 100);
                                                landed->setOpacity(0);
                                                landed->runAction(FadeIn::create(0.5f));
                                            })));
    };
    // Targeted keeps the bottle's moves inside the holder's sequence, so the dessert waits until
    // the bottle is gone.
    return Targeted::create(bottle, Sequence::create(Show::create(), MoveBy::create(0.5f, Point(-600, 0)),
                                                     Call::create(shake), ActionHelper::createFloatAction(0.4f),
                                                     MoveBy::create(1.5f, Point(600, 0)), Hide::create()));
}

// The piping bag comes in from the right and loops over the cupcake while the cream appears.
FiniteTimeAction* TransitionAnimateScene::pipeCream(Node* holder) {
    Sprite* bag = addPicture(holder, "res/start2/cupcake/cream_1.png", Point(762, 260), 101);
    bag->setVisible(false);
    // The bag's nozzle sweeps over the cupcake's top and back, twice.
    const Point loopPoint(162, 260);
    // Makes a new action on each call, as the two loops in one sequence need separate ones. The
    // curve ends where it starts, at the point the bag's first move reaches (762 - 600 = 162), so
    // nothing jumps. Half-way round the bag is at x 162 - 410 x 0.75 = -145.5.
    auto loop = [loopPoint] {
        return BezierTo::create(1.5f, loopPoint + Point(-410, -60), loopPoint + Point(-410, 120), loopPoint);
    };
    auto cream = [holder] {
        Sprite* swirl = addPicture(holder, "res/start2/cupcake/cream.png", Point(0, 94), 100);
        swirl->setOpacity(0);
        // The two loops last 3 s, so the cream is still fading in for the first 0.5 s of the pop
        // back.
        swirl->runAction(FadeIn::create(3.5f));
    };
    return Sequence::create(
        Call::create([this] {
            // Only one id is remembered, so a loop still playing has to end before its id is
            // overwritten.
            stopCreamLoop();
            _creamLoopId = CMAudioUtil::getInstance()->playEffect(kCreamSound, true);
        }),
        Targeted::create(bag, Sequence::create(Show::create(), MoveBy::create(1.5f, Point(-600, 0)),
                                               Call::create(cream),
                                               loop(), loop())),
        Call::create([this] { stopCreamLoop(); }));
}

// A straw drops into the slushy cup with a splash.
FiniteTimeAction* TransitionAnimateScene::putStraw(Node* holder) {
    BowlNode* cup = BowlNode::create("res/start2/slushy/cup1_2.png", "res/start2/slushy/cup1_1.png");
    // The caller puts the result straight into a sequence, so a missing cup gives an empty wait
    // instead of null and the story goes on.
    if (!cup) return Delay::create(0.f);
    cup->setPosition(Point(13, 77));
    holder->addChild(cup, 10);
    addPicture(cup, "res/start2/slushy/mixture_cup.png", Point(), 3);
    addPicture(cup, "res/start2/slushy/cup1_top1.png", Point(), 4);
    // Straw and splash share z 2, under the pictures at 3 and 4, so the straw slides in behind
    // them. It drops from y 660 to 60.
    Sprite* straw = addPicture(cup, "res/start2/slushy/straw1.png", Point(0, 660), 2);
    straw->setScale(0.8f);
    straw->setVisible(false);
    Sprite* splash = addPicture(cup, "res/start2/slushy/water.png", Point(), 2);
    splash->setScale(0.f);
    return Sequence::create(
        Targeted::create(straw, Sequence::create(Show::create(),
                                                 EaseBackOut::create(MoveBy::create(1.5f, Point(0, -600))))),
        Call::create([] { playOnce(kStrawSound); }),
        Targeted::create(splash,
                         Sequence::create(EaseBackOut::create(ScaleTo::create(0.8f, 1.f)), FadeOut::create(2.5f))));
}

void TransitionAnimateScene::stopCreamLoop() {
    // An id of 0 stands for no loop. Clearing it lets the end of the piping, a skip and onExit
    // follow one another without stopping the same sound twice.
    if (_creamLoopId == 0) return;
    CMAudioUtil::getInstance()->stopEffectBySoundId(_creamLoopId);
    _creamLoopId = 0;
}

void TransitionAnimateScene::skipStory() {
    if (_leaving) return;
    stopCreamLoop();
    // Steps still waiting have to go: a delayed showStory or showAnimation left running would
    // carry the story on during the change of scene.
    stopActionsBelow(getBackgroundLayer());
    stopActionsBelow(getContentLayer());
    stopAllActions();
    leaveForChooser();
}

void TransitionAnimateScene::leaveForChooser() {
    if (_leaving) return;
    // Set before the check below, so neither the last demonstration nor a later skip gets in
    // again.
    _leaving = true;
    // Already leaving by the home button: a chooser made now would only be heard, never shown.
    if (Director::getInstance()->getIncomingScene()) return;
    SceneManager::getInstance()->replaceWithDefaultTransition(ChooseFoodScene::scene());
}
