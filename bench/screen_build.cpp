// Building a screen from a cold picture cache: 100 pictures of the generated content (every
// n-th of the sorted list, so backgrounds, props and buttons in their real mix), each made a
// sprite, then one frame drawn, which uploads them. The picture cache is emptied before each
// iteration; the files stay in the system's file cache, as they do between two screens.
//   BM_BuildScreen100        the whole build: read, decode, premultiply, upload, draw
//   BM_LoadTextures100       the cache's part alone: read, decode, premultiply (no upload)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Node.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "testing/Pixels.h"

namespace {

using namespace eng;

constexpr int kW = 640, kH = 960, kPictures = 100;

std::string contentDir() {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    return env && *env ? env : DOVRIN_CONTENT_DIR;
}

// The pictures, as names relative to the content folder.
const std::vector<std::string>& pictures() {
    static std::vector<std::string> chosen = [] {
        std::vector<std::string> all;
        const std::filesystem::path root(contentDir());
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".png")
                all.push_back(std::filesystem::relative(it->path(), root).string());
        std::sort(all.begin(), all.end());
        std::vector<std::string> out;
        if (all.size() < kPictures) return out;
        for (int i = 0; i < kPictures; ++i) out.push_back(all[all.size() * i / kPictures]);
        return out;
    }();
    return chosen;
}

bool setUp(benchmark::State& state) {
    if (!HeadlessGL::ensure(kW, kH) || pictures().empty()) {
        state.SkipWithError("no GL context or no generated content");
        return false;
    }
    FileUtils::getInstance()->setResourceRoot(contentDir());
    return true;
}

void BM_BuildScreen100(benchmark::State& state) {
    if (!setUp(state)) return;
    Renderer* r = HeadlessGL::renderer();
    HeadlessGL::context()->makeCurrent();
    uint8_t px[4];
    double pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TextureCache::getInstance()->removeAll();
        AutoreleasePool::instance().drain();
        state.ResumeTiming();
        RefPtr<Node> root(Node::create());
        for (size_t i = 0; i < pictures().size(); ++i) {
            Sprite* s = Sprite::create(pictures()[i]);
            // Small on the screen: the build, not the filling, is measured.
            s->setScale(0.05f);
            s->setPosition(Point(20.f + (i % 10) * 60.f, 20.f + (i / 10) * 90.f));
            root->addChild(s);
            pixels += s->getContentSize().width * s->getContentSize().height;
        }
        r->renderFrame(root.get(), 0.f);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        benchmark::DoNotOptimize(px[0]);
        state.PauseTiming();
        root = nullptr;
        AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["megapixels"] = pixels / state.iterations() / 1e6;
}

void BM_LoadTextures100(benchmark::State& state) {
    if (!setUp(state)) return;
    for (auto _ : state) {
        for (const std::string& name : pictures()) benchmark::DoNotOptimize(TextureCache::getInstance()->load(name));
        state.PauseTiming();
        TextureCache::getInstance()->removeAll();
        AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_BuildScreen100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadTextures100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
