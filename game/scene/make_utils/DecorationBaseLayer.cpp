/*
 * Runs the shared parts of a decorating screen: the corner buttons, the row of categories, the
 * item bar and the saving of the decorated picture. A category tap changes the highlight and calls
 * _typeButtonCallback; the bar is filled by setupDecorationWithConfig, which undoes the previous
 * decoration, builds a new bar and shows it. An item tap marks the item and goes to the callback
 * given there. initTypeButton reads _decConfigs, which must be filled before it. For leaving,
 * replaceSceneWhenSaved returns a function to run once the picture is saved, and the scene changes
 * when both the delay and the save are over.
 */
#include "scene/make_utils/DecorationBaseLayer.h"

#include <memory>
#include <utility>

#include "component/makeComponent/basicComponent/ComponentDecoration.h"
#include "component/makeComponent/basicComponent/ComponentScribblePattern.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/AdsLoadingScene.h"
#include "core/ESScrollView.h"
#include "core/ESUnitAdapter.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/QorMoreGameButton.h"
#include "framework/SceneManager.h"
#include "scene/baseScene/DialogLayer.h"
#include "screens/HomeScene.h"

using namespace eng;

namespace {

constexpr const char* kHomePicture = "ui/tap/home_btn.png";
constexpr const char* kTypeBgPicture = "ui/dec/icon_bg.png";
constexpr const char* kTypeBgSelectedPicture = "ui/dec/icon_bg_up.png";
constexpr const char* kBarPicture = "ui/dec/bg.png";
constexpr const char* kSelectMarkPicture = "ui/dec/bg_chick.png";
constexpr const char* kBarTogglePicture = "";  // the toggle has no picture, so it is never built
constexpr const char* kDecorationParticle = "particle/decorateParticle.plist";
constexpr const char* kPageSound = "sound/sound1/next page.mp3";
constexpr const char* kChooseSound = "sound/sound1/choose.mp3";
constexpr const char* kStarSound = "sound/sound1/all star.mp3";
// Compared with the configuration's name to choose the narrower item spacing.
constexpr const char* kStrawName = "straw";

constexpr float kListWidth = 554.f;
constexpr float kListHeight = 110.f;
constexpr int kItemSpacing = 110;
constexpr int kStrawSpacing = 80;
constexpr float kItemScale = 0.8f;
constexpr float kBarSlideSeconds = 0.3f;
constexpr float kBarToggleDistance = 160.f;

// Shared by every decorating screen: set for 0.2 s after a home tap.
bool s_homeLocked = false;

// The unlocking is an action on the timer node, so that node has to go on running its actions
// until the time is up.
void lockHome(Node* timer) {
    // The flag is static and outlives the screens, so a reset for it is registered, once, at the
    // first lock.
    if (!ResetRegistry::has("DecorationBaseLayer.homeLock"))
        ResetRegistry::add("DecorationBaseLayer.homeLock", [] { s_homeLocked = false; });
    s_homeLocked = true;
    timer->runAction(Sequence::create(Delay::create(DecorationBaseLayer::kHomeLockSeconds),
                                      Call::create([] { s_homeLocked = false; })));
}

void playOnce(const char* path) { CMAudioUtil::getInstance()->playEffect(path, false); }

}  // namespace

DecorationBaseLayer::DecorationBaseLayer() = default;

DecorationBaseLayer::~DecorationBaseLayer() {
    // Matches the retain in markItemSelect; the mark is null if no item was ever marked.
    if (_itemSelectMark) _itemSelectMark->release();
}

bool DecorationBaseLayer::isHomeLocked() { return s_homeLocked; }

