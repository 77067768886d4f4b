// Basic value types of the engine: points, sizes, rectangles, affine transforms, colours.
// Units are design points, origin bottom-left, y up; angles in degrees, positive clockwise.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace eng {

// An action or timer within this many seconds of its target counts as there.
inline constexpr double kTimeEps = 1e-6;

// Serves as both a position and a vector; Vec2 is an alias, so overloads cannot tell the two
// apart.
struct Point {
    float x = 0.f;
    float y = 0.f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    Point& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison without tolerance: results of different float computations may differ in
    // the last bit, and a NaN coordinate makes a point unequal to itself.
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root when only comparing lengths; compare it with a squared limit, such as
    // 25 for a length of 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Point& o) const { return (*this - o).length(); }
    float dot(const Point& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector, negative when clockwise, 0 when
    // parallel: (1, 0) cross (0, 1) is 1.
    float cross(const Point& o) const { return x * o.y - y * o.x; }
    Point normalized() const {
        float l = length();
        // A zero vector has no direction and stays (0, 0) instead of dividing by zero; (3, 4) has
        // length 5 and gives (0.6, 0.8).
        return l > 0.f ? Point(x / l, y / l) : Point();
    }
    // Angle of the vector in radians, counter-clockwise from +x (atan2).
    float angle() const { return std::atan2(y, x); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

using Vec2 = Point;

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    // One side at or below zero is enough, so 10 x 0 is empty.
    constexpr bool empty() const { return width <= 0.f || height <= 0.f; }
};

// The origin is the lower left corner and the size extends right and up. Sizes are stored as
// given: with a negative width getMaxX() falls below getMinX(), and containsPoint() is then false
// for every point.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr Point center() const { return {getMidX(), getMidY()}; }

    // The border counts as inside.
    constexpr bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool contains(const Point& p) const { return containsPoint(p); }
    constexpr bool intersectsRect(const Rect& r) const {
        // The strict comparisons make rectangles that only touch count as intersecting: (0, 0, 10,
        // 10) and (10, 0, 5, 5) share the edge x = 10 and give true.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle covering both. An empty one still takes part with its origin: a
    // default Rect joined with (10, 10, 5, 5) gives (0, 0, 15, 15), so start a running union from
    // the first real rectangle.
    Rect unionWithRect(const Rect& r) const {
        float x0 = std::fmin(getMinX(), r.getMinX());
        float y0 = std::fmin(getMinY(), r.getMinY());
        float x1 = std::fmax(getMaxX(), r.getMaxX());
        float y1 = std::fmax(getMaxY(), r.getMaxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // (a, b) is where the x axis unit vector lands and (c, d) where the y axis one does; the
    // defaults form the identity, which the factories below rely on when they set only some
    // fields.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) {
        AffineTransform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    static AffineTransform scale(float sx, float sy) {
        AffineTransform t;
        t.a = sx;
        t.d = sy;
        return t;
    }
    // Clockwise rotation by degrees in y-up space.
    static AffineTransform rotation(float degrees) {
        float r = degrees * static_cast<float>(M_PI) / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        AffineTransform t;
        // The minus sign sits on b because positive angles turn clockwise here. For 90 degrees a =
        // 0, b = -1, c = 1, d = 0, so the up vector (0, 1) becomes (1, 0), pointing right.
        t.a = cs;
        t.b = -sn;
        t.c = sn;
        t.d = cs;
        return t;
    }

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, as directions and differences between points do not move with
    // the origin.
    Point applyVector(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    // this * o: apply o first, then this.
    AffineTransform operator*(const AffineTransform& o) const {
        AffineTransform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        // The offset of o goes through this transform's linear part before tx is added, so order
        // matters: scale(2, 2) * translation(3, 0) sends the origin to (6, 0), the reverse product
        // sends it to (3, 0).
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }

    // The factor by which areas grow; negative when the transform mirrors.
    float determinant() const { return a * d - b * c; }
    bool isInvertible() const {
        float det = determinant();
        // Guards the division in inverted(): a NaN or infinite determinant fails, and so does a
        // near-zero one, such as a uniform scale of 1e-7 with its determinant of about 1e-14.
        return std::isfinite(det) && std::fabs(det) > 1e-12f;
    }
    // The inverse; a singular transform maps everything to (FLT_MAX, FLT_MAX).
    AffineTransform inverted() const {
        float det = determinant();
        if (!isInvertible()) {
            AffineTransform s;
            s.a = s.b = s.c = s.d = 0.f;
            s.tx = s.ty = FLT_MAX;
            return s;
        }
        float inv = 1.f / det;
        AffineTransform r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        // Undoes the translation after the linear part is inverted. With scale 2 and tx = 6 the
        // determinant is 4, so r.a = 0.5 and r.tx = -12 / 4 = -3; x = 2 maps to 10, and 10 * 0.5 -
        // 3 is 2 again.
        r.tx = (c * ty - d * tx) * inv;
        r.ty = (b * tx - a * ty) * inv;
        return r;
    }
    // Gives the axis-aligned bounding box of the transformed rectangle. All four corners are
    // needed, since rotation or mirroring can make any of them the extreme one; a 10 x 10 square
    // turned by 45 degrees yields a box about 14.14 wide.
    Rect applyRect(const Rect& r) const {
        Point p0 = apply({r.getMinX(), r.getMinY()});
        Point p1 = apply({r.getMaxX(), r.getMinY()});
        Point p2 = apply({r.getMinX(), r.getMaxY()});
        Point p3 = apply({r.getMaxX(), r.getMaxY()});
        float x0 = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
        float x1 = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
        float y0 = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
        float y1 = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};
using Color3 = Color3B;

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};
using Color4 = Color4B;

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Maps 0..255 to 0..1, so 255 becomes exactly 1. Being explicit, it keeps byte colours from
    // turning into float colours unnoticed.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};
using Color4f = Color4F;

}  // namespace eng
