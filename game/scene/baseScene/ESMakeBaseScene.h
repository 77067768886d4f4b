// The base layer of the game's screens.
//
// - A named step machine: a derived screen fills `_stepMap` (name -> step function; the first
//   insertion of a name wins) and `_stepNames` (the running order) in its constructor, then calls
//   `showNextStep` once it is ready. A step that waits for several actions sets `_stepPartsLeft`
//   and hands a bound `checkNextStep` to each of them.
// - The corner buttons of a make screen (next, hidden until shown, and home) sharing one 0.2 s
//   click lock, and the small more-games button.
// - The back key: closes a popup tagged 129 on the running scene, or asks whether to go home.
// - An item picker, a step-finish effect, a sparkle and a progress bar for the steps.
// - The analytics screen event once the screen has appeared, and a texture-cache purge when it
//   leaves the stage.
//
// Derived screens wrap the layer in a scene of their own; this class has neither `create` nor a
// scene function.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/Keyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "framework/StudioLayer.h"
#include "scene/baseScene/_DecorationConfig.h"
#include "scene/baseScene/_ScrollViewConfig.h"

namespace eng {
class Event;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace eng

class ESScrollView;

class ESMakeBaseScene : public StudioLayer {
public:
    using ItemCallback = std::function<void(eng::ui::Widget* item)>;

    static constexpr int kPopupTag = 129;
    static constexpr int kNoCallbackTag = 99;
    static constexpr float kClickLockSeconds = 0.2f;

    ESMakeBaseScene();
    ~ESMakeBaseScene() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    // The screen's key handler. It runs when a key goes down: the keyboard listener's press
    // callback calls it through the virtual table, so a derived screen's own version runs.
    virtual void onKeyReleased(eng::KeyCode keyCode, eng::Event* event);

    // ---- step machine ----
    // Runs the step at `_stepIndex` and advances the index; past the last name, logs the all-over
    // line, calls `_stepsOverCallback` and starts over at 0.
    void showNextStep();
    // Counts one sub-step down; true when none is left.
    bool isStepOver();
    void checkNextStep();

    // ---- corner buttons ----
    void showNextButton();
    void hideNextButton();
    void hideHomeButton();

    // Makes touchEvent the widget's touch listener.
    void registTouchEvent(eng::ui::Widget* widget);
    // A release on a button (not tagged 99) goes to `_buttonCallback`.
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    // ---- item picker ----
    void createScrollView(_DecorationConfig itemConfig, const ItemCallback& itemCallback,
                          _ScrollViewConfig viewConfig, bool animate);
    void removeScrollView(bool animated);
    void markItemSelect(eng::ui::Widget* item);

    // ---- effects ----
    // Glide to `position` (parent space), bounce, sparkle; `callback` 3.2 s after the start.
    void stepFinishEffect(eng::Node* node, std::function<void()> callback, eng::Point position);
    // A sparkle on the node's parent at the node's position + offset, above every sibling.
    void showParticle(eng::Node* node, eng::Point offset);

    // ---- progress bar ----
    void initProgressTimer();
    void removeProgressTimer();

    void initTypeButton();
    void setTypeEnable(bool enable);

    const char* typeName() const override { return "ESMakeBaseScene"; }

    // ---- fields (public to the derived screens) ----
    std::map<std::string, std::function<void()>> _stepMap;
    std::vector<std::string> _stepNames;
    std::function<void()> _nextCallback;
    std::function<void()> _stepsOverCallback;
    std::function<void(eng::ui::Button*)> _buttonCallback;
    int32_t _stepIndex = 0;
    eng::ui::Button* _nextButton = nullptr;
    eng::ui::Button* _homeButton = nullptr;
    bool _clickLocked = false;
    std::vector<eng::Node*> _nodeList;
    int32_t _stepPartsLeft = 0;
    std::string _screenName;
    eng::ui::Widget* _selectedItem = nullptr;
    eng::Sprite* _selectMark = nullptr;  // one reference of the scene's own while set
    std::string _selectMarkPath;
    eng::Node* _pickerNode = nullptr;
    eng::Point _pickerStartPosition;
    ESScrollView* _pickerList = nullptr;
    eng::ProgressTimer* _progressTimer = nullptr;
    eng::Sprite* _progressBackground = nullptr;

private:
    void nextButtonTouched(eng::Ref* sender, eng::ui::TouchEventType type);
    void homeButtonTouched(eng::Ref* sender, eng::ui::TouchEventType type);
    // Sets the click lock and clears it kClickLockSeconds later (by an action on the scene).
    void lockClicks();
    void onPickerItemTapped(eng::ui::Widget* item, const _DecorationConfig& itemConfig,
                            const ItemCallback& itemCallback);
    // Stops every effect and fades to the title screen.
    static void goToHomeScreen();
};
