// One director frame over a scene of 2,000 nodes, each with an interval timer (no rendering).
#include <benchmark/benchmark.h>

#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "testing/TestHost.h"

namespace {

void BM_DirectorStep2000TimedNodes(benchmark::State& state) {
    eng::TestHost host;
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    const int nodes = static_cast<int>(state.range(0));
    long calls = 0;
    for (int i = 0; i < nodes; ++i) {
        eng::Node* n = eng::Node::create();
        n->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640));
        // Groups under a few parents, as screens nest their tools.
        eng::Node* parent = scene;
        if (i % 4 != 0 && !scene->getChildren().empty()) parent = scene->getChildren().back();
        parent->addChild(n, i % 7);
        const float interval = (i % 3 == 0) ? 0.f : (i % 3 == 1 ? 0.05f : 0.2f);
        n->schedule([&calls, n](float dt) {
            ++calls;
            n->setRotation(n->getRotation() + dt);
        }, interval, "tick");
    }
    host.step();
    for (auto _ : state) host.step();
    state.counters["timer_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DirectorStep2000TimedNodes)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
