// Each screen's first build, and its busiest frame of play, on the game as
// it boots (shipped assets, the recording audio device, a fresh store).
//
// Goals (a frame lasts 16.7 ms at 60 fps):
//   first build of a screen              <= 40 ms, both ways:
//     BM_FirstBuild           cold, nothing decoded: the build reads its
//                             pictures itself (several at once)
//     BM_FirstBuildPreloaded  as the game does it: the worker decoded the
//                             screen's pictures during the splash or fade
//   busiest frame of play (update only)  <= 0.33 ms (2 % of a frame)
// Read the median of each case against its goal.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_audio.h"
#include "engine/base/files.h"
#include "engine/base/memory.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/native_init.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/core/screen_pictures.h"
#include "game/core/skeleton_cache.h"

namespace {

namespace fs = std::filesystem;
using zeffolo::Screen;

// The game launched and its splash over, every cache empty again.
void bootGame() {
  static const fs::path data =
      fs::temp_directory_path() / ("zeffolo-bench-" + std::to_string(::getpid()));
  static bool once = [] {
    const fs::path root = fs::path(ZEFFOLO_SOURCE_DIR) / "assets" / "game";
    std::vector<std::string> folders;
    for (const char* kind : {"images", "skeletons", "particles", "sounds", "fonts", "data"})
      folders.push_back((root / kind).string());
    engine::Files::shared().setSearchPaths(std::move(folders));
    fs::create_directories(data);
    engine::Files::shared().setWritablePath(data.string());
    // As the hosts do: flushes go to the store's writer, never to the disk
    // inside a frame.
    engine::SettingsStore::shared().useFolder(data.string());
    engine::SettingsStore::shared().startWriter(/*reportEachFrame=*/false);
    return true;
  }();
  (void)once;
  engine::Director::shared().reset();
  zeffolo::forgetApplicationForTests();
  zeffolo::SkeletonDataCache::shared().resetForTests();
  zeffolo::resetGlobals();
  engine::TextureCache::shared().removeAll();
  engine::SettingsStore::shared().useFolder(data.string());
  engine::AudioEngine::setShared(std::make_shared<engine::RecordingAudio>(
      [] { return engine::Director::shared().totalTime(); }));
  zeffolo::onSurfaceCreated(2048, 1536);
  for (int i = 0; i < 120; ++i) engine::Director::shared().tick(1.0 / 60.0);
}

// Each case's line names its screen and the goal it is read against.
void label(benchmark::State& state, const char* goal) {
  static const char* const names[] = {"splash",  "main",     "level",   "free play",
                                      "numbers", "alphabet", "settings"};
  const auto i = static_cast<std::size_t>(state.range(0));
  state.SetLabel(std::string(i < std::size(names) ? names[i] : "?") + ", goal " + goal);
}

// A fresh game with nothing read yet: no pictures, no skeletons.
void startCold() {
  bootGame();
  engine::TextureCache::shared().removeAll();
  zeffolo::SkeletonDataCache::shared().resetForTests();
}

// Building a screen the first time in the process: pictures, skeletons and
// sounds read from the files, none decoded ahead.
void BM_FirstBuild(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    startCold();
    state.ResumeTiming();
    auto scene = zeffolo::makeScreen(screen);
    benchmark::DoNotOptimize(scene.get());
  }
  label(state, "<= 40 ms");
}

// The same build as the game makes it: the screen's pictures decoded on the
// worker beforehand (during the splash or the fade before it), so only the
// skeletons, sounds and nodes are left for the build itself.
void BM_FirstBuildPreloaded(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    startCold();
    zeffolo::preloadPicturesOf({screen});
    while (engine::TextureCache::shared().preloadsPending() != 0) {
      engine::Director::shared().tick(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.ResumeTiming();
    auto scene = zeffolo::makeScreen(screen);
    benchmark::DoNotOptimize(scene.get());
  }
  label(state, "<= 40 ms");
}

// The longest update among the first 20 s of a screen (its first bird, its
// first burst included), with the screen built beforehand. A frame whose tap
// leads to another screen builds that screen and is not counted.
void BM_BusiestFrame(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  for (auto _ : state) {
    bootGame();
    engine::Director::shared().replaceScene(zeffolo::makeScreen(screen));
    engine::Director::shared().tick(1.0 / 60.0);
    double longest = 0.0;
    for (int f = 0; f < 20 * 60; ++f) {
      // A tap every half second, all over the screen, so that the screen
      // pops, bursts and sends birds.
      if (f % 30 == 0) {
        const float x = static_cast<float>((f * 37) % 1024);
        const float y = static_cast<float>((f * 23) % 768);
        engine::Director::shared().queueTouchDesign(engine::TouchPhase::Began, 1, {x, y});
        engine::Director::shared().queueTouchDesign(engine::TouchPhase::Ended, 1, {x, y});
      }
      const bool fading = engine::Director::shared().isInTransition();
      const auto t0 = std::chrono::steady_clock::now();
      engine::Director::shared().tick(1.0 / 60.0);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      // A tap that left for another screen built it in this frame: that is
      // a first build, with a goal of its own, not a frame of play.
      const bool built = !fading && engine::Director::shared().isInTransition();
      if (!built && ms > longest) longest = ms;
    }
    state.SetIterationTime(longest / 1000.0);
  }
  label(state, "<= 0.33 ms");
}

constexpr auto kMain = static_cast<long>(Screen::Main);
constexpr auto kLevel = static_cast<long>(Screen::Level);
constexpr auto kFreePlay = static_cast<long>(Screen::FreePlay);
constexpr auto kNumbers = static_cast<long>(Screen::Numbers);
constexpr auto kAlphabet = static_cast<long>(Screen::Alphabet);
constexpr auto kSettings = static_cast<long>(Screen::Settings);

BENCHMARK(BM_FirstBuild)
    ->Arg(kMain)
    ->Arg(kLevel)
    ->Arg(kFreePlay)
    ->Arg(kNumbers)
    ->Arg(kAlphabet)
    ->Arg(kSettings)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBuildPreloaded)
    ->Arg(kMain)
    ->Arg(kLevel)
    ->Arg(kFreePlay)
    ->Arg(kNumbers)
    ->Arg(kAlphabet)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusiestFrame)
    ->Arg(kMain)
    ->Arg(kLevel)
    ->Arg(kFreePlay)
    ->Arg(kNumbers)
    ->Arg(kAlphabet)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The allocator set as the game's own main sets it: without it a big
// picture's free unmaps its block, a millisecond in the frame that frees it.
int main(int argc, char** argv) {
  engine::tuneAllocatorForLongRuns();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
