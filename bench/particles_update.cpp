// Ten particle systems of 200 live particles each (a screen full of pops and
// snow), one 1/60 s frame: update alone, and update plus drawing into a
// recording stand-in or SDL's software renderer. Times are per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/texture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSystems = 10;

// Rasterises nothing, so a benchmark that draws into it pays for the particle systems' side of
// drawing and not for filling pixels.
class CountingRenderer : public engine::Renderer {
 public:
  void drawTriangles(const engine::Texture*, const engine::Vertex* vertices, int vertexCount,
                     const int*, int indexCount, engine::BlendMode) override {
    calls += 1;
    // Mixes the index count with a coordinate, so the sum depends on what was handed over. The
    // count is checked first because an empty batch has no vertices[0] to read.
    work += indexCount + (vertexCount > 0 ? static_cast<long>(vertices[0].position.x) : 0);
  }
  void pushClip(const engine::Rect&) override {}
  void popClip() override {}
  long calls = 0;
  long work = 0;
};

std::vector<engine::ParticleSystemPtr> makeSystems() {
  // Reseeding on each call starts every benchmark from the same random sequence, whichever ones
  // ran before it.
  engine::Random::shared().seed(7);
  auto piece = std::make_shared<engine::Texture>(
      16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 255), "bench piece");
  // The key must equal the textureFileName set in the config below, and the picture is registered
  // before any system is created from that config.
  engine::TextureCache::shared().add("bench piece", piece);
  engine::ParticleConfig c;
  c.maxParticles = 200;
  c.duration = engine::ParticleConfig::kEndless;
  c.life = 1.0f;  // 200 a second: the system stays full
  c.angle = 90.0f;
  c.angleVar = 60.0f;
  c.speed = 150.0f;
  c.speedVar = 50.0f;
  c.gravity = engine::Vec2(0.0f, -300.0f);
  c.radialAccel = 10.0f;
  c.tangentialAccel = 20.0f;
  c.startSize = 14.0f;
  c.startSizeVar = 4.0f;
  c.endSize = 4.0f;
  c.startSpinVar = 180.0f;
  c.endSpin = 360.0f;
  c.endColor = engine::Color4F{1, 1, 1, 0};
  c.textureFileName = "bench piece";
  std::vector<engine::ParticleSystemPtr> systems;
  for (int i = 0; i < kSystems; ++i) {
    auto s = engine::ParticleSystem::createWithConfig(c, "bench");
    // Spreads the systems from x = 100 to x = 100 + 80 * 9 = 820, within the 1024 wide target of
    // the software case.
    s->setPosition(100.0f + 80.0f * static_cast<float>(i), 300.0f);
    // Two seconds of warm-up fill every system.
    for (int f = 0; f < 120; ++f) s->update(kFrame);
    systems.push_back(s);
  }
  return systems;
}

// Reported beside the times to show the load they were measured under: ten full systems would give
// 10 * 200 = 2000.
std::size_t liveParticles(const std::vector<engine::ParticleSystemPtr>& systems) {
  std::size_t n = 0;
  for (const auto& s : systems) n += s->particleCount();
  return n;
}

// The systems are built and warmed up before the loop, so only the updates are timed.
void BM_ParticlesUpdate(benchmark::State& state) {
  auto systems = makeSystems();
  for (auto _ : state) {
    for (auto& s : systems) s->update(kFrame);
  }
  state.counters["particles"] = static_cast<double>(liveParticles(systems));
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndDrawCounting(benchmark::State& state) {
  auto systems = makeSystems();
  CountingRenderer renderer;
  for (auto _ : state) {
    for (auto& s : systems) s->update(kFrame);
    // The systems have no parent node here, so each one's own transform serves as its whole
    // transform.
    for (auto& s : systems) s->draw(renderer, s->nodeToParentTransform());
  }
  benchmark::DoNotOptimize(renderer.work);
  state.counters["particles"] = static_cast<double>(liveParticles(systems));
  // The calls add up over the whole run, so they are divided by the iterations to give a per-frame
  // figure.
  state.counters["draw calls/frame"] =
      static_cast<double>(renderer.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticlesUpdateAndDrawCounting)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndDrawSoftware(benchmark::State& state) {
  auto systems = makeSystems();
  auto renderer = engine::SdlRenderer::createSoftware(1024, 768, engine::Size(1024, 768));
  // The skip has to be followed by a return, before the timed loop and before the null renderer is
  // used.
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
    for (auto& s : systems) s->update(kFrame);
    for (auto& s : systems) s->draw(*renderer, s->nodeToParentTransform());
  }
  state.counters["particles"] = static_cast<double>(liveParticles(systems));
}
BENCHMARK(BM_ParticlesUpdateAndDrawSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
