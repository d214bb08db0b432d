// 300 rotated sprites over three full-screen translucent backgrounds at
// 1024 x 768: the software renderer (headless host, screenshots) and, when a
// display exists, the window host's accelerated renderer. Reports frames per
// second and the share of a 16.7 ms frame that one frame takes.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/render/sdl_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace {

constexpr engine::Size kDesign{1024.0f, 768.0f};
constexpr double kFrameBudget = 1.0 / 60.0;

engine::TexturePtr solid(int w, int h, engine::Color4B c) {
  return engine::Texture::solid(w, h, c, "bench");
}

struct Scene {
  engine::NodePtr root = engine::Node::create();
  std::vector<engine::SpritePtr> sprites;
  Scene() {
    const engine::Color4B backs[3] = {
        {40, 120, 220, 160}, {220, 220, 255, 100}, {255, 200, 120, 80}};
    for (const auto& c : backs) {
      auto back = engine::Sprite::createWithTexture(solid(256, 192, c));
      back->setAnchorPoint(engine::Vec2(0, 0));
      back->setScale(4.0f);
      root->addChild(back);
    }
    auto balloon = solid(64, 80, {230, 60, 60, 230});
    for (int i = 0; i < 300; ++i) {
      auto s = engine::Sprite::createWithTexture(balloon);
      s->setPosition(static_cast<float>((i * 97) % 1024), static_cast<float>((i * 53) % 768));
      root->addChild(s);
      sprites.push_back(s);
    }
  }
  void step(int frame) {
    for (std::size_t i = 0; i < sprites.size(); ++i)
      sprites[i]->setRotation(static_cast<float>((frame * 3 + static_cast<int>(i) * 7) % 360));
  }
};

// fps = frames per second of wall time; frame_share = one frame's time
// divided by the 16.7 ms a 60 Hz frame allows (below 1 keeps 60 fps).
void report(benchmark::State& state) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudget,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SoftwareRenderer(benchmark::State& state) {
  auto renderer = engine::SdlRenderer::createSoftware(1024, 768, kDesign);
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  Scene scene;
  int frame = 0;
  for (auto _ : state) {
    scene.step(frame++);
    renderer->beginFrame({0, 0, 0, 255});
    scene.root->visit(*renderer, engine::AffineTransform::identity());
    renderer->endFrame();
  }
  report(state);
}
BENCHMARK(BM_SoftwareRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Registered in main only when there is a display to open a window on.
void BM_AcceleratedRenderer(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        1024, 768, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    state.SkipWithError(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  {
    // Without vsync, so the number is the drawing cost and not the display's rate.
    auto renderer = engine::SdlRenderer::createForWindow(window, kDesign, /*vsync=*/false);
    if (!renderer || renderer->isSoftware()) {
      state.SkipWithError("no accelerated renderer");
    } else {
      state.SetLabel(renderer->driverName());
      Scene scene;
      int frame = 0;
      for (auto _ : state) {
        scene.step(frame++);
        renderer->beginFrame({0, 0, 0, 255});
        scene.root->visit(*renderer, engine::AffineTransform::identity());
        renderer->endFrame();
      }
      report(state);
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (hasDisplay()) {
    benchmark::RegisterBenchmark("BM_AcceleratedRenderer", BM_AcceleratedRenderer)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  } else {
    std::printf(
        "Note: BM_AcceleratedRenderer is left out, as there is no display here to open a "
        "window on.\n"
        "      Run under xvfb-run (or on a desktop) to measure the window's renderer too.\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
