// One frame of skeletal animation for a busy play scene: 20 skeletons of 10
// bones, each playing a looping animation, advanced by 1/60 s, applied and
// given fresh world transforms. The time per iteration is the cost of one
// frame, reported in microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"

namespace {

// A chain of ten bones, one region per bone, every bone keyed in rotation,
// translation and scale with a mix of linear, Bézier and stepped stretches.
std::string tenBoneSkeleton() {
  std::string bones, slots, skin, timelines;
  for (int i = 0; i < 10; ++i) {
    std::string n = "b" + std::to_string(i);
    std::string parent = i == 0 ? "" : R"(,"parent":"b)" + std::to_string(i - 1) + "\"";
    bones += std::string(i ? "," : "") + R"({"name":")" + n + "\"" + parent +
             R"(,"length":30,"x":30,"rotation":5})";
    slots += std::string(i ? "," : "") + R"({"name":")" + n + R"(","bone":")" + n +
             R"(","attachment":"r"})";
    skin += std::string(i ? "," : "") + "\"" + n + R"(":{"r":{"x":15,"width":30,"height":10}})";
    timelines +=
        std::string(i ? "," : "") + "\"" + n +
        R"(":{)"
        R"("rotate":[{"time":0,"angle":0,"curve":[0.25,0,0.75,1]},{"time":0.5,"angle":20},{"time":1,"angle":0}],)"
        R"("translate":[{"time":0,"x":0,"y":0},{"time":0.5,"x":2,"y":3,"curve":"stepped"},{"time":1,"x":0,"y":0}],)"
        R"("scale":[{"time":0,"x":1,"y":1},{"time":0.5,"x":1.1,"y":0.9},{"time":1,"x":1,"y":1}]})";
  }
  return R"({"bones":[)" + bones + R"(],"slots":[)" + slots + R"(],"skins":{"default":{)" + skin +
         R"(}},"animations":{"idle1":{"bones":{)" + timelines + "}}}}";
}

void SkeletonUpdate20x10(benchmark::State& bench) {
  auto data = std::shared_ptr<const engine::SkeletonData>(
      engine::SkeletonJson::parse(tenBoneSkeleton(), "bench.json", nullptr).value);
  if (!data) {
    bench.SkipWithError("the bench skeleton does not read");
    return;
  }
  std::vector<engine::Skeleton> skeletons;
  std::vector<engine::AnimationState> states;
  for (int i = 0; i < 20; ++i) {
    skeletons.emplace_back(data);
    states.emplace_back(data);
    states.back().setAnimation(1, "idle1", true);
    states.back().setTimeScale(0.75f + 0.0125f * static_cast<float>(i));
  }
  for (auto _ : bench) {
    for (size_t i = 0; i < skeletons.size(); ++i) {
      states[i].update(1.0f / 60.0f);
      states[i].apply(skeletons[i]);
      skeletons[i].updateWorldTransform();
    }
    benchmark::DoNotOptimize(skeletons.back().bones().back().worldX);
  }
}

}  // namespace

BENCHMARK(SkeletonUpdate20x10)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
