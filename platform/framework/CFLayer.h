// The framework's screen layer: three full-window sublayers at the origin, drawn in this order:
// background (z -1), content (z 50) and UI (z 100). Nodes added to the layer itself at z 0..49 lie
// between the background and the content.
#pragma once

#include "engine/node/Layer.h"

class CFLayer : public eng::Layer {
public:
    static constexpr int kBackgroundZOrder = -1;
    static constexpr int kContentZOrder = 50;
    static constexpr int kUIZOrder = 100;

    static CFLayer* create();
    // Makes the three sublayers (once; a second call keeps them).
    bool init() override;
    void onEnter() override;
    void onExit() override;

    eng::Layer* getBackgroundLayer() const { return _backgroundLayer; }
    eng::Layer* getContentLayer() const { return _contentLayer; }
    eng::Layer* getUILayer() const { return _uiLayer; }

    // Null nodes log and are ignored.
    void addToBackgroundLayer(eng::Node* node, int z = 0, int tag = -1);
    void addToContentLayer(eng::Node* node, int z = 0, int tag = -1);
    void addToUILayer(eng::Node* node, int z = 0, int tag = -1);

    const char* typeName() const override { return "CFLayer"; }

protected:
    CFLayer() = default;
    template <class T, class... Args>
    friend T* eng::createAndInit(Args&&... args);

    eng::Layer* _backgroundLayer = nullptr;
    eng::Layer* _contentLayer = nullptr;
    eng::Layer* _uiLayer = nullptr;
};
