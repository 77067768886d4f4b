// One juice dispenser of the slushy line, one per flavour (numbered from 0): a body, a window with
// the juice sloshing behind it and a button under it. Only a selected machine's button answers:
// it starts the juice flow with its pouring loop and stops it again.
#pragma once

#include <functional>
#include <string>

#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

class JuiceMachine : public MakeBaseNode {
public:
    static constexpr const char* kButtonOffPicture = "res/dovrin_slushy/machine/juice_button1.png";
    static constexpr const char* kButtonOnPicture = "res/dovrin_slushy/machine/juice_button2.png";
    static constexpr const char* kFlowSound = "sound/sound1/add water.mp3";
    static constexpr int kButtonZ = 1;
    static constexpr int kWindowZ = 2;
    static constexpr int kFlowZ = 2;
    static constexpr int kBodyZ = 3;
    static constexpr float kFrameSeconds = 0.1f;

    static JuiceMachine* create(int flavour);
    ~JuiceMachine() override;
    virtual bool init(int flavour);

    // Marks the machine selected or not; only a selected machine's button takes taps.
    void setMachineSelect(bool selected);
    // Starts the flow (the button ignores taps while its first pass runs, 0.4 s) or stops it.
    void onOffAction(bool on);

    // The pictures of a flavour: body and window numbered from 0, the flow from 1.
    static std::string bodyPath(int flavour);
    static std::string windowPattern(int flavour);
    static std::string flowPattern(int flavour);

    int getFlavourIndex() const { return _flavourIndex; }
    bool isRunning() const { return _isRunning; }
    bool isSelected() const { return _isSelected; }
    eng::ui::Button* getButton() const { return _button; }
    eng::Sprite* getFlow() const { return _flow; }
    eng::Sprite* getWindow() const { return _window; }

    // Runs right after the machine has been switched on.
    std::function<void()> machineOnCall;

protected:
    JuiceMachine();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    void onButtonTouched();

    bool _isRunning = false;
    eng::ui::Button* _button = nullptr;
    int _flavourIndex = 0;
    bool _isSelected = false;
    eng::Sprite* _flow = nullptr;
    eng::Sprite* _window = nullptr;
};
