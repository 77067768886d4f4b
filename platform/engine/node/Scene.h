// The root of a screen's tree: the size of the window, anchor at its centre, ignore-anchor on
// (so position (0, 0) puts its lower-left corner at the origin).
#pragma once

#include "engine/node/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }

protected:
    Scene() = default;
};

// The frame of a scene (and of a full-screen layer): the window's size, anchor at the centre,
// ignore-anchor on.
void fitToWindow(Node* node);

}  // namespace eng
