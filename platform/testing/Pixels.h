// Pixel read-back for tests: a headless GL context with the renderer, the frame as pixels, render
// textures as pixels, and helpers to probe, count and compare.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class GLContext;
class Image;
class RenderTexture;
class Renderer;

namespace testing {

class TestHost;

// RGBA8, top row first. Helpers named "Up" take y from the bottom (as design points at scale 1).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    static Pixels fromImage(const Image& image);
    bool empty() const { return width <= 0 || height <= 0; }

    // x from the left, y from the top; out of range gives (0, 0, 0, 0).
    Color4B at(int x, int y) const;
    // x from the left, y from the bottom.
    Color4B atUp(int x, int y) const { return at(x, height - 1 - y); }
    // The pixel under a point (its containing pixel), y up.
    Color4B probe(const Point& p) const;

    // Pixels in rect (y up, pixel units, clipped to the picture) that satisfy pred.
    size_t countUp(const Rect& rect, const std::function<bool(const Color4B&)>& pred) const;
    size_t count(const std::function<bool(const Color4B&)>& pred) const {
        return countUp(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), pred);
    }
    // Pixels in rect (y up) whose channels differ from other's by more than tolerance.
    size_t mismatchesUp(const Pixels& other, const Rect& rect, int tolerance) const;

    // Writes a PNG (absolute path, or under the writable folder).
    bool savePng(const std::string& path, bool withAlpha = true) const;

private:
    // The points (x, y up) of rect, clipped to the picture, for which pred holds.
    size_t countPointsUp(const Rect& rect, const std::function<bool(int x, int y)>& pred) const;
};

// A colour within tolerance per channel.
bool near(const Color4B& a, const Color4B& b, int tolerance = 2);

class HeadlessGL {
public:
    // Creates the headless context and the renderer once per process (or resizes the frame), and
    // installs the renderer's hooks, again after every TestHost reset. The frame follows the
    // director's view (frame size and scale) from then on. False (logged) when no context can be
    // made.
    static bool ensure(int width = 640, int height = 960);
    static Renderer* renderer();
    static GLContext* context();
    // Destroys the renderer and the context.
    static void shutdown();
};

// The frame as drawn last (the default framebuffer now).
Pixels readFrame();
// Any render texture, straight alpha, top row first.
Pixels readImage(RenderTexture* rt);
// The frame saved as PNG; false on failure.
bool saveFramePng(const std::string& path);

// Writes a w x h PNG picture under the host's temporary resource root whose pixel (x, y from the
// top) is fill(x, y); answers the name (an encoding failure is logged).
std::string writePicture(TestHost& host, const std::string& name, int w, int h,
                         const std::function<Color4B(int x, int y)>& fill);
// The same in one colour.
std::string writeSolidPicture(TestHost& host, const std::string& name, int w, int h, const Color4B& color);

}  // namespace testing

using testing::HeadlessGL;
using testing::Pixels;

}  // namespace eng
