/*
 * Gives the making screens their common machinery: a list of named steps, the corner buttons, the
 * back key, a sliding item picker, finishing effects and a progress bar. A screen fills _stepNames
 * and _stepMap and reports finished parts through checkNextStep, which moves on to the next step.
 * When the list runs out, _stepsOverCallback shows the next button, and tapping that runs
 * _nextCallback. The picker works alongside: a tap marks the item, stores it in _selectedItem and
 * then calls the screen's callback.
 */
#include "scene/baseScene/ESMakeBaseScene.h"

#include <climits>
#include <utility>

#include "core/AdsLoadingScene.h"
#include "core/ESScrollView.h"
#include "core/ESUnitAdapter.h"
#include "core/SoundConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/Analytics.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/QorMoreGameButton.h"
#include "framework/SceneManager.h"
#include "scene/baseScene/DialogLayer.h"
#include "screens/HomeScene.h"

using namespace eng;

namespace {

constexpr const char* kNextPicture = "ui/tap/next_btn.png";
constexpr const char* kHomePicture = "ui/tap/home_btn.png";
constexpr const char* kPageSound = "sound/sound1/next page.mp3";
constexpr const char* kChooseSound = "sound/sound1/choose.mp3";
constexpr const char* kStarSound = "sound/sound1/all star.mp3";
constexpr const char* kSparkleParticle = "particle/wirteParticle.plist";
constexpr const char* kProgressPicture = "ui/other/plan.png";
constexpr const char* kProgressBackgroundPicture = "ui/other/plan_bg.png";
constexpr const char* kLeaveMessage =
    "Are you sure \nyou want to return to \nthe main menu? \nYour current progress \nwill be lost.";
// In the UI layer this puts the corner buttons above the progress bar at 10 and the picker at 0.
constexpr int kCornerZOrder = 20;

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

}  // namespace

ESMakeBaseScene::ESMakeBaseScene() = default;

// Balances the retain in markItemSelect. If the mark still sits on an item, that item holds a
// reference of its own.
ESMakeBaseScene::~ESMakeBaseScene() {
    if (_selectMark) {
        _selectMark->release();
        _selectMark = nullptr;
    }
}

bool ESMakeBaseScene::init() {
    if (!StudioLayer::init()) return false;

    // Next: hidden (scale 0) in the top-right corner until showNextButton.
    _nextButton = ui::Button::create(kNextPicture, kNextPicture);
    _nextButton->setScale(0.f);
    _nextButton->setAnchorPoint(Point(1.f, 1.f));
    _nextButton->setPosition(CMVisibleRect::getPosition(10.f, 10.f, kBorderRight, kBorderTop));
    _nextButton->addTouchEventListener(
        [this](Ref* sender, ui::TouchEventType type) { nextButtonTouched(sender, type); });
    addToUILayer(_nextButton, kCornerZOrder, 0);

    QorMoreGameButton* moreGames = QorMoreGameButton::create(true);
    // Without the button the screen is built all the same, just without a way to the other games.
    if (moreGames) {
        const Size size = moreGames->getButtonSize();
        moreGames->setPosition(
            CMVisibleRect::getPosition(size.width / 2.f + 80.f, size.height / 2.f - 1.f, kBorderLeft, kBorderTop));
        moreGames->setClickCall([] { QorMoreGameManager::getInstance()->show(2, nullptr); });
        addToUILayer(moreGames, kCornerZOrder, 0);
    }

    // The default end of the steps. A screen that wants another one must set it after this init,
    // which overwrites an earlier value.
    _stepsOverCallback = [this] { showNextButton(); };

    _homeButton = ui::Button::create(kHomePicture);
    _homeButton->setAnchorPoint(Point(0.f, 1.f));
    _homeButton->setPosition(CMVisibleRect::getPosition(10.f, 10.f, kBorderLeft, kBorderTop));
    _homeButton->setVisible(true);
    _homeButton->addTouchEventListener(
        [this](Ref* sender, ui::TouchEventType type) { homeButtonTouched(sender, type); });
    addToUILayer(_homeButton, kCornerZOrder, 0);

    // The handler runs when the key goes down; it goes through the virtual table, so a derived
    // screen's own onKeyReleased runs.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// ---------------------------------------------------------------- step machine

void ESMakeBaseScene::showNextStep() {
    // Each call runs at most one step. With the names "a" and "b", the first two calls run them,
    // the third runs _stepsOverCallback and sets the index to 0, and a fourth starts again with
    // "a". With an empty list the first call already counts as the end.
    const size_t count = _stepNames.size();
    // The cast turns a negative index into a huge number, so -1 counts as past the end instead of
    // reading before the list.
    if (static_cast<uint32_t>(_stepIndex) >= count) {
        log("====step all over go to next scene===");
        if (_stepsOverCallback) {
            auto callback = _stepsOverCallback;
            callback();
        }
        // Reset after the callback, so an index written by the callback doesn't last.
        _stepIndex = 0;
        return;
    }
    const std::string name = _stepNames[static_cast<uint32_t>(_stepIndex)];
    // Moved on before the step runs, so a step that finishes at once and calls checkNextStep
    // itself gets the next step and not itself again. The name and the function are copies for the
    // same reason: the step may change the list or the map.
    ++_stepIndex;
    auto found = _stepMap.find(name);
    // A name without an entry in the map still uses up its turn: nothing runs, and the next call
    // continues with the name after it.
    if (found == _stepMap.end()) return;
    auto step = found->second;
    if (step) step();
    // Logged after the step returns, so when a step starts the next one from inside, the inner
    // name appears first.
    log("======step name %s======", name.c_str());
}

// Not a plain query: each call takes one part off. With 3 parts left the calls give false, false,
// true. A count of 0 also gives true, so a step with a single part needs no count, and the reset
// to 0 keeps the count from running below zero.
bool ESMakeBaseScene::isStepOver() {
    --_stepPartsLeft;
    if (_stepPartsLeft > 0) return false;
    _stepPartsLeft = 0;
    return true;
}

// To be called once for each finished part; an extra call would count as a part of the following
// step or skip ahead.
void ESMakeBaseScene::checkNextStep() {
    if (isStepOver()) showNextStep();
}

// ---------------------------------------------------------------- corner buttons

void ESMakeBaseScene::lockClicks() {
    // One flag serves both corner buttons, so a tap on either blocks the other as well until
    // kClickLockSeconds have passed.
    _clickLocked = true;
    runAction(Sequence::create(Delay::create(kClickLockSeconds), Call::create([this] { _clickLocked = false; })));
}

void ESMakeBaseScene::nextButtonTouched(Ref*, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED || _clickLocked) return;
    if (_nextCallback) {
        // The copy keeps the function alive if it replaces or clears _nextCallback while it runs.
        // Without a callback the tap still plays its sound and locks.
        auto callback = _nextCallback;
        callback();
    }
    playOnce(kPageSound);
    lockClicks();
}