bool DecorationBaseLayer::init() {
    if (!MakeBaseScene::init()) return false;

    // create may return null, and the screen then goes without this button.
    if (QorMoreGameButton* moreGames = QorMoreGameButton::create(true)) {
        const Size size = moreGames->getButtonSize();
        moreGames->setPosition(
            CMVisibleRect::getPosition(size.width / 2.f + 80.f, size.height / 2.f - 10.f, kBorderLeft, kBorderTop));
        moreGames->setClickCall([] { QorMoreGameManager::getInstance()->show(2, nullptr); });
        addChild(moreGames, kCornerZ);
    }

    _homeButton = ui::Button::create(kHomePicture);
    // The anchor is the button's top-left corner, so the offset of 10 and 10 applies to that
    // corner and not to the centre.
    _homeButton->setAnchorPoint(Point(0.f, 1.f));
    _homeButton->setPosition(CMVisibleRect::getPosition(10.f, 10.f, kBorderLeft, kBorderTop));
    _homeButton->setVisible(true);
    _homeButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) { onHomeTouched(type); });
    addChild(_homeButton, kCornerZ);

    // saveEatSprite renders this layer alone, so only what is added to it appears in the saved
    // picture.
    _decorationLayer = Layer::create();
    addChildToContentLayer(_decorationLayer, 2);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    // Scene graph priority ties the listener to this node, which keeps the captured pointer from
    // being used after the node is gone.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void DecorationBaseLayer::onHomeTouched(ui::TouchEventType type) {
    // Only a release on the button counts, and the lock keeps a quick second tap from starting
    // another change of scene.
    if (type != ui::TouchEventType::ENDED || s_homeLocked) return;
    // The effects are stopped before the page sound starts; in the other order the page sound
    // would be cut off too.
    CMAudioUtil::getInstance()->stopAllEffect();
    SceneManager::getInstance()->replaceWithDefaultTransition(HomeScene::scene());
    playOnce(kPageSound);
    lockHome(this);
}

void DecorationBaseLayer::onKeyReleased(KeyCode keyCode, Event*) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (running) {
        // An open dialog is closed by any key, even while the back key is disabled, because this
        // comes before both of those tests. The return keeps the same key from opening the leave
        // question straight away.
        if (Node* dialog = running->getChildByTag(kDialogTag)) {
            dialog->removeFromParentAndCleanup(true);
            return;
        }
    }
    if (!AdsLoadingScene::s_enableBackClick || keyCode != KeyCode::Back) return;
    DialogLayer::showWithMessage(
        kLeaveMessage, [] { SceneManager::getInstance()->replaceWithDefaultTransition(HomeScene::scene()); },
        nullptr, running, kLeaveFontSize, true, false);
}

// ---------------------------------------------------------------- categories

void DecorationBaseLayer::initTypeButton() {
    // The row can be built again after _decConfigs has changed, so the old buttons and backgrounds
    // are taken off the stage before the lists are emptied.
    for (ui::Button* button : _typeButtons) button->removeFromParent();
    for (Sprite* bg : _typeButtonBgs) bg->removeFromParent();
    _typeButtons.clear();
    _typeButtonBgs.clear();

    for (size_t i = 0; i < _decConfigs.size(); ++i) {
        Sprite* bg = Sprite::create(kTypeBgPicture);
        // Backgrounds stand 140 apart: the third one gets 115 + 280 = 395 from the left border.
        // All of them exist before the buttons, which copy their positions by index.
        bg->setPosition(
            CMVisibleRect::getPosition(115.f + 140.f * static_cast<float>(i), 255.f, kBorderLeft, kBorderBottom));
        addChild(bg, kTypeButtonBgZ);
        _typeButtonBgs.push_back(bg);
    }
    for (size_t i = 0; i < _decConfigs.size(); ++i) {
        const _DecorationDecConfig& config = _decConfigs[i];
        ui::Button* button = ui::Button::create(config.normalImage, config.normalImage, config.selectedImage);
        button->setPosition(_typeButtonBgs[i]->getPosition());
        button->setAnchorPoint(Point(0.5f, 0.5f));
        // The tag is the index into both lists; onTypeButtonTouched uses it to find the background
        // that belongs to the button.
        button->setTag(static_cast<int>(i));
        button->setScale(0.9f);
        button->addTouchEventListener(
            [this, button](Ref*, ui::TouchEventType type) { onTypeButtonTouched(button, type); });
        addChild(button, kTypeButtonZ);
        _typeButtons.push_back(button);
    }
    if (_typeButtons.empty()) return;
    // The first category starts out highlighted, but _typeButtonCallback is not called for it, so
    // the screen has to set up the first item bar itself.
    _selectedTypeButton = _typeButtons.front();
    // A button that is not bright shows its third picture, here selectedImage, while it goes on
    // taking touches.
    _selectedTypeButton->setBright(false);
    _selectedTypeButton->setLocalZOrder(kSelectedTypeButtonZ);
    _selectedTypeTag = 0;
    _selectedTypeBg = _typeButtonBgs.front();
    _selectedTypeBg->setPicture(kTypeBgSelectedPicture);
}

