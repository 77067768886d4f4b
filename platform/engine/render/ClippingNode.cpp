/*
 * Draws a subtree through the shape of a stencil node. The stencil is held by reference and is not
 * added as a child, so lifecycle calls and cleanup are passed to it by hand. Drawing has a fixed
 * order: begin the stencil, draw its shape, switch to content, draw this node's subtree, end.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (c->init(stencil)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

ClippingNode::~ClippingNode() {
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (stencil) stencil->retain();
    Node* old = _stencil;
    _stencil = stencil;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->release();
    }
    // A stencil set on a running node has missed the enter calls, so they are replayed here as far
    // as this node has got.
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        if (hasFinishedTransition()) _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // setStencil enters a stencil itself when this node is running, so the check prevents a second
    // enter.
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible() || !renderer) return;
    if (!_stencil || !_stencil->isVisible()) {
        // An empty stencil counts nowhere.
        if (_inverted) Node::visit(renderer, parentTransform);
        return;
    }
    // When the renderer cannot start a stencil, the content is drawn unclipped and endStencil is
    // not called.
    if (!renderer->beginStencil(_inverted, _alphaThreshold)) {
        Node::visit(renderer, parentTransform);
        return;
    }
    // The stencil lives in this node's space, so the node's own transform is included; Node::visit
    // below takes the parent's transform instead.
    _stencil->visit(renderer, parentTransform * getNodeToParentTransform());
    renderer->beginStencilContent();
    Node::visit(renderer, parentTransform);
    renderer->endStencil();
}

}  // namespace eng