void ESMakeBaseScene::homeButtonTouched(Ref*, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED || _clickLocked) return;
    goToHomeScreen();
    // Must come after goToHomeScreen, which stops all effects and would cut this sound off.
    playOnce(kPageSound);
    lockClicks();
}

// Has to work without an instance: the leave dialog's yes callback calls it from a lambda that
// captures nothing.
void ESMakeBaseScene::goToHomeScreen() {
    CMAudioUtil::getInstance()->stopAllEffect();
    SceneManager::getInstance()->replaceWithDefaultTransition(HomeScene::scene());
}

void ESMakeBaseScene::showNextButton() {
    // The scale doubles as the shown flag. A button already grown past 0.1 is left alone, so
    // repeated calls don't pile up more endless pulses on it.
    if (!_nextButton || _nextButton->getScale() > 0.1f) return;
    // Both start together; the grow, started second, sets the scale after the pulse in every
    // frame and so governs the first 0.5 s.
    _nextButton->runAction(
        Forever::create(Sequence::create(ScaleTo::create(0.3f, 1.05f), ScaleTo::create(0.3f, 1.0f))));
    _nextButton->runAction(EaseExponentialInOut::create(ScaleTo::create(0.5f, 1.0f)));
}

void ESMakeBaseScene::hideNextButton() {
    if (!_nextButton) return;
    // The endless pulse must stop first, or its next frame would scale the button up again. Scale
    // 0 then lets showNextButton bring it back.
    _nextButton->stopAllActions();
    _nextButton->setScale(0.f);
}

void ESMakeBaseScene::hideHomeButton() {
    if (!_homeButton) return;
    _homeButton->setVisible(false);
    _homeButton->stopAllActions();
}

// Sends the widget's touches to touchEvent, and from there to the one shared _buttonCallback,
// which tells the buttons apart by its argument. A null widget is logged and ignored.
void ESMakeBaseScene::registTouchEvent(ui::Widget* widget) {
    if (!ASSERT_LOG(widget != nullptr, "registTouchEvent needs a widget")) return;
    widget->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { touchEvent(sender, type); });
}

void ESMakeBaseScene::touchEvent(Ref* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<ui::Button*>(sender);
    // Widgets that aren't buttons drop out through the null cast, and a button can opt out of the
    // shared callback with kNoCallbackTag.
    if (!button || button->getTag() == kNoCallbackTag || !_buttonCallback) return;
    auto callback = _buttonCallback;
    callback(button);
}

// ---------------------------------------------------------------- back key

