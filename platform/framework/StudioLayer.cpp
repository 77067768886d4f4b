/*
 * Builds a layer from an editor file and keeps the file's node tree and timeline for later use.
 * Loading a file and setting the background both start the base layer when its sublayers are
 * missing, so neither needs init to have run. Button lookup searches the loaded tree and gives
 * null without one.
 */
#include "framework/StudioLayer.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"

StudioLayer* StudioLayer::create() { return eng::createAndInit<StudioLayer>(); }

StudioLayer* StudioLayer::createWithCSBFile(const std::string& name) {
    // The autorelease pool takes the layer over only after a successful load; a failed one is
    // deleted directly.
    auto* layer = new StudioLayer();
    if (layer->initWithCSBFile(name)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool StudioLayer::init() { return CFLayer::init(); }

void StudioLayer::setBackground(const std::string& path) {
    if (_background) {
        _background->setPicture(path);
        return;
    }
    if (!getBackgroundLayer() && !CFLayer::init()) return;
    _background = eng::Sprite::create(path);
    _background->setPosition(CMVisibleRect::getCenterOfScene());
    addToBackgroundLayer(_background, 0, -1);
}

bool StudioLayer::initWithCSBFile(const std::string& name) {
    if (!getBackgroundLayer() && !CFLayer::init()) return false;
    eng::EditorScene loaded = eng::EditorFile::load(name);
    if (!loaded) return false;
    // The old tree goes only once the new one has loaded, so a failed load keeps it. The parent
    // check skips a root that was meanwhile moved elsewhere.
    if (_root && _root->getParent() == this) removeChild(_root.get(), true);
    _root = loaded.root;
    _timeline = loaded.timeline;
    addChild(_root.get(), kEditorRootZOrder);
    return true;
}

namespace {

eng::ui::Button* findButtonUnder(eng::Node* node, const std::string& name) {
    // A node of this name that is not a button does not end the search; its children are still
    // tried.
    if (node->getName() == name)
        if (auto* button = dynamic_cast<eng::ui::Button*>(node)) return button;
    for (eng::Node* child : node->getChildren())
        if (eng::ui::Button* found = findButtonUnder(child, name)) return found;
    return nullptr;
}

}  // namespace

eng::ui::Button* StudioLayer::findButton(const std::string& name) const {
    return _root ? findButtonUnder(_root.get(), name) : nullptr;
}

void StudioLayer::onButtonClick(eng::Ref*, eng::ui::TouchEventType) {}
