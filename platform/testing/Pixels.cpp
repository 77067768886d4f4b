/*
 * Lets tests draw without a window and check the result as pixels. HeadlessGL::ensure must succeed
 * first: it fills two process-wide slots with the context and the renderer that draws into it.
 * readFrame then flushes the current renderer and copies its framebuffer into a Pixels, whose
 * probes and counters work on that copy and need no GL. The picture writers go the other way,
 * turning a fill function into a PNG resource that a test can load.
 */
#include "testing/Pixels.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "testing/TestHost.h"

namespace eng::testing {
namespace {

std::unique_ptr<GLContext>& ctxSlot() {
    // The slot itself is never freed, so no static destructor tears down GL at exit; only
    // shutdown() empties it.
    static auto* c = new std::unique_ptr<GLContext>();
    return *c;
}
std::unique_ptr<Renderer>& rendererSlot() {
    static auto* r = new std::unique_ptr<Renderer>();
    return *r;
}

}  // namespace

Pixels Pixels::fromImage(const Image& image) {
    Pixels p;
    p.width = image.getWidth();
    p.height = image.getHeight();
    p.rgba = image.pixels();
    return p;
}

Color4B Pixels::at(int x, int y) const {
    // The probing and counting helpers all read through here, so a point outside the picture
    // counts as transparent black instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
    const uint8_t* q = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Color4B(q[0], q[1], q[2], q[3]);
}

Color4B Pixels::probe(const Point& p) const {
    // Floor, not a plain cast: -0.5 must become -1, which is outside, while a cast would give
    // pixel 0.
    return atUp(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

size_t Pixels::countUp(const Rect& rect, const std::function<bool(const Color4B&)>& pred) const {
    return countPointsUp(rect, [&](int x, int y) { return pred(atUp(x, y)); });
}

size_t Pixels::mismatchesUp(const Pixels& other, const Rect& rect, int tolerance) const {
    // Each picture counts y from its own bottom, so pictures of different heights are aligned at
    // the lower-left corner. Where other has no pixel, it compares as transparent black.
    return countPointsUp(rect, [&](int x, int y) { return !near(atUp(x, y), other.atUp(x, y), tolerance); });
}

size_t Pixels::countPointsUp(const Rect& rect, const std::function<bool(int x, int y)>& pred) const {
    // Every pixel the rect touches is included: x from 1.2 to 3.5 gives x0 = 1 and x1 = 4, so
    // columns 1, 2 and 3. A rect wholly outside leaves the loops empty and counts 0.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.getMinX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.getMinY())));
    const int x1 = std::min(width, static_cast<int>(std::ceil(rect.getMaxX())));
    const int y1 = std::min(height, static_cast<int>(std::ceil(rect.getMaxY())));
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(x, y)) ++n;
    return n;
}

bool Pixels::savePng(const std::string& path, bool withAlpha) const {
    Image img;
    if (!img.initWithRawData(rgba.data(), width, height, true)) return false;
    return img.savePng(path, withAlpha);
}

bool near(const Color4B& a, const Color4B& b, int tolerance) {
    // The channels are promoted to int before subtracting, so 3 - 5 is -2 and does not wrap round.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

bool HeadlessGL::ensure(int width, int height) {
    auto& ctx = ctxSlot();
    if (!ctx) {
        ctx = GLContext::createHeadless(width, height);
        if (!ctx) return false;
    } else {
        // Another context may have become current since the last call, so this one is made current
        // before the resize.
        ctx->makeCurrent();
        if (!ctx->resize(width, height)) return false;
    }
    auto& r = rendererSlot();
    if (!r) r = std::make_unique<Renderer>(ctx.get());
    r->installHooks();
    static bool hooked = false;
    if (!hooked) {
        // The hook is added once per process and looks the renderer up when it runs, so it does
        // nothing after shutdown() and picks up a renderer made by a later ensure().
        hooked = true;
        TestHost::addSetupHook([](TestHost&) {
            if (rendererSlot()) rendererSlot()->installHooks();
        });
    }
    return true;
}

Renderer* HeadlessGL::renderer() { return rendererSlot().get(); }
GLContext* HeadlessGL::context() { return ctxSlot().get(); }

void HeadlessGL::shutdown() {
    // The renderer goes first because it was built on the context's raw pointer.
    rendererSlot().reset();
    ctxSlot().reset();
}

Pixels readFrame() {
    Pixels p;
    Renderer* r = Renderer::current();
    GLContext* c = r ? r->context() : nullptr;
    if (!c) return p;
    // Drawing still queued in the renderer has to reach the framebuffer before it is read.
    r->flush();
    p.width = c->width();
    p.height = c->height();
    std::vector<uint8_t> raw(static_cast<size_t>(p.width) * p.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, c->defaultFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // The calls above changed the GL bindings behind the renderer's back, so its own state is set
    // again before it draws more.
    r->reapplyState();
    p.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        std::copy_n(&raw[static_cast<size_t>(p.height - 1 - y) * row], row, &p.rgba[static_cast<size_t>(y) * row]);
    return p;
}

Pixels readImage(RenderTexture* rt) {
    if (!rt) return Pixels();
    return Pixels::fromImage(*rt->readImage());
}

bool saveFramePng(const std::string& path) { return readFrame().savePng(path); }

std::string writePicture(TestHost& host, const std::string& name, int w, int h,
                         const std::function<Color4B(int x, int y)>& fill) {
    // A negative size would turn into a huge size_t in the allocation below.
    w = std::max(0, w);
    h = std::max(0, h);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = fill(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Image img;
    img.setPixels(w, h, std::move(px), true);
    std::vector<uint8_t> png;
    if (!img.encodePng(png)) {
        log("writePicture: could not encode %s", name.c_str());
        // The name comes back even on failure, with nothing written, so callers cannot tell from
        // the result.
        return name;
    }
    host.writeResource(name, std::string(png.begin(), png.end()));
    return name;
}

std::string writeSolidPicture(TestHost& host, const std::string& name, int w, int h, const Color4B& color) {
    return writePicture(host, name, w, h, [color](int, int) { return color; });
}

}  // namespace eng::testing