void ESMakeBaseScene::onKeyReleased(KeyCode keyCode, Event*) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (running) {
        // Comes before the key is looked at, so with a popup open any key closes it and does
        // nothing more. A DialogLayer removed this way runs neither of its callbacks, since those
        // run in finish.
        if (Node* popup = running->getChildByTag(kPopupTag)) {
            popup->removeFromParentAndCleanup(true);
            return;
        }
    }
    if (keyCode != KeyCode::Back || !AdsLoadingScene::s_enableBackClick) return;
    // The empty no callback makes that button just close the dialog. With no running scene the
    // container is null, and showWithMessage logs that and opens nothing.
    DialogLayer::showWithMessage(kLeaveMessage, [] { goToHomeScreen(); }, nullptr, running, 35.f, true, false);
}

// ---------------------------------------------------------------- hooks

void ESMakeBaseScene::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    // A screen without a name sends no event.
    if (!_screenName.empty()) Analytics::getInstance()->sendScreenEvent(_screenName);
}

void ESMakeBaseScene::onExit() {
    StudioLayer::onExit();
    // The manager is shared and outlives this screen, so it must not keep a pointer to a delegate
    // that is going away.
    QorMoreGameManager::getInstance()->delegate = nullptr;
    TextureCache::getInstance()->removeUnused();
    TextureCache::getInstance()->removeAll();
}

// ---------------------------------------------------------------- item picker

void ESMakeBaseScene::createScrollView(_DecorationConfig itemConfig, const ItemCallback& itemCallback,
                                       _ScrollViewConfig viewConfig, bool animate) {
    // The old picker goes at once, without sliding, because the new one takes over the same
    // members.
    removeScrollView(false);
    _selectMarkPath = viewConfig.selectMarkPath;
    // Kept so that removeScrollView can later slide the picker back to where it came from.
    _pickerStartPosition = viewConfig.startPosition;

    _pickerNode = Node::create();
    _pickerNode->setPosition(viewConfig.restPosition);
    addToUILayer(_pickerNode, 0, 0);

    Sprite* bar = Sprite::create();
    bar->setPicture(viewConfig.backgroundPath);
    _pickerNode->addChild(bar);

    if (_pickerList) {
        _pickerList->removeFromParent();
        _pickerList = nullptr;
    }
    _pickerList = ESScrollView::create();
    _pickerNode->addChild(_pickerList, 2);

    ESUnitAdapter* adapter = ESUnitAdapter::create(itemConfig.iconFormat, itemConfig.firstIndex, itemConfig.lastIndex);
    _pickerList->setItemAdapter(adapter);
    _pickerList->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    _pickerList->setContentSize(viewConfig.listSize);
    _pickerList->setMarginX(static_cast<int>(viewConfig.spacing));
    _pickerList->setMarginY(static_cast<int>(viewConfig.listSize.height));
    _pickerList->loadScrollView(1);
    _pickerList->setAnchorPoint(Point(0.5f, 0.5f));
    _pickerList->loadScrollView(1);

    for (ui::Widget* item : _pickerList->getItems()) item->setScale(0.8f);

    // The adapter calls this long after the function has returned, so the lambda holds its own
    // copies of the config and the callback.
    adapter->unitTouchCall = [this, itemConfig, itemCallback](ui::Widget* item) {
        onPickerItemTapped(item, itemConfig, itemCallback);
    };

    if (animate) {
        // The node already stands at its rest position. With animation it jumps to the start first
        // and slides back in 0.3 s.
        _pickerNode->setPosition(viewConfig.startPosition);
        _pickerNode->runAction(MoveTo::create(0.3f, viewConfig.restPosition));
    }
    _pickerList->show(nullptr);
}

void ESMakeBaseScene::onPickerItemTapped(ui::Widget* item, const _DecorationConfig&, const ItemCallback& itemCallback) {
    // The mark and _selectedItem are set before the callback, so the callback already sees the new
    // choice.
    markItemSelect(item);
    _selectedItem = item;
    if (itemCallback) itemCallback(item);
    playOnce(kChooseSound);
}

// The two forms differ in more than looks. Animated, the picker just slides to its start position
// and stays there with its members set; the plain form, or the next createScrollView, really
// removes it.
void ESMakeBaseScene::removeScrollView(bool animated) {
    if (!_pickerNode) return;
    if (animated) {
        _pickerNode->runAction(MoveTo::create(0.3f, _pickerStartPosition));
        return;
    }
    // The list is a child of the picker node, so its pointer must be dropped along with the node.
    _pickerList = nullptr;
    _selectedItem = nullptr;  // it goes with the picker
    _pickerNode->removeFromParentAndCleanup(true);
    _pickerNode = nullptr;
}

