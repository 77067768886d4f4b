// Touch dispatch to 1,000 scene-graph listeners on 1,000 nodes (10 layers of 100), where only the
// listener offered last claims the touch: a began walks the whole order, a moved and an ended reach
// the one claimer.
#include <benchmark/benchmark.h>

#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"

using namespace eng;

namespace {

constexpr int kLayers = 10;
constexpr int kPerLayer = 100;

// The listeners capture this Stage's address to count into its fields, so it must stay where it
// was built for as long as they can be called.
struct Stage {
    long claimed = 0;
    long moves = 0;
    long offered = 0;

    Stage() {
        // Clears what an earlier run left in the director, since BM_TouchBegan compares exact
        // counts.
        Director::resetForTesting();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        EventDispatcher* d = Director::getInstance()->getEventDispatcher();
        for (int i = 0; i < kLayers; ++i) {
            Node* layer = Node::create();
            scene->addChild(layer, i);
            for (int j = 0; j < kPerLayer; ++j) {
                Node* n = Node::create();
                // The z orders cycle through -1, 0 and 1, so drawing order differs from the order
                // of adding and the dispatcher has to sort. Node 0 gets -1 and is added first,
                // which puts it at the very back of its layer.
                layer->addChild(n, j % 3 - 1);
                // Offered last: the first node of the first layer (drawn first of all).
                const bool claims = i == 0 && j == 0;
                auto* l = EventListenerTouchOneByOne::create();
                // Returning false passes the touch on to the next listener; true claims it and
                // ends the walk. One began therefore raises offered by 1,000 and claimed by 1.
                l->onTouchBegan = [this, claims](Touch*, Event*) {
                    ++offered;
                    if (claims) ++claimed;
                    return claims;
                };
                l->onTouchMoved = [this](Touch*, Event*) { ++moves; };
                l->onTouchEnded = [](Touch*, Event*) {};
                d->addEventListenerWithSceneGraphPriority(l, n);
            }
        }
        AutoreleasePool::instance().drain();
    }
    // Takes the scene and its listeners down while the counters they point to still exist.
    ~Stage() {
        Director::resetForTesting();
        AutoreleasePool::instance().drain();
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
};

void BM_TouchBegan(benchmark::State& state) {
    Stage stage;
    EventDispatcher* d = stage.dispatcher();
    for (auto _ : state) {
        DispatchReport r = d->dispatchTouch(TouchPhase::Began, 0, {320, 480});
        benchmark::DoNotOptimize(r.claimer);
        // The touch has to end before the same id can begin again, but its cost does not belong to
        // the began.
        state.PauseTiming();
        d->dispatchTouch(TouchPhase::Ended, 0, {320, 480});
        state.ResumeTiming();
    }
    // For 500 iterations this expects 500 claims and 500,000 offers. A claimer met too early would
    // stop the walk and leave offered short.
    if (stage.claimed != static_cast<long>(state.iterations()) ||
        stage.offered != static_cast<long>(state.iterations()) * kLayers * kPerLayer)
        state.SkipWithError("the touch was not offered to every listener");
    // An item here is one listener offered the touch, 1,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kLayers * kPerLayer);
}
BENCHMARK(BM_TouchBegan);

void BM_TouchMoved(benchmark::State& state) {
    Stage stage;
    EventDispatcher* d = stage.dispatcher();
    // Claimed once before the loop, so the timed part holds moves alone.
    d->dispatchTouch(TouchPhase::Began, 0, {320, 480});
    float x = 0;
    for (auto _ : state) {
        // Each move brings a new position, so none repeats the one before.
        x += 1.f;
        DispatchReport r = d->dispatchTouch(TouchPhase::Moved, 0, {x, 480});
        benchmark::DoNotOptimize(r.reached.size());
    }
    d->dispatchTouch(TouchPhase::Ended, 0, {x, 480});
    // The claimer should count one move per iteration; had the began gone unclaimed, the count
    // would be 0.
    if (stage.moves != static_cast<long>(state.iterations())) state.SkipWithError("moves did not reach the claimer");
}
BENCHMARK(BM_TouchMoved);

// A whole tap: began to all, one move and the end to the claimer.
void BM_TouchTap(benchmark::State& state) {
    Stage stage;
    EventDispatcher* d = stage.dispatcher();
    for (auto _ : state) {
        d->dispatchTouch(TouchPhase::Began, 0, {320, 480});
        d->dispatchTouch(TouchPhase::Moved, 0, {321, 481});
        // Ending the touch in each round frees id 0 for the next began, and here that cost is part
        // of the timing.
        d->dispatchTouch(TouchPhase::Ended, 0, {321, 481});
    }
    // An item is a whole tap of three dispatches, so this rate is not comparable with the
    // per-listener rate of BM_TouchBegan.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchTap);

}  // namespace

BENCHMARK_MAIN();