void DecorationBaseLayer::onTypeButtonTouched(ui::Button* button, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    // A tap on the category already chosen changes nothing and does not call the callback again.
    if (_selectedTypeButton && button->getTag() == _selectedTypeButton->getTag()) return;
    const int tag = button->getTag();
    // The tag is checked before the old highlight is removed, so a bad one leaves the current
    // selection whole.
    if (tag < 0 || static_cast<size_t>(tag) >= _typeButtonBgs.size()) return;
    if (_selectedTypeBg) _selectedTypeBg->setPicture(kTypeBgPicture);
    if (_selectedTypeButton) {
        _selectedTypeButton->setBright(true);
        _selectedTypeButton->setLocalZOrder(kTypeButtonZ);
    }
    _selectedTypeButton = button;
    _selectedTypeBg = _typeButtonBgs[static_cast<size_t>(tag)];
    _selectedTypeBg->setPicture(kTypeBgSelectedPicture);
    button->setBright(false);
    if (_typeButtonCallback) {
        // A copy is called, so the callback may replace _typeButtonCallback while it runs.
        auto callback = _typeButtonCallback;
        callback(button);
    }
    button->setLocalZOrder(kSelectedTypeButtonZ);
    // Set after the callback, which therefore still finds the previous category in
    // _selectedTypeTag although _selectedTypeButton is already the new button.
    _selectedTypeTag = tag;
}

// Only the pointers and lists are cleared; _selectedTypeTag keeps the number of the last category.
void DecorationBaseLayer::removeTypeButton() {
    if (_typeButtons.empty()) return;
    for (ui::Button* button : _typeButtons) button->removeFromParent();
    for (Sprite* bg : _typeButtonBgs) bg->removeFromParent();
    _typeButtons.clear();
    _typeButtonBgs.clear();
    // Forgotten rather than left pointing at removed buttons.
    _selectedTypeButton = nullptr;
    _selectedTypeBg = nullptr;
}

// The next and reset buttons are used directly, so both must exist before this is called. The item
// list may be missing, as it is while no bar is up.
void DecorationBaseLayer::setTypeEnable(bool enable) {
    for (ui::Button* button : _typeButtons) button->setTouchEnabled(enable);
    if (_itemScrollView) _itemScrollView->setEnabled(enable);
    _nextButton->setTouchEnabled(enable);
    _resetButton->setTouchEnabled(enable);
}

// ---------------------------------------------------------------- item bar

void DecorationBaseLayer::clearPreviousDecoration() {
    _selectedItem = nullptr;
    if (_stampTouch) {
        // A component is removed through its owner; without one there is nothing to remove it from
        // and only the pointer is cleared.
        if (Node* owner = _stampTouch->getOwner()) owner->removeComponent(_stampTouch);
        _stampTouch = nullptr;
    }
    if (_patternComponent) {
        if (Node* owner = _patternComponent->getOwner()) owner->removeComponent(_patternComponent);
        _patternComponent = nullptr;
    }
    if (_patternTarget) {
        // The placeholder is found by name, so the code that adds it must use exactly this one.
        // The target node itself stays.
        _patternTarget->removeChildByName("placeHolder");
        _patternTarget = nullptr;
    }
    if (_extraDecoration) {
        // Unlike the pattern target, this node belongs to the decoration being replaced and leaves
        // the stage with it.
        _extraDecoration->removeFromParent();
        _extraDecoration = nullptr;
    }
}

