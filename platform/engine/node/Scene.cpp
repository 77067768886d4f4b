/*
 * Builds a root node sized to the window; the Director's window size is read when fitToWindow
 * runs, so an existing scene does not follow later changes.
 */
#include "engine/node/Scene.h"

#include "engine/node/Director.h"

namespace eng {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

void fitToWindow(Node* node) {
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setIgnoreAnchorPointForPosition(true);
    node->setContentSize(Director::getInstance()->getWinSize());
}

bool Scene::init() {
    if (!Node::init()) return false;
    fitToWindow(this);
    return true;
}

}  // namespace eng
