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

}  // namespace eng