void DecorationBaseLayer::setupDecorationWithConfig(_DecorationDecConfig config, const ItemCallback& itemCallback) {
    clearPreviousDecoration();
    // The configuration and the callback are copied into the closure, since removeCycleScroll
    // takes a function that may run later. Without animation it runs before this call returns, so
    // the new bar is in place by then.
    removeCycleScroll(false, [this, config = std::move(config), itemCallback] {
        // Has to come first: it creates the _itemScrollView that the following lines fill.
        createCycleScroll();
        ESUnitAdapter* adapter = ESUnitAdapter::create(config.iconFormat, config.first, config.last);
        _itemScrollView->setItemAdapter(adapter);
        _itemScrollView->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        _itemScrollView->setContentSize(Size(kListWidth, kListHeight));
        // Straws stand 80 apart and other items 110, which equals the list's height.
        _itemScrollView->setMarginX(config.name == kStrawName ? kStrawSpacing : kItemSpacing);
        _itemScrollView->setMarginY(static_cast<int>(kListHeight));
        _itemScrollView->loadScrollView(1);
        _itemScrollView->setAnchorPoint(Point(0.5f, 0.5f));
        _itemScrollView->loadScrollView(1);
        for (ui::Widget* item : _itemScrollView->getItems()) item->setScale(kItemScale);
        // The item callback is copied into the adapter's function, because the reference passed in
        // may be gone when an item is tapped.
        adapter->unitTouchCall = [this, itemCallback](ui::Widget* item) { onItemTapped(item, itemCallback); };
        showCycleScroll();
    });
}

void DecorationBaseLayer::onItemTapped(ui::Widget* item, const ItemCallback& itemCallback) {
    markItemSelect(item);
    // Set before the callback, so that the callback can already read the new selection.
    _selectedItem = item;
    if (itemCallback) itemCallback(item);
    playOnce(kChooseSound);
}

void DecorationBaseLayer::createCycleScroll() {
    // Guarantees a single bar: one that is still up goes at once, together with its list.
    removeCycleScroll(false, nullptr);
    _decorationBar = Sprite::create(kBarPicture);
    _decorationBar->setAnchorPoint(Point(0.5f, 0.f));
    // The anchor is the middle of the bottom edge, so the offset of 90 places the bar's lower edge
    // and does not depend on its height.
    _decorationBar->setPosition(CMVisibleRect::getPosition(320.f, 90.f, kBorderDesign, kBorderBottom));
    addChild(_decorationBar, kBarZ);

    const Size barSize = _decorationBar->getStoredContentSize();
    if (_showDecorationBarButton && *kBarTogglePicture) {
        _barToggleButton = ui::Button::create(kBarTogglePicture);
        const float w = _barToggleButton->getStoredContentSize().width;
        _barToggleButton->setPosition(Point(getStoredContentSize().width - 200.f - w / 2.f, barSize.height));
        _barToggleButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) hideOrShowButtonAction();
        });
        _decorationBar->addChild(_barToggleButton, 6);
    }

    Node* holder = Node::create();
    // The holder puts the list's origin in the middle of the bar: a bar of 640 by 120 gives (320,
    // 60). The list hangs below the bar in the tree and leaves the stage with it.
    holder->setPosition(Point(barSize.width / 2.f, barSize.height / 2.f));
    _decorationBar->addChild(holder, 5);
    _itemScrollView = ESScrollView::create();
    holder->addChild(_itemScrollView);
}

