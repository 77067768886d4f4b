/*
 * Makes an autoreleased layer, or null if init fails; init hands the node to fitToWindow once
 * Node::init succeeds.
 */
#include "engine/node/Layer.h"

#include "engine/node/Scene.h"

namespace eng {

Layer* Layer::create() {
    Layer* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    fitToWindow(this);
    return true;
}

}  // namespace eng
