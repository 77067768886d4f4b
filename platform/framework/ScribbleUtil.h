// Helpers of the painting kit.
#pragma once

#include "engine/base/Types.h"
#include "framework/SingleTon.h"

namespace eng {
class Image;
}

class ScribbleUtil : public SingleTon<ScribbleUtil> {
    friend class SingleTon<ScribbleUtil>;

public:
    using SingleTon<ScribbleUtil>::getInstance;
    static void resetForTesting() { destroyInstance(); }

    // The bytes of the pixel at column clamp(floor(x), 0, w - 1) and row clamp(h - floor(y), 0, h - 1)
    // (y counted from the bottom, rows from the top); alpha 255 for pictures without alpha.
    // (0, 0, 0, 0) for a missing or empty picture.
    eng::Color4B getColor(const eng::Image* image, const eng::Point& point) const;
    eng::Color4B getColor(const eng::Image& image, const eng::Point& point) const { return getColor(&image, point); }

    ~ScribbleUtil() override = default;

private:
    ScribbleUtil() = default;
};
