// A container the size of the window, anchor at its centre with ignore-anchor on. It takes no
// touches by itself.
#pragma once

#include "engine/node/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

protected:
    Layer() = default;
};

}  // namespace eng
