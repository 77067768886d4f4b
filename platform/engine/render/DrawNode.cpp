/*
 * Collects filled shapes as triangle fans and replays them whenever the node is drawn. The shape
 * methods all end in addFan, which appends points and indices to _shapes, and nothing reaches the
 * renderer before draw. Shapes stay from frame to frame until clear. Their colours are stored as
 * given, and draw applies the node's colour and opacity, so a later tint or fade needs no
 * rebuilding.
 */
#include "engine/render/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace eng {

DrawNode* DrawNode::create() { return createAndInit<DrawNode>(); }

void DrawNode::addFan(const std::vector<Point>& points, const Color4F& color) {
    // Fewer than 3 points enclose no area, and more than 65535 would not fit the 16-bit indices.
    // Four points give the triangles 0,1,2 and 0,2,3.
    if (points.size() < 3 || points.size() > 65535) return;
    Shape s;
    s.points = points;
    s.color = color;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        s.indices.push_back(0);
        s.indices.push_back(static_cast<uint16_t>(i));
        s.indices.push_back(static_cast<uint16_t>(i + 1));
    }
    _shapes.push_back(std::move(s));
}

void DrawNode::drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    addFan({origin, Point(destination.x, origin.y), destination, Point(origin.x, destination.y)}, color);
}

void DrawNode::drawRect(const Point& origin, const Point& destination, const Color4F& color, float lineWidth) {
    float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    // Half the shorter side is the limit, so opposite strips meet without overlapping: a 10 x 4
    // rectangle with lineWidth 3 gets w = 2.
    float w = std::min(lineWidth, std::min(x1 - x0, y1 - y0) * 0.5f);
    if (w <= 0.f) return;
    drawSolidRect(Point(x0, y0), Point(x1, y0 + w), color);
    drawSolidRect(Point(x0, y1 - w), Point(x1, y1), color);
    // The side strips stop short of the other two, because a translucent colour would blend twice
    // in the corners.
    drawSolidRect(Point(x0, y0 + w), Point(x0 + w, y1 - w), color);
    drawSolidRect(Point(x1 - w, y0 + w), Point(x1, y1 - w), color);
}

void DrawNode::drawSolidCircle(const Point& center, float radius, unsigned segments, const Color4F& color) {
    if (radius <= 0.f) return;
    segments = std::max(3u, std::min(segments, 4096u));
    std::vector<Point> pts;
    pts.reserve(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = 2.f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(segments);
        pts.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    addFan(pts, color);
}

void DrawNode::drawDot(const Point& position, float radius, const Color4F& color) {
    // Radius 10 gives 20 segments, radius 2 the minimum of 12. Clamping comes before the cast, as
    // a negative float has no defined unsigned value.
    unsigned segments = static_cast<unsigned>(std::clamp(radius * 2.f, 12.f, 128.f));
    drawSolidCircle(position, radius, segments, color);
}

void DrawNode::drawLine(const Point& from, const Point& to, const Color4F& color, float width) {
    Point d = to - from;
    if (d.length() <= 0.f || width <= 0.f) return;
    // Half the width, at right angles to the line: (0,0) to (10,0) with width 2 gives n = (0,1).
    Point n = Point(-d.y, d.x).normalized() * (width * 0.5f);
    addFan({from - n, to - n, to + n, from + n}, color);
}

void DrawNode::drawSolidPoly(const std::vector<Point>& points, const Color4F& color) { addFan(points, color); }

void DrawNode::clear() { _shapes.clear(); }

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || _shapes.empty()) return;
    float opacity = getDisplayedOpacityF();
    if (opacity <= 0.f) return;
    Color3B node = getDisplayedColor();
    std::vector<Vertex> vertices;
    for (const Shape& s : _shapes) {
        auto channel = [](float c, uint8_t n) {
            return static_cast<uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * static_cast<float>(n)));
        };
        Vertex proto;
        Renderer::vertexColor(Color3B(channel(s.color.r, node.r), channel(s.color.g, node.g), channel(s.color.b, node.b)),
                              std::clamp(s.color.a, 0.f, 1.f) * opacity, proto);
        vertices.assign(s.points.size(), proto);
        for (size_t i = 0; i < s.points.size(); ++i) {
            vertices[i].x = s.points[i].x;
            vertices[i].y = s.points[i].y;
        }
        renderer->drawTriangles(nullptr, vertices.data(), vertices.size(), s.indices.data(), s.indices.size(),
                                transform, _blend);
    }
}

}  // namespace eng
