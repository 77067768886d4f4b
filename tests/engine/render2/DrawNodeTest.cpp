// The draw node's shapes on real pixels.
#include "Render2Fixture.h"
#include "engine/render/DrawNode.h"

using namespace eng;
using render2::Render2Test;

namespace {

// Draws a rectangle, a dot and a line through one offset node and counts lit pixels both in the
// expected areas and over the whole frame, so stray drawing fails too.
class DrawNodeTest : public Render2Test {};

bool lit(const Color4B& c) { return !render2::isBlack(c); }

TEST_F(DrawNodeTest, ShapesFillTheirAreaInTheNodesSpace) {
    if (!needGL()) GTEST_SKIP() << "no headless GL";
    DrawNode* d = DrawNode::create();
    d->setPosition(100, 100);
    d->drawSolidRect(Point(0, 0), Point(40, 20), Color4F(0, 1, 0, 1));
    d->drawDot(Point(200, 200), 10.f, Color4F(1, 0, 0, 1));
    d->drawLine(Point(0, 300), Point(100, 300), Color4F(0, 0, 1, 1), 4.f);
    scene->addChild(d);
    Pixels p = frame();
    EXPECT_EQ(p.countUp(Rect(100, 100, 40, 20), [](const Color4B& c) { return c.g > 250 && c.r == 0; }), 800u);
    EXPECT_EQ(p.probe(Point(300, 300)), Color4B(255, 0, 0, 255));
    // The node's offset of 100 moves the dot's centre to (300, 300). Its area is pi * 10 * 10,
    // about 314, with 20 pixels of slack for the round edge.
    size_t dot = p.countUp(Rect(285, 285, 30, 30), lit);
    EXPECT_NEAR(static_cast<double>(dot), 3.14159 * 100, 20.0);
    // The line is centred on y = 400, so a width of 4 covers 398 to 402.
    EXPECT_EQ(p.countUp(Rect(100, 398, 100, 4), [](const Color4B& c) { return c.b > 250; }), 400u);
    EXPECT_EQ(p.count(lit), 800u + dot + 400u) << "nothing else drawn";

    d->setOpacity(128);
    EXPECT_NEAR(frame().probe(Point(300, 300)).r, 128, 2);
    d->clear();
    EXPECT_EQ(frame().count(lit), 0u);
}

}  // namespace
