/*
 * Cuts bites out of a node by drawing them into an inverted stencil. start() needs an owner that
 * already has a parent: it puts a clipping node in the owner's place and hangs the owner inside
 * it. From then on a touch on the owner runs the callback, adds one sprite to the stencil and
 * renders a small copy to measure what is left. The clipping node belongs to the node tree, so the
 * component reaches it through a shared slot that can turn null between calls.
 */
#include "component/makeComponent/basicComponent/ComponentEat.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {

// The clipping node around the food; it tells the component when it is gone.
class BiteClippingNode : public ClippingNode {
public:
    // The slot is shared, so it stays valid whichever of node and component dies first. The node
    // is autoreleased: the caller must give it a parent to keep it.
    static BiteClippingNode* create(std::shared_ptr<ClippingNode*> watch) {
        auto* node = new BiteClippingNode();
        node->init();
        node->_watch = std::move(watch);
        *node->_watch = node;
        node->autorelease();
        return node;
    }
    ~BiteClippingNode() override {
        // Clears the slot only while it still names this node, so a late death cannot wipe out a
        // newer clipping node.
        if (_watch && *_watch == this) *_watch = nullptr;
    }

private:
    BiteClippingNode() = default;
    std::shared_ptr<ClippingNode*> _watch;
};

}  // namespace

ComponentEat* ComponentEat::create() { return createAndInit<ComponentEat>(); }

ComponentEat::ComponentEat() : _clipping(std::make_shared<ClippingNode*>(nullptr)) {}

ClippingNode* ComponentEat::getClippingNode() const { return *_clipping; }

Node* ComponentEat::getStencilNode() const {
    ClippingNode* clipping = *_clipping;
    return clipping ? clipping->getStencil() : nullptr;
}

ComponentEat::~ComponentEat() { removeTouchEventListener(); }

bool ComponentEat::init() { return Component::init(); }

void ComponentEat::setEatShape(Sprite* shape) {
    if (!shape) {
        assertFailed("* ComponentEat: 形状遮罩不能为空！ *", __func__, __FILE__, __LINE__);
        return;
    }
    _eatShape = shape;
}

void ComponentEat::setEatShapeVec(const std::vector<Sprite*>& shapes) {
    _eatShapes.clear();
    for (Sprite* s : shapes) _eatShapes.pushBack(s);
    if (_eatShapes.size() >= 2) _isSeveralShapes = true;
}

void ComponentEat::start() {
    if (!_owner) {
        assertFailed("* ComponentEat: 请将组件添加到一个节点上! *", __func__, __FILE__, __LINE__);
        return;
    }
    Node* parent = _owner->getParent();
    if (!parent) {
        assertFailed("* ComponentEat: 请先将吃的精灵添加到视图上! *", __func__, __FILE__, __LINE__);
        return;
    }
    // A living clipping node means start() has already run; a second pass would wrap the owner
    // again.
    if (getClippingNode()) return;

    // The parent may hold the last reference, so the owner is kept alive while it changes parents.
    RefPtr<Node> owner(_owner);
    const Point position = owner->getPosition();
    const int z = owner->getLocalZOrder();
    owner->removeFromParentAndCleanup(false);

    ClippingNode* clipping = BiteClippingNode::create(_clipping);
    clipping->setPosition(position);
    parent->addChild(clipping, z);
    Node* stencil = Node::create();
    stencil->setPosition(Point());
    clipping->setStencil(stencil);
    // Inverted, the owner shows where the stencil draws nothing: an empty stencil leaves it whole
    // and a bite makes a hole.
    clipping->setInverted(true);
    clipping->setAlphaThreshold(0.01f);

    // The clipping node took over the old position, so the owner sits at its origin and does not
    // move on screen.
    owner->setPosition(Point());
    clipping->addChild(owner.get());

    _listener = EventListenerTouchOneByOne::create();
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _listener->onTouchMoved = [](Touch*, Event*) {};
    _listener->onTouchEnded = [](Touch*, Event*) {};
    _listener->onTouchCancelled = [](Touch*, Event*) {};
    dispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), owner.get());
    _listener->setSwallowTouches(false);
}

