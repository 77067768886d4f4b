// What the frame benchmarks share: the generated content as the resource root, the end of a frame
// (one pixel read back, so the drawing is inside the timing) and the reference frames of the title
// screen (HomeScene) idling after its entrance.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "screens/HomeScene.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace bench {

// False when the generated content (judged by one of its files) is not there.
inline bool useContent(const std::string& markerFile) {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    const std::string dir = env && *env ? env : std::string(DOVRIN_CONTENT_DIR);
    if (!eng::FileUtils::fileExistsOnDisk(dir + "/" + markerFile)) return false;
    eng::FileUtils::getInstance()->setResourceRoot(dir);
    eng::FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
    return true;
}

inline void finishFrame() {
    unsigned char px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    benchmark::DoNotOptimize(px[0]);
}

inline void titleScreenFrames(benchmark::State& state) {
    eng::testing::TestHost host;
    if (!eng::testing::HeadlessGL::ensure(640, 960) || !useContent("ui/dec/bg.png")) {
        state.SkipWithError("no headless GL or no generated content");
        return;
    }
    eng::AudioRecording::install(false);
    eng::Director::getInstance()->runWithScene(HomeScene::scene());
    host.advance(3.0);
    for (auto _ : state) {
        host.step();
        finishFrame();
    }
    state.counters["draw_calls"] = eng::testing::HeadlessGL::renderer()->lastFrameDrawCalls();
}

}  // namespace bench
