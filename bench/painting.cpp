// Painting on the cream canvas (264 x 321, the cream picture as the target, the 64 x 64 opaque
// round brush of the game's content): one 200-point stroke, as one touch move can bring, drawn in
// one frame. Each iteration starts from a clear canvas, paints the stroke, draws the frame and
// reads one pixel back, so the rasteriser's work is inside the timing. The rasteriser works on
// threads of its own, so the stroke benchmarks count wall time.
//   BM_PaintStroke200     the plain painting node
//   BM_PatternStroke200   the pattern node (stamps restricted to one colour of a mask picture)
//   BM_FrameWithoutStroke the same frame with a clear canvas and no stroke, for reference
//   BM_CoverageCheck/0    one painted-coverage check of the cream canvas, nothing painted since the last
//   BM_CoverageCheck/1    the same after one stamp (the canvas is read back)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Node.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "component/makeComponent/basicComponent/ComponentScribblePercent.h"
#include "framework/ScribbleNode.h"
#include "testing/Pixels.h"

namespace {

using namespace eng;

constexpr int kW = 640, kH = 960;
const char* const kBrush = "res/solid_brush.png";
const char* const kTarget = "res/dovrin_cupcake/8/cream_topping/1.png";

bool setUpContent() {
    if (!HeadlessGL::ensure(kW, kH)) return false;
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    FileUtils::getInstance()->setResourceRoot(env && *env ? env : DOVRIN_CONTENT_DIR);
    return FileUtils::getInstance()->isFileExist(kBrush) && FileUtils::getInstance()->isFileExist(kTarget);
}

void paintStroke(benchmark::State& state, ScribbleNode* node, Node* root, bool stroke = true) {
    Renderer* r = HeadlessGL::renderer();
    HeadlessGL::context()->makeCurrent();
    uint8_t px[4];
    const Point centre(kW / 2.f, kH / 2.f);
    for (auto _ : state) {
        node->resetCanvas();
        // A diagonal stroke of 200 points across the canvas.
        if (stroke) node->paint(centre + Point(-60.f, -80.f), centre + Point(60.f, 80.f));
        r->renderFrame(root, 0.f);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        benchmark::DoNotOptimize(px[0]);
    }
    state.counters["stamps_per_stroke"] = static_cast<double>(node->stampCount()) / state.iterations();
}

enum class Kind { Plain, Pattern, NoStroke };

void run(benchmark::State& state, Kind kind) {
    if (!setUpContent()) {
        state.SkipWithError("no GL context or no generated content");
        return;
    }
    RefPtr<Node> root(Node::create());
    ScribbleNode* node = nullptr;
    if (kind == Kind::Pattern) {
        ScribblePatternNode* p = ScribblePatternNode::create(264, 321);
        // The cream picture as its own mask, every colour of it matching.
        p->setPattern(kTarget);
        p->setTolerance(1.f);
        p->setPatternColor(1.f, 1.f, 1.f);
        node = p;
    } else {
        node = ScribbleNode::create(264, 321);
    }
    node->setPosition(Point(kW / 2.f, kH / 2.f));
    root->addChild(node);
    node->useTarget(kTarget);
    node->useBrush(kBrush, ScribbleNode::kBrushTarget, 1.f);
    paintStroke(state, node, root.get(), kind != Kind::NoStroke);
}

void BM_PaintStroke200(benchmark::State& state) { run(state, Kind::Plain); }
void BM_PatternStroke200(benchmark::State& state) { run(state, Kind::Pattern); }
void BM_FrameWithoutStroke(benchmark::State& state) { run(state, Kind::NoStroke); }

// Lets the benchmark run the check itself.
struct CoverageProbe : ComponentScribblePercent {
    using ComponentScribblePercent::check;
};

void BM_CoverageCheck(benchmark::State& state) {
    if (!setUpContent()) {
        state.SkipWithError("no GL context or no generated content");
        return;
    }
    const bool painted = state.range(0) != 0;
    RefPtr<ScribbleNode> node(ScribbleNode::create(264, 321));
    node->setPosition(Point(kW / 2.f, kH / 2.f));
    node->useTarget(kTarget);
    node->useBrush(kBrush, ScribbleNode::kBrushTarget, 1.f);
    RefPtr<CoverageProbe> probe(new CoverageProbe());
    probe->autorelease();
    probe->init();
    node->addComponent(probe.get());
    probe->setScribbleTargetPath(kTarget);
    probe->setIsScribbleBrushTypeEraser(false);
    probe->start();
    HeadlessGL::context()->makeCurrent();
    const Point centre(kW / 2.f, kH / 2.f);
    for (auto _ : state) {
        if (painted) {
            state.PauseTiming();
            node->paint(centre);
            glFinish();
            state.ResumeTiming();
        }
        probe->check(0.2f);
    }
    state.counters["share"] = probe->getPercentComplete();
    probe->stop();
}

}  // namespace

BENCHMARK(BM_PaintStroke200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PatternStroke200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWithoutStroke)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoverageCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
