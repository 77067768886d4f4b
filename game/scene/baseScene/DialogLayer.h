// The modal message box: a dimmed full-screen layer that swallows every touch, a box picture in the
// middle with a wrapped message and either yes and no buttons or a single OK button.
//
// Open it with DialogLayer::showWithMessage(...) on the running scene; it sits there at z-order 100
// with tag 129 (kDialogTag), which is how the back-key handlers find and close it. A touch that
// begins on one of its buttons posts "CSIgnoreTouchOnceNotification", so the endless item lists
// below ignore that touch. Releasing a button runs its callback and closes the dialog, after a
// 0.3 s shrink of the box when animated closing is on.
#pragma once

#include <functional>
#include <string>

#include "engine/node/Layer.h"

namespace eng {
class Label;
class Ref;
class Sprite;
namespace ui {
class Button;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class DialogLayer : public eng::Layer {
public:
    using Callback = std::function<void()>;

    static constexpr int kDialogTag = 129;
    static constexpr int kDialogZOrder = 100;
    static constexpr const char* kIgnoreTouchOnceEvent = "CSIgnoreTouchOnceNotification";
    static constexpr const char* kBoxPicture = "ui/popup/bg.png";
    static constexpr const char* kFontFile = "ui/font/Chewy.ttf";
    // Names of the buttons among the box's children.
    static constexpr const char* kYesButtonName = "yes";
    static constexpr const char* kNoButtonName = "no";

    // Builds the dialog, adds it to the container (z 100, tag 129) and starts the opening animation.
    // The font size is used in whole points. A null container is logged and gives null; nothing is
    // added anywhere.
    static DialogLayer* showWithMessage(const std::string& message, Callback yesCallback, Callback noCallback,
                                        eng::Node* container, float fontSize, bool animateClose = true,
                                        bool single = false);
    // A new autoreleased dialog, or null when init fails.
    static DialogLayer* create(bool single);

    using eng::Layer::init;
    virtual bool init(bool single);

    // Sets the message and keeps both callbacks.
    void setupWithMessage(const std::string& message, Callback yesCallback, Callback noCallback);
    // The opening animation: the box grows from 0 to 1 in 0.5 s (elastic out, period 0.7).
    void show();
    // Replaces the box picture; the message, the buttons and their places stay.
    void updateBg(const std::string& picture);

    eng::Sprite* getBoxSprite() const { return _boxSprite; }
    eng::Label* getMessageLabel() const { return _messageLabel; }
    bool isAnimateClose() const { return _animateClose; }

    const char* typeName() const override { return "DialogLayer"; }

protected:
    DialogLayer() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    eng::ui::Button* addButton(const std::string& picture, const eng::Point& position, const char* name,
                               bool yes);
    void onButtonTouch(bool yes, eng::ui::TouchEventType type);
    // Runs the callback (when it holds a target), then leaves the parent.
    void finish(bool yes);

    Callback _yesCallback;
    Callback _noCallback;
    eng::Label* _messageLabel = nullptr;
    eng::Sprite* _boxSprite = nullptr;
    bool _animateClose = false;
};
