// Transforms, conversions, bounding boxes and the opacity and colour cascade.
#include <gtest/gtest.h>

#include <cfloat>

#include "engine/node/Layer.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "testing/TestHost.h"

using eng::Node;
using eng::Point;

namespace {

void expectNear(const Point& got, const Point& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << "x";
    EXPECT_NEAR(got.y, want.y, 1e-3f) << "y";
}

// Returns an unowned pointer. The tests here never step the host, so the pool isn't drained while
// such pointers are in use.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(eng::Size(w, h));
    return n;
}

// Every row is an offset from the anchor, which lies at local (50, 25) and lands on (200, 300).
// For the scale row, (60, 35) is 10 right and 10 up, which becomes 20 and 30 and so (220, 330).
// For the skew row, (50, 35) is 10 up, which also shifts x by 10 * tan 45 = 10, giving (210, 310).
TEST(NodeTransform, WorldPositionsOfOnePointUnderEachField) {
    eng::TestHost host;
    struct Case {
        const char* what;
        std::function<void(Node*)> set;
        Point local;
        Point world;
    };
    // A 100 x 50 node at (200, 300); anchor (0.5, 0.5) unless the case changes it.
    const Case cases[] = {
        {"anchor sits at the position", [](Node*) {}, {50, 25}, {200, 300}},
        {"ignore-anchor: position is the lower-left", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); },
         {0, 0}, {200, 300}},
        {"rotation 90 is clockwise: +x goes to -y", [](Node* n) { n->setRotation(90); }, {60, 25}, {200, 290}},
        {"rotation 90: +y goes to +x", [](Node* n) { n->setRotation(90); }, {50, 35}, {210, 300}},
        {"scale about the anchor", [](Node* n) { n->setScale(2.f, 3.f); }, {60, 35}, {220, 330}},
        {"negative scale mirrors", [](Node* n) { n->setScaleX(-1.f); }, {60, 25}, {190, 300}},
        {"skew x 45 shears x by y", [](Node* n) { n->setSkewX(45); }, {50, 35}, {210, 310}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node per row, so one row's rotation or scale can't leak into the next.
        Node* n = box(100, 50);
        n->setAnchorPoint(Point(0.5f, 0.5f));
        n->setPosition(200, 300);
        c.set(n);
        expectNear(n->convertToWorldSpace(c.local), c.world);
        // Going back from the expected world point also checks the inverse transform.
        expectNear(n->convertToNodeSpace(c.world), c.local);
    }
}

TEST(NodeTransform, ChainsMultiplyUpTheTreeAndArFormsUseTheAnchor) {
    eng::TestHost host;
    Node* parent = box(200, 200);
    parent->setPosition(100, 100);
    parent->setScale(2.f);
    Node* child = box(10, 10);
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(20, 30);
    child->setRotation(180);
    parent->addChild(child);

    // The child's anchor sits at (20, 30) in a parent scaled by 2 at (100, 100): 100 + 40 and 100
    // + 60.
    expectNear(child->convertToWorldSpaceAR(Point(0, 0)), Point(140, 160));
    // One unit of +x is turned to -1 by the 180 degrees and doubled by the parent, so 140 becomes
    // 138.
    expectNear(child->convertToWorldSpaceAR(Point(1, 0)), Point(138, 160));
    expectNear(child->convertToNodeSpaceAR(Point(140, 160)), Point(0, 0));
    // Without AR the origin is the lower-left corner, and the anchor of a 10 x 10 box is at (5,
    // 5).
    expectNear(child->convertToNodeSpace(Point(140, 160)), Point(5, 5));
}

TEST(NodeTransform, ALayerConvertsRelativeToItsCentre) {
    eng::TestHost host;
    eng::Layer* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), eng::Size(640, 960));
    expectNear(layer->convertToWorldSpace(Point(0, 0)), Point(0, 0));
    // The centre of 640 x 960 is (320, 480), so the point lies 20 above it. The plain form above
    // still counts from the lower-left corner.
    expectNear(layer->convertToNodeSpaceAR(Point(320, 500)), Point(0, 20));
    expectNear(layer->convertToWorldSpaceAR(Point(0, 20)), Point(320, 500));
}

