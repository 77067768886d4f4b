// Shows its children only where its stencil subtree is drawn (or only where it is not, when
// inverted). A stencil fragment counts when its alpha (texel x displayed opacity) is above the
// threshold; a threshold of 1 or more counts every drawn fragment. Nests up to 8 levels per target.
#pragma once

#include "engine/node/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    bool init() override;
    bool init(Node* stencil);

    // Drawn with this node's transform into the stencil only, never visibly. Null: an empty stencil.
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil; }
    Node* stencil() const { return _stencil; }
    // Default 1.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    using Node::visit;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void cleanup() override;
    const char* typeName() const override { return "ClippingNode"; }

protected:
    ClippingNode() = default;

    Node* _stencil = nullptr;
    float _alphaThreshold = 1.f;
    bool _inverted = false;
};

}  // namespace eng
