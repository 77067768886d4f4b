// ActionManager::update with 10,000 running actions on 2,500 nodes under a running scene.
#include <benchmark/benchmark.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "testing/TestHost.h"

using namespace eng;

static void BM_ActionManagerUpdate(benchmark::State& state) {
    TestHost host;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    const int nodes = 2500;
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        // Columns are one point apart, 640 to a row, with rows ten points apart: node 1300 lands
        // at (20, 20), as 1300 % 640 is 20 and 1300 / 640 is 2.
        n->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640 * 10));
        scene->addChild(n);
        // Four actions per node; the forevers keep all of them running for the whole benchmark.
        n->runAction(Forever::create(Sequence::create(MoveBy::create(0.5f, Point(10.f, 0.f)),
                                                      MoveBy::create(0.5f, Point(-10.f, 0.f)))));
        n->runAction(Forever::create(RotateBy::create(1.f, 90.f)));
        n->runAction(Forever::create(Sequence::create(FadeTo::create(0.3f, 100), FadeTo::create(0.3f, 255))));
        // The four loops last 1 s, 1 s, 0.6 s and 0.6 s, so they do not all wrap on the same
        // update. This one mixes in a wait and a callback with an empty body, and ends at scale 1
        // so that repeated rounds do not grow the node.
        n->runAction(Forever::create(Sequence::create(Delay::create(0.2f), ScaleTo::create(0.2f, 1.1f),
                                                      Call::create([] {}), ScaleTo::create(0.2f, 1.f))));
    }
    ActionManager* manager = Director::getInstance()->getActionManager();
    // Kept outside the timing, so that work an action does only on its first step does not weigh
    // on the loop.
    manager->update(1.f / 60.f);  // first steps
    for (auto _ : state) manager->update(1.f / 60.f);
    // Since no action ends, this is 4 x 2,500 = 10,000; one item is one action advanced by one
    // update.
    state.counters["actions"] = static_cast<double>(manager->getNumberOfRunningActions());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(manager->getNumberOfRunningActions()));
}
BENCHMARK(BM_ActionManagerUpdate)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
