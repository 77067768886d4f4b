// Shared set-up for the label, progress-timer, frame-animation, particle and draw-node tests: a
// test host with a running scene, pictures written as real PNG files under the test's resource
// root, and the headless GL frame for pixel checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace render2 {

using namespace eng;

// A TrueType file from the system for the real-font tests; "" when none is installed.
inline std::string systemFontFile() {
    for (const char* p : {"/usr/share/fonts/truetype/comic-neue/ComicNeue-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (FileUtils::fileExistsOnDisk(p)) return p;
    return "";
}

inline bool isBlack(const Color4B& c) { return c.r < 8 && c.g < 8 && c.b < 8; }

class Render2Test : public ::testing::Test {
protected:
    void SetUp() override {
        host.useTempResourceRoot();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }

    // The headless frame; the test is skipped when no GL context can be made.
    bool needGL() {
        if (!HeadlessGL::ensure(640, 960)) return false;
        return true;
    }

    // Draws one frame and reads it back.
    Pixels frame() {
        host.step();
        return eng::testing::readFrame();
    }

    // Writes a w x h PNG whose pixel (x, y from the top) is fill(x, y); answers the name.
    std::string writePicture(const std::string& name, int w, int h,
                             const std::function<Color4B(int, int)>& fill) {
        return eng::testing::writePicture(host, name, w, h, fill);
    }
    std::string writeSolid(const std::string& name, int w, int h, Color4B c) {
        return writePicture(name, w, h, [c](int, int) { return c; });
    }

    // Bounding box (y up) of the pixels that satisfy pred; empty when none.
    static Rect inkBox(const Pixels& p, const std::function<bool(const Color4B&)>& pred, const Rect& within) {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (int y = std::max(0, static_cast<int>(within.getMinY())); y < std::min(p.height, static_cast<int>(within.getMaxY())); ++y)
            for (int x = std::max(0, static_cast<int>(within.getMinX())); x < std::min(p.width, static_cast<int>(within.getMaxX())); ++x)
                if (pred(p.atUp(x, y))) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) return Rect();
        return Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                    static_cast<float>(y1 - y0 + 1));
    }

    TestHost host;
    Scene* scene = nullptr;
};

}  // namespace render2
