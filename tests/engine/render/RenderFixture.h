// Shared set-up for the renderer's pixel tests: a test host with headless GL, a running scene,
// and pictures made in memory or written as PNG files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {

using PixelFn = std::function<Color4B(int x, int yTop)>;

// Calls fn for each pixel, top row first, and packs the results as RGBA bytes. In a picture 20
// wide, pixel (3, 2) starts at byte (2 * 20 + 3) * 4 = 172.
inline Image makeImage(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = fn(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Image img;
    img.setPixels(w, h, std::move(px), true);
    return img;
}

// The caller gets a plain pointer. A test that needs the texture after its sprites are gone and a
// frame has been stepped must hold it in a RefPtr.
inline Texture* solidTexture(const Color4B& c, int w, int h) {
    return Texture::createWithImage(makeImage(w, h, [c](int, int) { return c; }));
}

// The string carries raw PNG bytes, zeros included, so use its size and not a C string.
inline std::string pngBytes(const Image& img, bool withAlpha = true) {
    std::vector<uint8_t> bytes;
    img.encodePng(bytes, withAlpha);
    return std::string(bytes.begin(), bytes.end());
}

inline const Color4B kBlack{0, 0, 0, 255};
inline const Color4B kRed{255, 0, 0, 255};
inline const Color4B kGreen{0, 255, 0, 255};
inline const Color4B kBlue{0, 0, 255, 255};
inline const Color4B kWhite{255, 255, 255, 255};

inline bool isColor(const Color4B& got, const Color4B& want, int tol = 2) { return testing::near(got, want, tol); }

class RenderTest : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no test runs with a null scene.
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // The setting is static and would otherwise carry over into the next test.
    void TearDown() override { Texture::setForceNearest(false); }

    Renderer* renderer() const { return HeadlessGL::renderer(); }

    // One frame through the director, then the frame's pixels.
    Pixels frame() {
        // Stepping also drains the pool, so objects that nothing else holds are gone afterwards.
        host.step();
        return testing::readFrame();
    }

    // The position is in the parent's space; with no parent the sprite goes into the scene.
    Sprite* addSprite(Texture* tex, const Point& pos, Node* parent = nullptr, int z = 0) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(pos);
        (parent ? parent : static_cast<Node*>(scene))->addChild(s, z);
        return s;
    }

    TestHost host;
    Scene* scene = nullptr;
};

}  // namespace eng
