// Calm mode against the normal game, one table: the music's volume on the
// recording audio device, and the tap burst's pieces, speed and blending in
// the node tree.
#include "game/overlays/calm_mode.h"

#include <gtest/gtest.h>

#include "../menus/menus_fixture.h"
#include "../play/free_play_fixture.h"
#include "game/core/settings.h"
#include "game/overlays/particle_setup.h"

namespace zeffolo {
namespace {

struct CalmCase {
  const char* name;
  bool stored;      // the settings row
  bool forThisRun;  // the desktop's reduce-motion wish
  bool calm;
};

class CalmMode : public menus_test::MenusTest, public ::testing::WithParamInterface<CalmCase> {
 protected:
  void TearDown() override {
    setCalmForThisRun(false);
    MenusTest::TearDown();
  }
  // The newest particle system under `node`.
  static engine::ParticleSystem* lastBurst(engine::Node& node) {
    engine::ParticleSystem* found = nullptr;
    for (const auto& child : node.children()) {
      if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) found = p;
    }
    return found;
  }
};

TEST_P(CalmMode, DiffersFromTheNormalGameWhereItShould) {
  const CalmCase& c = GetParam();
  settings::store(keys::CalmMode, c.stored);
  setCalmForThisRun(c.forThisRun);
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(calmMode(), c.calm);
  advanceToScreenTime(1.0);
  EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), c.calm ? 0.5f : 1.0f);

  std::shared_ptr<ParticleSetup> layer;
  for (const auto& child : main->children()) {
    if (auto p = std::dynamic_pointer_cast<ParticleSetup>(child)) layer = p;
  }
  ASSERT_NE(layer, nullptr);
  layer->ResetParticle(false, {300.0f, 300.0f}, 0.0f);
  advanceFrames(2);
  engine::ParticleSystem* burst = lastBurst(*layer);
  ASSERT_NE(burst, nullptr);
  const engine::ParticleConfig plain =
      engine::ParticleSystem::create(ParticleSetup::kSmallBurst)->config();
  const engine::ParticleConfig& shown = burst->config();
  if (c.calm) {
    EXPECT_EQ(shown.maxParticles, plain.maxParticles / 2);
    EXPECT_FLOAT_EQ(shown.speed, plain.speed * 0.5f);
    EXPECT_EQ(shown.blend, engine::BlendMode::Alpha);  // no added light
    EXPECT_LT(shown.startColor.a, plain.startColor.a);
  } else {
    EXPECT_EQ(shown.maxParticles, plain.maxParticles);
    EXPECT_FLOAT_EQ(shown.speed, plain.speed);
    EXPECT_EQ(shown.blend, plain.blend);
  }

  // The music button, off and on again, comes back at the same volume.
  advanceToScreenTime(5.0);
  const engine::Vec2 music = main->musicButton()->position();
  tap(music.x, music.y);
  advance(0.5);
  EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
  tap(music.x, music.y);
  advance(0.5);
  EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), c.calm ? 0.5f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rows, CalmMode,
                         ::testing::Values(CalmCase{"Off", false, false, false},
                                           CalmCase{"Stored", true, false, true},
                                           CalmCase{"ReduceMotionForThisRun", false, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Two voices in a row: calm cuts the first; the normal game lets both sound.
TEST_P(CalmMode, SpeaksOneVoiceAtATime) {
  const CalmCase& c = GetParam();
  settings::store(keys::CalmMode, c.stored);
  setCalmForThisRun(c.forThisRun);
  ASSERT_NE(openMainScreen(), nullptr);
  const unsigned first = playVoice("WELL DONE .mp3");
  advance(0.1);
  playVoice("GOOD 1 .mp3");
  advanceFrames(1);
  bool firstStillSounds = false;
  for (const auto& v : effectsSince(0)) {
    if (v.id == first) firstStillSounds = v.soundsAt(now());
  }
  EXPECT_EQ(firstStillSounds, !c.calm);
}

class CalmSun : public testing::FreePlay, public ::testing::WithParamInterface<bool> {};

TEST_P(CalmSun, IdlesAtHalfSpeedAnswersATapAtFullSpeedAndPopsSofter) {
  const bool calm = GetParam();
  auto view = enter(false);
  ASSERT_NE(view, nullptr);
  settings::store(keys::CalmMode, calm);
  advance(8.0);  // the first idle look has handed over to the next
  EXPECT_FLOAT_EQ(view->sun()->timeScale(), calm ? 0.5f : 1.0f);
  const engine::Vec2 sun = designPointOn(*view->sun());
  tap(sun.x, sun.y);
  EXPECT_FLOAT_EQ(view->sun()->timeScale(), 1.0f);

  // A balloon's pop burst: half the pieces when calm.
  auto pop = view->Ballon_Particle_Show();
  ASSERT_NE(pop, nullptr);
  const int plain =
      engine::ParticleSystem::create("Bubble_pop_particle.plist")->config().maxParticles;
  EXPECT_EQ(pop->config().maxParticles, calm ? plain / 2 : plain);
}

INSTANTIATE_TEST_SUITE_P(Rows, CalmSun, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Calm" : "Normal"); });

}  // namespace
}  // namespace zeffolo
