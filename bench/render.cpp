// One frame of a 640 x 960 scene: a full-screen background and 200 alpha-blended sprites from 8
// textures (a third of them rotated and scaled), drawn
//   1. by the renderer with batching,
//   2. by the renderer with one draw call per sprite,
//   3. by SDL2's own 2D renderer (SDL_Renderer on its OpenGL ES 2 backend) drawing the same quads.
// Each frame ends by reading one pixel back, so the rasteriser's work is inside the timing.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/node/Node.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "testing/Pixels.h"

namespace {

using namespace eng;

constexpr int kW = 640, kH = 960, kSprites = 200, kTextures = 8, kTexSize = 64;

// Position is the quad's centre with y growing upwards, rotation is in degrees, and scale
// multiplies the kTexSize side. The texture field indexes SceneData::pictures and, in the same
// order, each renderer's own texture list.
struct Quad {
    int texture;
    float x, y, rotation, scale;
};

struct Picture {
    int w, h;
    std::vector<uint8_t> rgba;  // straight alpha, top row first
};

// Colours come from the seed and the pixel's place, wrapped to a byte: seed 2 at x = 60 gives red
// (106 + 180) & 255 = 30. Alpha fades from the centre as 1 - d * d, where d reaches 1 at the
// middle of each edge: d = 0.5 gives 191. Beyond that it is 0, so the corners are transparent,
// those of the background too.
Picture makePicture(int w, int h, int seed) {
    Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) * 2.f;
            q[0] = static_cast<uint8_t>((seed * 53 + x * 3) & 255);
            q[1] = static_cast<uint8_t>((seed * 97 + y * 3) & 255);
            q[2] = static_cast<uint8_t>((seed * 31) & 255);
            q[3] = static_cast<uint8_t>(d >= 1.f ? 0 : 255 * (1.f - d * d));
        }
    return p;
}

// The scene description, shared by all three: sprites grouped by texture, as a screen's pieces are.
struct SceneData {
    Picture background = makePicture(kW, kH, 99);
    std::vector<Picture> pictures;
    std::vector<Quad> quads;
    SceneData() {
        for (int i = 0; i < kTextures; ++i) pictures.push_back(makePicture(kTexSize, kTexSize, i));
        // A fixed start value makes the layout the same on every run, so timings can be compared.
        // The unsigned product wraps modulo 2^32 by definition, and the top 24 bits divided by
        // 2^24 give a float from 0 up to but not including 1.
        uint32_t r = 12345;
        auto next = [&r] {
            r = r * 1664525u + 1013904223u;
            return (r >> 8) / 16777216.f;
        };
        for (int i = 0; i < kSprites; ++i) {
            bool turned = i % 3 == 0;
            // The index i * 8 / 200 gives runs of 25: sprites 0 to 24 use texture 0, 25 to 49
            // texture 1. Batching depends on such runs. Braces evaluate left to right, so the
            // random draws keep their order; a turned sprite takes four of them, the others two.
            quads.push_back({i * kTextures / kSprites, next() * kW, next() * kH, turned ? next() * 360.f : 0.f,
                             turned ? 0.5f + next() : 1.f});
        }
    }
};

// Built on the first call and then kept, so the engine and SDL scenes read the very same pixels
// and quads.
SceneData& data() {
    static SceneData d;
    return d;
}

// ---- the engine's renderer ----

struct EngineScene {
    RefPtr<Node> root;
    EngineScene() {
        HeadlessGL::ensure(kW, kH);
        root = Node::create();
        auto tex = [](const Picture& p) {
            Image img;
            img.initWithRawData(p.rgba.data(), p.w, p.h, true);
            return Texture::createWithImage(img);
        };
        // The background is added before the sprites, so at equal z order it lies beneath them, as
        // in the SDL version.
        Sprite* bg = Sprite::createWithTexture(tex(data().background));
        bg->setPosition(Point(kW / 2.f, kH / 2.f));
        root->addChild(bg);
        std::vector<Texture*> textures;
        for (const Picture& p : data().pictures) textures.push_back(tex(p));
        for (const Quad& q : data().quads) {
            Sprite* s = Sprite::createWithTexture(textures[q.texture]);
            s->setPosition(Point(q.x, q.y));
            s->setRotation(q.rotation);
            s->setScale(q.scale);
            root->addChild(s);
        }
        // Drained only once the tree is complete and root holds its own reference; the pool's
        // references are no longer needed to keep the nodes alive.
        AutoreleasePool::instance().drain();
    }
};

