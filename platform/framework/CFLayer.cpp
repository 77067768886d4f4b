/*
 * Splits a screen into three stacked sublayers and routes nodes to them. init makes the sublayers,
 * and the three add methods pass their own one to a shared helper. The z given to an add method
 * orders nodes only inside that sublayer, so a UI node at z 0 still draws over a content node at z
 * 1000.
 */
#include "framework/CFLayer.h"

#include "engine/base/Log.h"

namespace {

eng::Layer* makeSublayer(eng::Node* parent, int z, const char* name) {
    eng::Layer* layer = eng::Layer::create();
    layer->setPosition(eng::Point(0.f, 0.f));
    layer->setName(name);
    parent->addChild(layer, z);
    return layer;
}

void addTo(eng::Layer* layer, eng::Node* node, int z, int tag, const char* what) {
    if (!node) {
        eng::log("CFLayer: a null node for the %s layer", what);
        return;
    }
    // The sublayer pointers stay null until init has run, so an early add is logged and dropped.
    if (!layer) {
        eng::log("CFLayer: the %s layer does not exist (init not run)", what);
        return;
    }
    layer->addChild(node, z, tag);
}

}  // namespace

CFLayer* CFLayer::create() { return eng::createAndInit<CFLayer>(); }

bool CFLayer::init() {
    // The background pointer doubles as the mark that init has already run.
    if (_backgroundLayer) return true;
    if (!eng::Layer::init()) return false;
    _backgroundLayer = makeSublayer(this, kBackgroundZOrder, "CFLayer.background");
    _contentLayer = makeSublayer(this, kContentZOrder, "CFLayer.content");
    _uiLayer = makeSublayer(this, kUIZOrder, "CFLayer.ui");
    return true;
}

void CFLayer::onEnter() { eng::Layer::onEnter(); }

// Leaving also takes the layer off the framework's key dispatch, which the desktop does not have.
void CFLayer::onExit() { eng::Layer::onExit(); }

void CFLayer::addToBackgroundLayer(eng::Node* node, int z, int tag) { addTo(_backgroundLayer, node, z, tag, "background"); }

void CFLayer::addToContentLayer(eng::Node* node, int z, int tag) { addTo(_contentLayer, node, z, tag, "content"); }

void CFLayer::addToUILayer(eng::Node* node, int z, int tag) { addTo(_uiLayer, node, z, tag, "UI"); }