void DecorationBaseLayer::showCycleScroll() {
    if (_itemScrollView) _itemScrollView->show(nullptr);
}

// done runs at once when there is no bar or no animation, otherwise at the end of the slide.
void DecorationBaseLayer::removeCycleScroll(bool animated, const std::function<void()>& done) {
    if (!_decorationBar) {
        if (done) done();
        return;
    }
    if (!animated) {
        _decorationBar->removeFromParent();
        _decorationBar = nullptr;
        _itemScrollView = nullptr;
        _barToggleButton = nullptr;
        _selectedItem = nullptr;  // it went with the bar
        _isBarShown = false;
        // Called after the members are cleared, because done may build a new bar, as in
        // setupDecorationWithConfig, and clearing them afterwards would lose it.
        if (done) done();
        return;
    }
    // Makes setDecorationBarVisible ignore calls until the slide is over.
    _isBarMoving = true;
    Sprite* bar = _decorationBar;
    // The bar is anchored at its bottom edge, so y = -height hides it completely: a bar 120 high
    // goes to -120 and its top edge ends at 0.
    const Point target(bar->getPositionX(), -bar->getStoredContentSize().height);
    bar->runAction(Sequence::create(
        Together::create(MoveTo::create(kBarSlideSeconds, target), FadeOut::create(kBarSlideSeconds)),
        Call::create([this, bar, done] {
            bar->removeFromParent();
            // The members are cleared only if they still belong to the bar that slid out; a newer
            // bar keeps its pointers.
            if (_decorationBar == bar) {
                _decorationBar = nullptr;
                _itemScrollView = nullptr;
                _barToggleButton = nullptr;
                _selectedItem = nullptr;
            }
            _isBarMoving = false;
            _isBarShown = false;
            if (done) done();
        })));
}

void DecorationBaseLayer::markItemSelect(ui::Widget* item) {
    if (!item) return;
    if (!_itemSelectMark) {
        _itemSelectMark = Sprite::create(kSelectMarkPicture);
        // One sprite serves all items. The extra reference keeps it alive while it is moved from
        // one item to the next.
        _itemSelectMark->retain();
    }
    // A node can have only one parent, so the mark must leave the old item before it joins the new
    // one.
    if (_itemSelectMark->getParent()) _itemSelectMark->removeFromParentAndCleanup(true);
    const Size size = item->getStoredContentSize();
    // The point is in the item's own space: an item of 100 by 100 gets its mark at (50, 50). The
    // item's scale applies to the mark as well.
    _itemSelectMark->setPosition(Point(size.width / 2.f, size.height / 2.f));
    item->addChild(_itemSelectMark, -1);
}

void DecorationBaseLayer::setDecorationBarVisible(bool visible) {
    // A call during a slide is dropped, not queued, so two relative moves never add up halfway.
    if (_isBarMoving || !_decorationBar || !_showDecorationBarButton) return;
    if (_barToggleButton && *kBarTogglePicture) _barToggleButton->loadTextureNormal(kBarTogglePicture);
    _isBarShown = visible;
    _isBarMoving = true;
    // The move is relative, 160 up to show and 160 down to hide, so the two must alternate for the
    // bar to come back to the same height. hideOrShowButtonAction does this by passing the
    // opposite of _isBarShown.
    _decorationBar->runAction(
        Sequence::create(MoveBy::create(kBarSlideSeconds, Point(0.f, visible ? kBarToggleDistance : -kBarToggleDistance)),
                         Call::create([this] { _isBarMoving = false; })));
}

void DecorationBaseLayer::hideOrShowButtonAction() { setDecorationBarVisible(!_isBarShown); }

void DecorationBaseLayer::ignorAllTouch(bool ignore) {
    // The blocker is switched by its visibility; without one the call has no effect.
    if (_touchBlocker) _touchBlocker->setVisible(ignore);
}