void engineFrame(benchmark::State& state, bool batching) {
    // The library may call a benchmark several times while it settles the iteration count. A
    // static scene is built once, outside the timed loop, and serves both the batched and the
    // unbatched run.
    static EngineScene scene;
    Renderer* r = HeadlessGL::renderer();
    // SDL_Renderer has a GL context of its own, and glReadPixels reads from whichever context is
    // current.
    HeadlessGL::context()->makeCurrent();
    r->setBatchingEnabled(batching);
    uint8_t px[4];
    for (auto _ : state) {
        r->renderFrame(scene.root.get(), 0.f);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        benchmark::DoNotOptimize(px[0]);
    }
    // Every frame draws the same tree, so the last frame's count stands for all of them.
    state.counters["draw_calls_per_frame"] = r->lastFrameDrawCalls();
    // The renderer outlives this run, so batching goes back on for whoever uses it next.
    r->setBatchingEnabled(true);
}

void BM_RendererBatched(benchmark::State& state) { engineFrame(state, true); }
void BM_RendererOneCallPerSprite(benchmark::State& state) { engineFrame(state, false); }

// ---- SDL_Renderer ----

struct SdlScene {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* background = nullptr;
    std::vector<SDL_Texture*> textures;

    // Needs the renderer to exist. ABGR8888 names a packed 32-bit value, which on a little-endian
    // machine lies in memory as R, G, B, A, the byte order of Picture. The pitch is bytes per row:
    // 256 for a 64-pixel picture.
    SDL_Texture* upload(const Picture& p) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
        SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    // The hints come first because SDL reads them when it starts video and creates the renderer
    // and textures. Each early return leaves renderer null, which is what BM_SdlRenderer tests
    // before drawing.
    SdlScene() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // linear, as the engine filters
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return;
        background = upload(data().background);
        for (const Picture& p : data().pictures) textures.push_back(upload(p));
    }
};

void BM_SdlRenderer(benchmark::State& state) {
    static SdlScene scene;
    if (!scene.renderer) {
        state.SkipWithError("no SDL_Renderer on the offscreen driver");
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(scene.renderer, &info);
    // The driver hint is only a preference, so the label shows which backend was really used.
    state.SetLabel(info.name);
    uint32_t px = 0;
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        // The background is transparent in its corners, so without a clear the previous frame
        // would show through there.
        SDL_SetRenderDrawColor(scene.renderer, 0, 0, 0, 255);
        SDL_RenderClear(scene.renderer);
        SDL_RenderCopy(scene.renderer, scene.background, nullptr, nullptr);
        for (const Quad& q : data().quads) {
            // SDL wants the top left corner, not the centre. A quad at (100, 200) with scale 1.5
            // is 96 wide, so its corner is at x = 100 - 48 = 52 and y = 960 - 200 - 48 = 712. The
            // null centre below turns it about its middle.
            float size = kTexSize * q.scale;
            // SDL's y grows downwards.
            SDL_FRect dst{q.x - size / 2.f, (kH - q.y) - size / 2.f, size, size};
            SDL_RenderCopyExF(scene.renderer, scene.textures[q.texture], nullptr, &dst, q.rotation, nullptr,
                              SDL_FLIP_NONE);
        }
        // With batching on, the copies above are only queued; reading a pixel makes SDL flush the
        // queue and wait for the result.
        SDL_RenderReadPixels(scene.renderer, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
        benchmark::DoNotOptimize(px);
    }
}

}  // namespace

BENCHMARK(BM_RendererBatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RendererOneCallPerSprite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
