// A node that draws simple filled shapes in its own space: rectangles, dots and circles, line
// segments and convex polygons. Colours are straight alpha; the node's displayed opacity and colour
// multiply them. For tests and debug overlays.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/node/Node.h"
#include "engine/render/Renderer.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // The rectangle with corners origin and destination.
    void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
    // Its outline, lines of the given width inside the rectangle.
    void drawRect(const Point& origin, const Point& destination, const Color4F& color, float lineWidth = 1.f);
    void drawSolidCircle(const Point& center, float radius, unsigned segments, const Color4F& color);
    void drawDot(const Point& position, float radius, const Color4F& color);
    // A segment of the given width with square ends.
    void drawLine(const Point& from, const Point& to, const Color4F& color, float width = 1.f);
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
        drawLine(from, to, color, radius * 2.f);
    }
    // A convex polygon, filled (a fan from the first point).
    void drawSolidPoly(const std::vector<Point>& points, const Color4F& color);
    void clear();

    size_t getShapeCount() const { return _shapes.size(); }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    const char* typeName() const override { return "DrawNode"; }

protected:
    template <class T, class... Args>
    friend T* createAndInit(Args&&... args);
    DrawNode() = default;

    struct Shape {
        std::vector<Point> points;      // triangle vertices
        std::vector<uint16_t> indices;
        Color4F color;
    };
    void addFan(const std::vector<Point>& points, const Color4F& color);

    std::vector<Shape> _shapes;
    BlendFunc _blend;
};

}  // namespace eng
