// The shipped bursts as a child sees them: each particle file read from
// assets/ and emitted on the fixed frame clock at a spot mid-screen. A pop
// must throw a good handful of pieces well clear of the balloon and be gone
// well inside a second; the tap stars must be coloured and drawn normally,
// not added as white light that vanishes on a pale sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "support/game_harness.h"
#include "support/harness.h"

namespace {

using engine::ParticleSystem;
using engine::Vec2;

struct Burst {
  const char* file;
  std::size_t fewest, most;           // pieces in the air at the busiest frame
  float nearestReach, farthestReach;  // design points, the farthest piece at any time
  double goneBy;                      // seconds: every piece has faded by then
};

void PrintTo(const Burst& b, std::ostream* os) {
  *os << b.file;
}

// What each frame of a burst shows, summed over its life.
struct Flight {
  std::size_t busiest = 0;
  float reach = 0.0f;
  double lastPiece = 0.0;
  float earlySize = 0.0f, lateSize = 0.0f;    // mean side at 0.1 s and at 0.35 s
  float earlyAlpha = 0.0f, lateAlpha = 0.0f;  // mean opacity then
  float earlyHeight = 0.0f, lateHeight = 0.0f;
};

class ParticleBursts : public testing_support::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    testing_support::useShippedAssets();
    ParticleSystem::purgeCache();
  }

  static float meanOf(ParticleSystem& s, float (*what)(ParticleSystem&, std::size_t)) {
    if (s.particleCount() == 0) return 0.0f;
    float sum = 0.0f;
    for (std::size_t i = 0; i < s.particleCount(); ++i) sum += what(s, i);
    return sum / static_cast<float>(s.particleCount());
  }

  Flight fly(const std::string& file) {
    auto scene = engine::Scene::create();
    auto system = ParticleSystem::create(file);
    const Vec2 spot(512.0f, 384.0f);
    system->setPosition(spot);
    scene->addChild(system, 50);
    run(scene);
    Flight f;
    const double start = now();
    for (int frame = 0; frame < 120; ++frame) {
      advanceFrames(1);
      const double t = now() - start;
      ParticleSystem& s = *system;
      f.busiest = std::max(f.busiest, s.particleCount());
      if (s.particleCount() > 0) f.lastPiece = t;
      for (std::size_t i = 0; i < s.particleCount(); ++i) {
        const Vec2 d = s.particlePositionInParent(i) - spot;
        f.reach = std::max(f.reach, std::hypot(d.x, d.y));
      }
      auto size = [](ParticleSystem& p, std::size_t i) { return p.particleSize(i); };
      auto alpha = [](ParticleSystem& p, std::size_t i) { return p.particleColor(i).a; };
      auto height = [](ParticleSystem& p, std::size_t i) {
        return p.particlePositionInParent(i).y;
      };
      if (std::abs(t - 0.1) < 0.5 / 60.0) {
        f.earlySize = meanOf(s, size);
        f.earlyAlpha = meanOf(s, alpha);
        f.earlyHeight = meanOf(s, height);
      }
      if (std::abs(t - 0.35) < 0.5 / 60.0) {
        f.lateSize = meanOf(s, size);
        f.lateAlpha = meanOf(s, alpha);
        f.lateHeight = meanOf(s, height);
      }
    }
    return f;
  }
};

class PopBursts : public ParticleBursts, public ::testing::WithParamInterface<Burst> {};

TEST_P(PopBursts, ThrowManyPiecesOutThatShrinkFallAndFadeWithinASecond) {
  const Burst b = GetParam();
  const Flight f = fly(b.file);
  EXPECT_GE(f.busiest, b.fewest) << b.file;
  EXPECT_LE(f.busiest, b.most) << b.file;
  EXPECT_GE(f.reach, b.nearestReach) << b.file;
  EXPECT_LE(f.reach, b.farthestReach) << b.file;
  EXPECT_LT(f.lastPiece, b.goneBy) << b.file;
  EXPECT_LT(f.lateSize, f.earlySize * 0.8f) << b.file;
  EXPECT_LT(f.lateAlpha, f.earlyAlpha * 0.8f) << b.file;
  EXPECT_LT(f.lateHeight, f.earlyHeight) << b.file;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, PopBursts,
    ::testing::Values(Burst{"Bubble_pop_particle.plist", 20, 30, 120.0f, 250.0f, 0.75},
                      Burst{"Bubble_pop_particle_object.plist", 12, 20, 120.0f, 250.0f, 0.8},
                      Burst{"ToolCompleteParticle.plist", 12, 30, 100.0f, 250.0f, 1.0}),
    [](const ::testing::TestParamInfo<Burst>& param) {
      std::string name = param.param.file;
      name = name.substr(0, name.find('.'));
      name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
      return name;
    });

TEST_F(ParticleBursts, TapStarsAreColouredAndDrawnOverTheSkyNotAddedToIt) {
  auto stars = ParticleSystem::create("ToolCompleteParticle.plist");
  EXPECT_EQ(stars->blendMode(), engine::BlendMode::Alpha);
  auto scene = engine::Scene::create();
  scene->addChild(stars);
  run(scene);
  advanceFrames(4);
  ASSERT_GT(stars->particleCount(), 10u);
  // Not white: nearly every star is clearly tinted, and not all one colour.
  std::size_t nearWhite = 0;
  float reddest = 0.0f, bluest = 0.0f;
  for (std::size_t i = 0; i < stars->particleCount(); ++i) {
    const engine::Color4F c = stars->particleColor(i);
    if (std::min({c.r, c.g, c.b}) > 0.85f) ++nearWhite;
    reddest = std::max(reddest, c.r - c.b);
    bluest = std::max(bluest, c.b - c.r);
  }
  EXPECT_LE(nearWhite * 10, stars->particleCount());
  EXPECT_GT(reddest, 0.2f);
  EXPECT_GT(bluest, 0.2f);
}

}  // namespace
