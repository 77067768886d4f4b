// The base of the decorating screens, on top of MakeBaseScene (background, content layer, next
// and reset buttons):
//
// - a row of category buttons from `_decConfigs`, one selected at a time (the selected one drawn
//   above the item bar, the others below it);
// - one horizontal item bar at a time, for the category the screen opens, with the scroll hint
//   each time a bar is built;
// - the single selection frame behind the tapped item, and the item tap sound;
// - a decoration sparkle with its sound, for the screen to call when an item lands;
// - one switch for the category buttons, the item bar and the next and reset buttons;
// - the home button, the small more-games button and the back-key dialog (on key-up) that leads
//   back to the title screen;
// - the decorated picture saved from the decoration layer, and a scene switch that waits for it.
//
// A screen fills `_decConfigs` in its constructor; in init it calls DecorationBaseLayer::init
// first, adds its dessert, calls initTypeButton, sets `_typeButtonCallback` (which opens the
// tapped category) and opens the first category with setupDecorationWithConfig.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/Keyboard.h"
#include "scene/make_utils/_DecorationDecConfig.h"
#include "tools/MakeBaseScene.h"

namespace eng {
class Event;
class Layer;
class RenderTexture;
class Scene;
class Sprite;
namespace ui {
class Button;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class ComponentDecoration;
class ComponentScribblePattern;
class ComponentTouchMove;
class ESScrollView;

class DecorationBaseLayer : public MakeBaseScene {
public:
    using ItemCallback = std::function<void(eng::ui::Widget* item)>;
    using SaveCallback = std::function<void(eng::RenderTexture*, const std::string& fullPath)>;

    // z orders on this layer.
    static constexpr int kTypeButtonBgZ = 13;
    static constexpr int kTypeButtonZ = 14;
    static constexpr int kBarZ = 15;
    static constexpr int kSelectedTypeButtonZ = 30;
    static constexpr int kCornerZ = 999;
    static constexpr int kDialogTag = 129;
    static constexpr float kHomeLockSeconds = 0.2f;
    // The longest wait for a saved picture before replaceSceneWhenSaved leaves without it.
    static constexpr float kSaveWaitLimitSeconds = 3.f;

    static constexpr const char* kLeaveMessage =
        "Are you sure you want to \nreturn to the main menu? \nYour current progress will \nbe lost.";
    static constexpr float kLeaveFontSize = 40.f;

    ~DecorationBaseLayer() override;
    bool init() override;
    // Acts when the key comes back up: closes an open dialog, or asks whether to go home.
    virtual void onKeyReleased(eng::KeyCode keyCode, eng::Event* event);

    virtual bool getShowDecorationBarButton() const { return _showDecorationBarButton; }
    virtual void setShowDecorationBarButton(bool show) { _showDecorationBarButton = show; }

    // ---- categories ----
    // One button per entry of _decConfigs (earlier buttons removed first); the first is selected.
    void initTypeButton();
    void removeTypeButton();
    // The category buttons, the item list (when there is one), next and reset.
    void setTypeEnable(bool enable);

    // ---- item bar ----
    // Replaces the bar at once by the bar of the category; itemCallback gets each tapped item.
    void setupDecorationWithConfig(_DecorationDecConfig config, const ItemCallback& itemCallback);
    // A new empty bar (the old one removed at once) holding a new list in _itemScrollView.
    void createCycleScroll();
    // The list's scroll hint.
    void showCycleScroll();
    // No bar: done at once. Otherwise the bar goes at once, or slides down while fading (0.3 s).
    void removeCycleScroll(bool animated, const std::function<void()>& done);
    // The one selection frame, behind the item's picture.
    void markItemSelect(eng::ui::Widget* item);
    // Forgets the per-bar state.
    void clearPreviousDecoration();
    // Only with the toggle button (never built by the live screens): slides the bar up or down.
    void setDecorationBarVisible(bool visible);
    void hideOrShowButtonAction();
    void ignorAllTouch(bool ignore);
    // True while the bar slides out or by the toggle.
    bool isBarMoving() const { return _isBarMoving; }

    // ---- effects ----
    // "sound/sound1/all star.mp3" and the decoration particles at the position, on this layer.
    void showDecorationParticle(const eng::Point& position, int z);

    // ---- the decorated picture ----
    // Renders the decoration layer (sticker frames hidden) and saves it in the writable folder
    // under `path`; callback runs once the file is written. False when the save cannot start.
    bool saveEatSprite(const std::string& path, const SaveCallback& callback);
    // The same for the part of the layer inside rect (points of the layer).
    bool saveEatSprite(const std::string& path, const eng::Rect& rect, const SaveCallback& callback);
    // Replaces the running scene by next() once `seconds` have passed and the returned callable
    // has been called (the picture is written), whichever comes later. A picture that is not
    // reported written within kSaveWaitLimitSeconds after the delay is logged and the scene changes
    // all the same; calling the callable again changes nothing.
    std::function<void()> replaceSceneWhenSaved(float seconds, std::function<eng::Scene*()> next);

    const char* typeName() const override { return "DecorationBaseLayer"; }

    // ---- fields (public to the decorating screens) ----
    bool _showDecorationBarButton = false;
    ESScrollView* _itemScrollView = nullptr;
    std::function<void(eng::ui::Button*)> _typeButtonCallback;
    eng::ui::Widget* _selectedItem = nullptr;
    std::vector<ComponentDecoration*> _stickers;
    eng::Sprite* _itemSelectMark = nullptr;  // one reference of the layer's own once made
    eng::ui::Button* _barToggleButton = nullptr;
    bool _isBarShown = false;
    eng::Layer* _decorationLayer = nullptr;
    eng::Sprite* _decorationBar = nullptr;
    eng::Node* _touchBlocker = nullptr;
    ComponentTouchMove* _stampTouch = nullptr;
    ComponentScribblePattern* _patternComponent = nullptr;
    eng::Node* _patternTarget = nullptr;
    eng::Node* _extraDecoration = nullptr;
    std::vector<_DecorationDecConfig> _decConfigs;
    eng::ui::Button* _selectedTypeButton = nullptr;
    eng::Sprite* _selectedTypeBg = nullptr;
    int _selectedTypeTag = 0;
    std::vector<eng::ui::Button*> _typeButtons;
    std::vector<eng::Sprite*> _typeButtonBgs;

    // Whether a home tap is taken now (false for 0.2 s after one, on every decorating screen).
    static bool isHomeLocked();

protected:
    DecorationBaseLayer();

    void onHomeTouched(eng::ui::TouchEventType type);
    void onTypeButtonTouched(eng::ui::Button* button, eng::ui::TouchEventType type);
    void onItemTapped(eng::ui::Widget* item, const ItemCallback& itemCallback);
    bool renderAndSave(const std::string& path, const eng::Rect& rect, const SaveCallback& callback);

    eng::ui::Button* _homeButton = nullptr;
};