TEST(NodeTransform, AScaleZeroAncestorGivesFltMaxNeverNan) {
    eng::TestHost host;
    // Axis 0 flattens both directions, 1 only x and 2 only y. One zero is enough to leave the
    // transform without an inverse, so both coordinates become FLT_MAX, even the one whose scale
    // is intact.
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        Node* parent = box(100, 100);
        if (axis == 0) parent->setScale(0.f);
        if (axis == 1) parent->setScaleX(0.f);
        if (axis == 2) parent->setScaleY(0.f);
        Node* child = box(50, 50);
        child->setAnchorPoint(Point(0.5f, 0.5f));
        parent->addChild(child);
        const Point p = child->convertToNodeSpace(Point(0, 0));
        // NaN equals nothing, itself included, so this exact comparison rules it out too.
        EXPECT_EQ(p.x, FLT_MAX);
        EXPECT_EQ(p.y, FLT_MAX);
        // In float, FLT_MAX minus an anchor offset of 25 is still FLT_MAX.
        const Point ar = child->convertToNodeSpaceAR(Point(0, 0));
        EXPECT_EQ(ar.x, FLT_MAX);
        EXPECT_EQ(ar.y, FLT_MAX);
        EXPECT_FALSE(eng::Rect(0, 0, 50, 50).containsPoint(p));
    }
}

// Overrides the size getter alone; the stored size stays at zero because nothing sets it.
class SizedTool : public Node {
public:
    static SizedTool* create() {
        auto* n = new SizedTool();
        n->init();
        n->autorelease();
        return n;
    }
    eng::Size getContentSize() const override { return eng::Size(300, 300); }
};

TEST(NodeTransform, BoundingBoxUsesTheStoredSizeUnderTheParentTransform) {
    eng::TestHost host;
    Node* n = box(100, 50);
    n->setAnchorPoint(Point(0.5f, 0.5f));
    n->setPosition(200, 300);
    n->setRotation(90);
    // A quarter turn about the centre (200, 300) swaps the sides to 50 x 100, so the lower-left
    // corner is at 200 - 25 and 300 - 50.
    const eng::Rect b = n->getBoundingBox();
    EXPECT_NEAR(b.origin.x, 175, 1e-3);
    EXPECT_NEAR(b.origin.y, 250, 1e-3);
    EXPECT_NEAR(b.size.width, 50, 1e-3);
    EXPECT_NEAR(b.size.height, 100, 1e-3);

    SizedTool* tool = SizedTool::create();  // the virtual size adds no hit area
    tool->setPosition(10, 10);
    EXPECT_EQ(tool->getBoundingBox(), eng::Rect(10, 10, 0, 0));
}

// Differs from a plain node only in answering true to isWidget, which is enough to change how
// opacity is passed on.
class WidgetLike : public Node {
public:
    static WidgetLike* create() {
        auto* n = new WidgetLike();
        n->init();
        n->autorelease();
        return n;
    }
    bool isWidget() const override { return true; }
};

// A parent's opacity reaches the child if the parent's flag is set, or if both are widgets. A
// widget on one side alone isn't enough.
TEST(NodeCascade, DisplayedOpacityFollowsTheParentFlagOrTheWidgetPair) {
    eng::TestHost host;
    enum Kind { Plain, Widget };
    struct Case {
        Kind parent;
        bool flag;
        Kind child;
        uint8_t displayed;
    };
    // Parent at 0 (or 128 in the last rows), child at 255.
    const Case cases[] = {
        {Plain, false, Plain, 255},  {Plain, true, Plain, 0},     {Widget, false, Widget, 0},
        {Widget, false, Plain, 255}, {Plain, false, Widget, 255}, {Widget, true, Plain, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent << c.flag << c.child);
        Node* parent = c.parent == Widget ? WidgetLike::create() : Node::create();
        Node* child = c.child == Widget ? WidgetLike::create() : Node::create();
        parent->addChild(child);
        parent->setOpacity(0);
        // Set after the child was added and the opacity changed, so the displayed value has to
        // follow a later change of the flag.
        parent->setCascadeOpacityEnabled(c.flag);
        EXPECT_EQ(child->getDisplayedOpacity(), c.displayed);
    }

    // Three levels: the middle one cascades 128 * 128 / 255; the top one does not cascade.
    Node* top = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    top->addChild(mid);
    mid->addChild(leaf);
    top->setOpacity(10);
    mid->setOpacity(128);
    leaf->setOpacity(128);
    mid->setCascadeOpacityEnabled(true);
    EXPECT_NEAR(leaf->getDisplayedOpacityF(), (128 / 255.f) * (128 / 255.f), 1e-6);
    // 128 / 255 squared is about 0.252, and times 255 that is 64.25, shown as 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    // The top node's 10 doesn't get through, because its own flag is off; the middle node's flag
    // affects only what lies below it.
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
}

TEST(NodeCascade, ColourMultipliesPerChannelOnlyWhenCascading) {
    eng::TestHost host;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setColor(eng::Color3B(255, 128, 0));
    child->setColor(eng::Color3B(128, 255, 255));
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(128, 255, 255));
    parent->setCascadeColorEnabled(true);
    // Channel by channel: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128, and 0 stays 0.
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(128, 128, 0));
}

}  // namespace