// Moves one shared mark from item to item. An empty path means this picker shows no mark.
void ESMakeBaseScene::markItemSelect(ui::Widget* item) {
    if (_selectMarkPath.empty() || !item) return;
    if (!_selectMark) {
        _selectMark = Sprite::create(_selectMarkPath);
        // Without this reference the mark would be destroyed when it leaves an item or when the
        // picker holding it is removed.
        _selectMark->retain();
    }
    // A node can have one parent, so the mark must leave the old item before it joins the new one.
    if (_selectMark->getParent()) _selectMark->removeFromParentAndCleanup(true);
    // The centre is taken in the item's own unscaled coordinates: an item of 100 by 80 gets the
    // mark at (50, 40). As a child, the mark shrinks with the item's scale of 0.8.
    const Size size = item->getContentSize();
    _selectMark->setPosition(Point(size.width / 2.f, size.height / 2.f));
    item->addChild(_selectMark, -1);
}

// ---------------------------------------------------------------- effects

void ESMakeBaseScene::stepFinishEffect(Node* node, std::function<void()> callback, Point position) {
    // The voice starts together with the move. The node travels for 1.2 s and swells and settles
    // for 0.8 s, so the sparkle comes at 2.0 s and the callback at 3.2 s. All of it runs on the
    // node, so if the node is removed earlier, the callback doesn't come.
    if (!ASSERT_LOG(node != nullptr, "stepFinishEffect needs a node")) return;
    node->runAction(Sequence::create(
        MoveTo::create(1.2f, position), EaseBackOut::create(ScaleTo::create(0.4f, 1.1f)),
        EaseBackIn::create(ScaleTo::create(0.4f, 1.0f)), Call::create([this, node] { showParticle(node, Point()); }),
        Delay::create(1.2f), Call::create([callback = std::move(callback)] {
            if (callback) callback();
        })));
    SoundConfig::getInstance()->playRandomStepFinishVoice();
}

// The sparkle goes into the node's parent, where the node's own position is valid and its scale
// has no effect on the particles. If the particle file can't be loaded, the sound still plays.
void ESMakeBaseScene::showParticle(Node* node, Point offset) {
    if (!ASSERT_LOG(node != nullptr && node->getParent() != nullptr, "showParticle needs a node with a parent"))
        return;
    ParticleSystem* particle = ParticleSystem::create(kSparkleParticle);
    if (particle) {
        particle->setPosition(node->getPosition() + offset);
        // The largest possible z-order draws it over all siblings with a lower one.
        node->getParent()->addChild(particle, INT_MAX);
    }
    playOnce(kStarSound);
}

// ---------------------------------------------------------------- progress bar

void ESMakeBaseScene::initProgressTimer() {
    // A second call starts over with a new, empty bar. This is also where a bar that
    // removeProgressTimer slid out is really removed.
    if (_progressBackground) {
        if (_progressTimer) _progressTimer->removeFromParent();
        _progressBackground->removeFromParent();
        _progressTimer = nullptr;
        _progressBackground = nullptr;
    }
    _progressTimer = ProgressTimer::create(Sprite::create(kProgressPicture));
    _progressTimer->setType(ProgressTimer::Type::BAR);
    // A midpoint at x 0 and a change rate along x alone make the bar fill from left to right: 25
    // percent shows the left quarter.
    _progressTimer->setMidpoint(Point(0.f, 0.f));
    _progressTimer->setBarChangeRate(Point(1.f, 0.f));
    _progressTimer->setPercentage(0.f);

    _progressBackground = Sprite::create(kProgressBackgroundPicture);
    const Size size = _progressBackground->getContentSize();
    // The bar is centred in its background and is its child, so the one slide below moves both.
    _progressTimer->setPosition(Point(size.width / 2.f, size.height / 2.f));
    _progressBackground->addChild(_progressTimer);

    // Starts off the left side: design x -580 plus the move of 900 ends at 320.
    // removeProgressTimer adds another 900 and sends it out on the right, at 1220.
    _progressBackground->setPosition(CMVisibleRect::getPosition(-580.f, 780.f, kBorderDesign, kBorderDesign));
    addToUILayer(_progressBackground, 10, 0);
    _progressBackground->runAction(EaseBackOut::create(MoveBy::create(0.8f, Point(900.f, 0.f))));
}

// Slides the bar out but keeps both nodes and their pointers, so _progressTimer can still be used
// until the next initProgressTimer replaces it.
void ESMakeBaseScene::removeProgressTimer() {
    if (!ASSERT_LOG(_progressBackground != nullptr, "removeProgressTimer needs initProgressTimer first")) return;
    _progressBackground->runAction(EaseBackIn::create(MoveBy::create(0.8f, Point(900.f, 0.f))));
}

void ESMakeBaseScene::initTypeButton() {}

void ESMakeBaseScene::setTypeEnable(bool) {}