void ComponentEat::reset() {
    if (Node* stencil = getStencilNode()) stencil->removeAllChildren();
    ClippingNode* clipping = getClippingNode();
    // Only an owner that was moved elsewhere is put back; without a clipping node just the flags
    // are reset.
    if (_owner && clipping && _owner->getParent() != clipping) {
        RefPtr<Node> owner(_owner);
        if (owner->getParent()) owner->removeFromParentAndCleanup(false);
        owner->setPosition(Point());
        clipping->addChild(owner.get());
    }
    setEnabled(true);
    _isFinishEat = false;
}

void ComponentEat::removeTouchEventListener() {
    if (!_listener) return;
    detachTouchListener(_listener.get());
    _listener.reset();
}

// Returns false on every path, so the touch is not claimed: one touch gives at most one bite, and
// dragging adds none.
bool ComponentEat::onTouchBegan(Touch* touch) {
    if (!_owner || !isEnabled() || !getClippingNode()) return false;
    if (!hitsBoundingBox(_owner, touch->getLocation())) return false;

    fire(eatBeganCall, touch);
    // Read again, because eatBeganCall may have removed the clipping node.
    ClippingNode* clipping = getClippingNode();
    Node* stencil = getStencilNode();
    if (!clipping || !stencil) return false;

    Sprite* shape = _eatShape.get();
    if (_isSeveralShapes && !_eatShapes.empty())
        shape = _eatShapes.at(Random::crand() % _eatShapes.size());
    if (!shape) {
        assertFailed("* ComponentEat: 形状遮罩不能为空! *", __func__, __FILE__, __LINE__);
        return false;
    }
    // A new sprite for each bite, so the shape's texture can be used again and earlier bites stay
    // in the stencil.
    Sprite* bite = Sprite::createWithTexture(shape->getTexture());
    bite->setPosition(clipping->convertToNodeSpace(touch->getLocation()));
    stencil->addChild(bite);

    // Crumbs go into the scene, not the clipping node, where the stencil would cut them.
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        ParticleSystem* crumbs = ParticleSystem::create("particle/biting.plist");
        crumbs->setPosition(scene->convertToNodeSpace(touch->getLocation()));
        scene->addChild(crumbs, 9999);
    }

    const float share = measureVisibleShare();
    // The flag is set before the callback, so a reset() made inside eatFinishCall is not undone
    // afterwards.
    if (share < _eatRate && !_isFinishEat) {
        _isFinishEat = true;
        fire(eatFinishCall);
    }
    return false;
}

// Renders the clipping node at a tenth of its size and counts the pixels whose alpha reaches
// _alphaThreshold. A 300x200 owner gives 30x20, or 600 pixels; if 2 of them count, the share is
// 0.0033, which is below the default _eatRate of 0.005.
float ComponentEat::measureVisibleShare() {
    ClippingNode* clipping = getClippingNode();
    if (!_owner || !clipping) return 1.f;
    const Size size = _owner->getContentSize();
    const float w = size.width * 0.1f;
    const float h = size.height * 0.1f;
    // A food under ten points on a side still gets one pixel to measure.
    const int pw = std::max(1, static_cast<int>(w));
    const int ph = std::max(1, static_cast<int>(h));

    clipping->setScale(0.1f);
    RenderTexture* rt = RenderTexture::create(pw, ph);
    const Point kept = clipping->getPosition();
    // Moves the node to the middle of the small texture; its real position is kept and restored
    // after drawing.
    clipping->setPosition(Point(w / 2, h / 2));
    rt->begin();
    clipping->visit();
    rt->end();
    // The drawing must be carried out before the pixels are read back below.
    Director::getInstance()->renderNow();
    clipping->setScale(1.0f);
    clipping->setPosition(kept);

    Image* image = rt->readImage();
    const int iw = image->getWidth();
    const int ih = image->getHeight();
    size_t counted = 0;
    const uint8_t* px = image->getData();
    // Four bytes per pixel, with alpha in the last one.
    for (size_t i = 0, n = static_cast<size_t>(iw) * static_cast<size_t>(ih); i < n; ++i)
        if (px[i * 4 + 3] >= _alphaThreshold) ++counted;
    const float share = iw > 0 && ih > 0 ? static_cast<float>(counted) / static_cast<float>(iw * ih) : 0.f;
    log("%f", share);
    return share;
}
