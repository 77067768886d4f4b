// Frames of the heaviest decorating screen against the title screen, on the headless renderer
// with the generated content, each frame ending with one pixel read back so the drawing is inside
// the timing (ms per frame):
//   1. the title screen (HomeScene) idling after its entrance;
//   2. a decorating screen (the tests' cake-pop-like screen on DecorationBaseLayer) with the
//      sprinkle category open, 150 sprinkles already on the ball, the finger dragging the item bar
//      back and forth, and a sprinkle tap (15 more falling) once a second;
//   3. the same on the game's own cake-pop decorating screen (DovrinCakepopDecScene), with a candy
//      and a face on the ball as well.
#include <benchmark/benchmark.h>

#include "../tests/game/scene/make_utils/TestDecScene.h"
#include "TitleScreenFrames.h"
#include "core/ESScrollView.h"
#include "lines/batter/CakePopNode.h"
#include "lines/batter/DovrinCakepopDecScene.h"
#include "scene/make_utils/AddSprinkle.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Renderer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace {

using namespace eng;

Point centre(const Node* n) {
    const Size s = n->getStoredContentSize();
    return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
}

// The timed frames: each second the finger drags the bar 200 points left and back over 50 frames,
// lifts, and taps the ball once.
void scrollAndShake(benchmark::State& state, TestHost& host, const Point& barLeft, const Point& ball) {
    int frame = 0;
    for (auto _ : state) {
        const int phase = frame % 60;
        if (phase == 0) host.touchBegin(0, barLeft);
        if (phase > 0 && phase < 50) {
            const float t = static_cast<float>(phase < 25 ? phase : 50 - phase) / 25.f;
            host.touchMove(0, barLeft + Point(-200.f * t, 0));
        }
        if (phase == 50) host.touchEnd(0, barLeft);
        if (phase == 55) host.tap(ball);
        host.step();
        bench::finishFrame();
        ++frame;
    }
    state.counters["draw_calls"] = HeadlessGL::renderer()->lastFrameDrawCalls();
}

void BM_TitleScreenFrame(benchmark::State& state) { bench::titleScreenFrames(state); }
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_DecoratingWithSprinklesAndScrollingFrame(benchmark::State& state) {
    TestHost host;
    if (!HeadlessGL::ensure(640, 960) || !bench::useContent("ui/dec/bg.png")) {
        state.SkipWithError("no headless GL or no generated content");
        return;
    }
    AudioRecording::install(false);
    host.setScrollInertia(false);
    Scene* scene = Scene::create();
    TestDecScene* layer = TestDecScene::create();
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    host.advance(2.5);
    host.tap(centre(layer->_typeButtons[1]));
    host.advance(2.0);
    for (ui::Widget* w : layer->_itemScrollView->getItems())
        if (w->getTag() == 2) host.tap(centre(w));
    const Point ball = layer->ball->convertToWorldSpace(Point(132, 290));
    for (int i = 0; i < 10; ++i) {
        host.tap(ball + Point(static_cast<float>(i * 8 - 40), 0));
        host.advance(0.8);
    }

    scrollAndShake(state, host, layer->_itemScrollView->convertToWorldSpace(Point(120, 55)), ball);
    state.counters["sprinkles"] = static_cast<double>(layer->dropper ? layer->dropper->getChildrenCount() : 0);
}
BENCHMARK(BM_DecoratingWithSprinklesAndScrollingFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_CakepopDecoratingWithSprinklesAndScrollingFrame(benchmark::State& state) {
    TestHost host;
    if (!HeadlessGL::ensure(640, 960) || !bench::useContent("ui/dec/bg.png")) {
        state.SkipWithError("no headless GL or no generated content");
        return;
    }
    AudioRecording::install(false);
    host.setScrollInertia(false);
    Scene* scene = DovrinCakepopDecScene::scene();
    auto* layer = dynamic_cast<DovrinCakepopDecScene*>(scene->getChildren().at(0));
    Director::getInstance()->runWithScene(scene);
    host.advance(2.5);
    auto tapItem = [&](int number) {
        for (ui::Widget* w : layer->_itemScrollView->getItems())
            if (w->getTag() == number) host.tap(centre(w));
    };
    tapItem(1);  // a candy
    host.advance(1.0);
    host.tap(centre(layer->_typeButtons[DovrinCakepopDecScene::kFace]));
    host.advance(2.0);
    tapItem(2);  // a face
    host.advance(1.0);
    host.tap(centre(layer->_typeButtons[DovrinCakepopDecScene::kSprinkle]));
    host.advance(2.0);
    tapItem(2);
    const Point ball = layer->_cakePop->getPosition() + Point(0, 60);
    for (int i = 0; i < 10; ++i) {
        host.tap(ball + Point(static_cast<float>(i * 8 - 40), 0));
        host.advance(0.8);
    }

    scrollAndShake(state, host, layer->_itemScrollView->convertToWorldSpace(Point(120, 55)), ball);
    AddSprinkle* dropper = layer->_sprinkleDropper;
    state.counters["sprinkles"] = static_cast<double>(dropper ? dropper->getChildrenCount() : 0);
}
BENCHMARK(BM_CakepopDecoratingWithSprinklesAndScrollingFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
