/*
 * Reads one pixel of a picture at a point counted from the bottom, pulling outside points to the
 * nearest edge pixel.
 */
#include "framework/ScribbleUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"

eng::Color4B ScribbleUtil::getColor(const eng::Image* image, const eng::Point& point) const {
    if (!image || image->isEmpty() || !point.isFinite()) return eng::Color4B(0, 0, 0, 0);
    const int w = image->getWidth(), h = image->getHeight();
    const double fx = std::floor(static_cast<double>(point.x)), fy = std::floor(static_cast<double>(point.y));
    const int col = static_cast<int>(std::clamp(fx, 0.0, static_cast<double>(w - 1)));
    // Clamped before the cast, since converting an out-of-range double to int is undefined. With h
    // = 10, y = 10 gives row 0, and y = 0 gives 10, clamped to 9.
    const int row = static_cast<int>(std::clamp(static_cast<double>(h) - fy, 0.0, static_cast<double>(h - 1)));
    eng::Color4B c = image->pixelAt(col, row);
    if (!image->hasAlpha()) c.a = 255;
    return c;
}
