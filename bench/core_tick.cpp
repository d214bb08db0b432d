// One frame (Director::tick) of a scene of 1,000 nodes, each running an
// endless sequence of moves and scales, as the balloon screens do.
// Reports nanoseconds per node per frame.
#include <benchmark/benchmark.h>

#include "engine/actions/actions.h"
#include "engine/scene/director.h"

namespace {

using namespace engine;

void BM_CoreTick(benchmark::State& state) {
  const auto nodes = static_cast<int>(state.range(0));
  Director& d = Director::shared();
  d.reset();
  auto scene = Scene::create();
  d.runWithScene(scene);
  for (int i = 0; i < nodes; ++i) {
    auto n = Node::create();
    n->setPosition(static_cast<float>(i % 1024), -600.0f);
    scene->addChild(n);
    n->runAction(RepeatForever::create(Sequence::create({
        MoveTo::create(3.0f + static_cast<float>(i % 7) * 0.25f,
                       {static_cast<float>(i % 1024), 800.0f}),
        ScaleTo::create(0.5f, 1.2f),
        MoveBy::create(0.5f, {0.0f, -1400.0f}),
        ScaleTo::create(0.0f, 1.0f),
    })));
  }
  for (auto _ : state) {
    d.tick(1.0 / 60.0);
    benchmark::DoNotOptimize(scene.get());
  }
  // Seconds per node per frame; printed with an SI suffix ("42n" = 42 ns).
  state.counters["time_per_node_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  scene.reset();
  d.reset();
}

BENCHMARK(BM_CoreTick)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
