// The base of the decorating screens: a plain layer with a content layer for the dessert and its
// decorations, a background picture, a next button in the top-right corner (hidden until shown)
// and a reset button under it, each wiggling when pressed, and the screen's design offset.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/node/Layer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

class MakeBaseScene : public eng::Layer {
public:
    static constexpr int kBackgroundZ = 1;
    static constexpr int kContentZ = 2;
    static constexpr int kButtonZ = 99;

    static MakeBaseScene* create();
    MakeBaseScene();
    ~MakeBaseScene() override;
    bool init() override;

    virtual float getDesignOffsetX() const { return _designOffsetX; }
    virtual float getDesignOffsetY() const { return _designOffsetY; }

    // Replaces the background with the picture, centred on the layer at z 1.
    void setBackground(const std::string& path);
    // A negative z keeps the node's own local z order.
    void addChildToContentLayer(eng::Node* node, int z);
    // Pops the hidden next button in (0.5 s) and pulses it for ever; nothing when it shows.
    void showNextButton();
    void hideNextButton();

    eng::Node* getChildInContentLayer(const std::string& name) const;
    eng::Node* getChildInContentLayer(int tag) const;
    void removeAllChidrenInContentLayer();
    // Empties the content layer but for the listed nodes, which come back in list order.
    void removeChidrenInContentLayerExcept(const std::vector<eng::Node*>& nodes);
    // Adds the node to this layer itself (not the content layer) at (x, y).
    void addNode(eng::Node* node, float x, float y, int z);

    eng::Layer* getContentLayer() const { return _contentLayer; }
    eng::ui::Button* getNextButton() const { return _nextButton; }
    eng::ui::Button* getResetButton() const { return _resetButton; }
    eng::Sprite* getBackground() const { return _background; }

    std::function<void()> nextCall;
    std::function<void()> resetCall;

protected:
    void onNextTouched(eng::ui::TouchEventType type);
    void onResetTouched(eng::ui::TouchEventType type);
    static void wiggle(eng::Node* button, float stepSeconds);

    float _designOffsetX = 0.f;
    float _designOffsetY = 0.f;
    eng::Layer* _contentLayer = nullptr;
    eng::ui::Button* _nextButton = nullptr;
    eng::ui::Button* _resetButton = nullptr;
    eng::Sprite* _background = nullptr;
    bool _isBarMoving = false;
};
