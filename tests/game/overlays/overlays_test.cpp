// The hint hand and the celebration layer, as the play scenes and menus use
// them.
#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "game/overlays/hint_animation.h"
#include "game/overlays/particle_setup.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

class Overlays : public testing_support::GameHarness {
 protected:
  // A running scene with one layer of type T.
  template <typename T>
  std::shared_ptr<T> runLayer() {
    auto scene = engine::Scene::create();
    auto layer = T::create();
    scene->addChild(layer);
    run(scene);
    return layer;
  }

  std::vector<engine::ParticleSystem*> bursts(engine::Node& layer) {
    std::vector<engine::ParticleSystem*> out;
    for (const auto& c : layer.children()) {
      if (auto* p = dynamic_cast<engine::ParticleSystem*>(c.get())) out.push_back(p);
    }
    return out;
  }
};

TEST_F(Overlays, BlinkTwiceRunsOnlyTheSecondCycleAtTheSecondPoint) {
  auto hint = runLayer<HintAnimation>();
  hint->BlinkHint({100, 100});
  advance(0.2);
  hint->BlinkHint({650, 343});
  EXPECT_EQ(hint->hand()->position(), engine::Vec2(650, 343));
  // One cycle: fade in 0.5 s, hold 0.5 s, fade out 0.3 s, wait 0.2 s. The
  // first cycle, 0.2 s ahead, would be fading out during this one's hold.
  advance(0.5);
  EXPECT_GT(hint->hand()->opacity(), 240);
  advance(0.4);
  EXPECT_EQ(hint->hand()->opacity(), 255);
  advance(0.35);
  EXPECT_LT(hint->hand()->opacity(), 60);  // near the end of the fade-out
  advance(0.2);
  EXPECT_EQ(hint->hand()->opacity(), 0);  // the pause before the next blink
  EXPECT_EQ(hint->hand()->position(), engine::Vec2(650, 343));
}

TEST_F(Overlays, HideTakesTheHandAwayAndABlinkBringsItBack) {
  auto hint = runLayer<HintAnimation>();
  EXPECT_EQ(hint->hand()->opacity(), 0);
  hint->BlinkHint({650, 343});
  advance(1.0);
  hint->HideHint();
  EXPECT_EQ(hint->hand()->opacity(), 0);
  EXPECT_GT(hint->hand()->position().y, 10000.0f);
  // No blink goes on out of sight to come back by itself.
  EXPECT_TRUE(rangeOver(2.0, [&] { return static_cast<float>(hint->hand()->opacity()); }).still());
  hint->BlinkHint({300, 300});
  advance(0.6);
  EXPECT_GT(hint->hand()->opacity(), 200);
}

TEST_F(Overlays, SmallBurstStartsNextFrameAtTheSpotWithItsSound) {
  auto layer = runLayer<ParticleSetup>();
  layer->ResetParticle(false, {515, 132}, 0.0f);
  EXPECT_TRUE(bursts(*layer).empty());
  advanceFrames(2);
  auto b = bursts(*layer);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->position(), engine::Vec2(515, 132));
  EXPECT_EQ(b[0]->localZOrder(), 10000);
  EXPECT_EQ(effectFiles(), std::vector<std::string>{"particle.mp3"});
}

TEST_F(Overlays, TwoRequestsInOneFrameGiveOneBurstAtTheSecondSpot) {
  auto layer = runLayer<ParticleSetup>();
  layer->ResetParticle(false, {100, 100}, 0.5f);
  advance(0.3);
  layer->ResetParticle(false, {700, 500}, 2.0f);  // does not move the pending time
  advance(0.25);
  auto b = bursts(*layer);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->position(), engine::Vec2(700, 500));
  advance(2.0);
  EXPECT_EQ(effectFiles().size(), 1u);
}

TEST_F(Overlays, FinalBurstSilencesEveryEffectAndIgnoresItsPosition) {
  auto layer = runLayer<ParticleSetup>();
  // Still sounding when the burst comes (a loop never ends by itself).
  const unsigned vocal = engine::audio().playEffect("numberSnd3.mp3", true);
  ASSERT_NE(vocal, 0u);
  layer->ResetParticle(true, {10, 10}, 2.0f);
  advance(2.05);
  EXPECT_EQ(audio().effect(vocal)->stoppedAt, audio().effects().back().startedAt);
  EXPECT_EQ(audibleEffectFiles(), std::vector<std::string>{"particle.mp3"});
  auto b = bursts(*layer);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->position(), engine::Vec2(512, 384));
  EXPECT_EQ(b[0]->localZOrder(), 100000);
}

TEST_F(Overlays, FinishedBurstsLeaveTheLayer) {
  auto layer = runLayer<ParticleSetup>();
  for (int i = 0; i < 20; ++i) {
    layer->ResetParticle(false, {512, 384}, 0.0f);
    advance(0.5);
  }
  advance(10.0);
  EXPECT_TRUE(bursts(*layer).empty());
}

}  // namespace
}  // namespace zeffolo
