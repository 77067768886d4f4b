// Frames of the cupcake's cream painting against the title screen, on the headless renderer with
// the generated content, each frame ending with one pixel read back so the drawing is inside the
// timing (ms per frame, wall time: the rasteriser works on threads of its own):
//   1. the title screen (HomeScene) idling after its entrance;
//   2. the cream screen (DovrinCupcakeDecScene) with a cream picked and its bag landed, idle;
//   3. the same screen with a finger
//      held down and moving in a zigzag across the cupcake for the whole run (600 frames, 10 s):
//      every frame moves the bag and stamps the brush on the cream canvas, and the painted share
//      of the cream is measured on the canvas's pixels every 0.2 s, as the screen does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "TitleScreenFrames.h"
#include "component/makeComponent/basicComponent/ComponentScribblePercent.h"
#include "core/ESScrollView.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Renderer.h"
#include "lines/batter/DovrinCupcakeDecScene.h"
#include "lines/batter/DovrinCupcakeNode.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace {

using namespace eng;

bool ready(benchmark::State& state) {
    if (HeadlessGL::ensure(640, 960) && bench::useContent("res/dovrin_cupcake/8/cream_topping/1.png")) return true;
    state.SkipWithError("no headless GL or no generated content");
    return false;
}

void BM_TitleScreenFrame(benchmark::State& state) { bench::titleScreenFrames(state); }
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

// The cream screen with cream 1 picked and its bag landed: the painting can start.
DovrinCupcakeDecScene* openCreamScreen(TestHost& host, benchmark::State& state) {
    if (!ready(state)) return nullptr;
    AudioRecording::install(false);
    host.setScrollInertia(false);
    Scene* scene = DovrinCupcakeDecScene::scene();
    auto* dec = dynamic_cast<DovrinCupcakeDecScene*>(scene->getChildren().at(0));
    Director::getInstance()->runWithScene(scene);
    host.advance(1.3);
    for (ui::Widget* w : dec->_pickerList->getItems())
        if (w->getTag() == 1) {
            const Size half = w->getStoredContentSize() / 2.f;
            host.tap(w->convertToWorldSpace(Point(half.width, half.height)));
        }
    host.advance(1.0);
    if (dec->_cupcake->getScribbleNode()) return dec;
    state.SkipWithError("the cream bag did not land");
    return nullptr;
}

void BM_CreamScreenFrame(benchmark::State& state) {
    TestHost host;
    if (!openCreamScreen(host, state)) return;
    for (auto _ : state) {
        host.step();
        bench::finishFrame();
    }
    state.counters["draw_calls"] = HeadlessGL::renderer()->lastFrameDrawCalls();
}
BENCHMARK(BM_CreamScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

void BM_CreamPaintingFrame(benchmark::State& state) {
    TestHost host;
    DovrinCupcakeDecScene* dec = openCreamScreen(host, state);
    if (!dec) return;

    // The finger sweeps across the cupcake (300 points wide) and down and up over its height: a
    // zigzag of 40-point moves, as a child paints.
    const Point finger(320, 360);
    host.touchBegin(0, finger);
    host.step();
    int frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(frame);
        const float x = 150.f * std::sin(t * 0.27f);
        const float y = 150.f * std::sin(t * 0.023f);
        host.touchMove(0, finger + Point(x, y));
        host.step();
        bench::finishFrame();
        ++frame;
    }
    state.counters["draw_calls"] = HeadlessGL::renderer()->lastFrameDrawCalls();
    ComponentScribblePercent* share = dec->_cupcake->getScribblePercent();
    state.counters["share"] = share ? share->getPercentComplete() : -1.0;
    host.touchEnd(0, finger);
}
BENCHMARK(BM_CreamPaintingFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
