// A modal drawing panel: a board with a drawing pad, a sliding box of six pencils, and OK, delete
// and close buttons. The player picks a pencil, draws on the pad (the pencil picture follows the
// finger), clears the pad with delete, and either saves the drawing with OK or leaves with close;
// the panel then flies away and removes itself. While it is up, nothing under it takes touches.
//
// OK removes the panel whether or not the picture could be written, and calls saveDoneCall only
// when it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "tools/MakeBaseNode.h"

namespace eng {
class Sprite;
class Touch;
namespace ui {
class Button;
}
}  // namespace eng

class ComponentCycleScroll;
class ScribbleSauce;

class StickerDrawNode : public MakeBaseNode {
public:
    enum ButtonTag {
        kButtonOk = 1,
        kButtonDelete = 2,
        kButtonClose = 3,
    };
    static constexpr int kPencilCount = 6;
    static constexpr const char* kDefaultSaveFileName = "sticker_drawing.png";

    static StickerDrawNode* create(const std::string& saveFileName = kDefaultSaveFileName);
    ~StickerDrawNode() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    const std::string& getSaveFileName() const { return _saveFileName; }
    void setSaveFileName(const std::string& name) { _saveFileName = name; }
    const std::vector<eng::Color3B>& getPencilColors() const { return _pencilColors; }

    // A tap on pencil n (1 to 6): its colour, drawing on, the pencil picture in hand.
    void choosePencil(int n);

    ScribbleSauce* getPad() const { return _pad; }
    eng::Sprite* getBoard() const { return _board; }
    eng::Node* getPencilBox() const { return _pencilBox; }
    ComponentCycleScroll* getPencilCarousel() const { return _carousel; }
    eng::Sprite* getPencil() const { return _pencil; }
    const std::vector<eng::ui::Button*>& getButtons() const { return _buttons; }
    bool isActive() const { return _isActive; }

    // The panel has left through close.
    std::function<void()> closeCall;
    // The drawing has been saved and the panel has left through OK.
    std::function<void()> saveDoneCall;

protected:
    StickerDrawNode();
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    eng::ui::Button* addButton(const std::string& picture, const eng::Point& position, int tag);
    void onButton(int tag);
    void onPadTouch(eng::Touch* touch, int type);
    // The board flies off over `seconds` after 0.4 s; then `done`.
    void flyAway(float seconds, std::function<void()> done);
    // What OK and close share: the panel goes inactive and its controls shrink or hide.
    void leave();

    std::string _saveFileName;
    eng::Sprite* _pencil = nullptr;
    std::vector<eng::Color3B> _pencilColors;
    std::vector<eng::ui::Button*> _buttons;
    bool _isActive = true;

    eng::Sprite* _board = nullptr;
    ScribbleSauce* _pad = nullptr;
    eng::Node* _pencilBox = nullptr;
    eng::Sprite* _pencilBoxPicture = nullptr;
    ComponentCycleScroll* _carousel = nullptr;
};