// ---------------------------------------------------------------- effects

void DecorationBaseLayer::showDecorationParticle(const Point& position, int z) {
    playOnce(kStarSound);
    ParticleSystem* particle = ParticleSystem::create(kDecorationParticle);
    // The position is in this layer's space, because the effect becomes a child of the layer.
    particle->setPosition(position);
    addChild(particle, z);
}

// ---------------------------------------------------------------- the decorated picture

bool DecorationBaseLayer::saveEatSprite(const std::string& path, const SaveCallback& callback) {
    // Without a rectangle the whole decoration layer is saved, measured from its origin.
    const Size size = _decorationLayer->getStoredContentSize();
    return renderAndSave(path, Rect(0.f, 0.f, size.width, size.height), callback);
}

bool DecorationBaseLayer::saveEatSprite(const std::string& path, const Rect& rect, const SaveCallback& callback) {
    return renderAndSave(path, rect, callback);
}

bool DecorationBaseLayer::renderAndSave(const std::string& path, const Rect& rect, const SaveCallback& callback) {
    const int w = static_cast<int>(rect.size.width);
    const int h = static_cast<int>(rect.size.height);
    // The sizes are cut to whole numbers, so a width of 0.9 counts as 0 and is refused. Nothing
    // has been changed by then, and the callback is not called.
    if (!ASSERT_LOG(w > 0 && h > 0, "saveEatSprite needs an area")) return false;
    // The stickers' frames would otherwise be drawn into the picture. They stay hidden afterwards.
    for (ComponentDecoration* sticker : _stickers) sticker->setFrameVisible(false);

    RenderTexture* texture = RenderTexture::create(w, h);
    const Point kept = _decorationLayer->getPosition();
    // Shifts the wanted rectangle's corner to the texture's origin: with the layer at (0, 0) and a
    // rectangle starting at (100, 50), the layer moves to (-100, -50).
    _decorationLayer->setPosition(kept - rect.origin);
    texture->begin();
    _decorationLayer->visit();
    texture->end();
    // The queued drawing is carried out here, before the layer moves back and the file is written.
    Director::getInstance()->renderNow();
    _decorationLayer->setPosition(kept);
    return texture->saveToFile(path, true, callback);
}

std::function<void()> DecorationBaseLayer::replaceSceneWhenSaved(float seconds, std::function<Scene*()> next) {
    struct Gate {
        bool waited = false;
        bool saved = false;
        bool left = false;
        std::function<Scene*()> next;
        void leaveWhenReady(bool force) {
            // Leaves at most once, and only when the delay and the save are both done or the wait
            // is forced to end.
            if (left || !((waited && saved) || force)) return;
            // Set before next runs, so a call that comes back in from there finds the gate closed.
            left = true;
            // With no function, or when it returns null, the scene stays, and the gate does not
            // try again.
            if (Scene* scene = next ? next() : nullptr) SceneManager::getInstance()->replaceWithDefaultTransition(scene);
        }
    };
    // Shared by the timed actions and the returned function, so it lives until the last of them is
    // gone.
    auto gate = std::make_shared<Gate>();
    gate->next = std::move(next);
    // With seconds = 2, a save done after 0.4 s leaves at 2 s and one done after 3 s leaves at 3
    // s. If none is reported, the screen leaves kSaveWaitLimitSeconds after the first delay.
    runAction(Sequence::create(Delay::create(seconds), Call::create([gate] {
                                   gate->waited = true;
                                   gate->leaveWhenReady(false);
                               }),
                               Delay::create(kSaveWaitLimitSeconds), Call::create([gate] {
                                   if (gate->left) return;
                                   log("decorated picture not written in time; leaving without it");
                                   gate->leaveWhenReady(true);
                               })));
    // Holds the gate but not this layer, so it can still be called when the screen no longer
    // exists.
    return [gate] {
        gate->saved = true;
        gate->leaveWhenReady(false);
    };
}
