#include "game/overlays/particle_setup.h"

#include "engine/audio/audio_engine.h"
#include "engine/particles/particle_system.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/overlays/calm_mode.h"

namespace zeffolo {

std::shared_ptr<ParticleSetup> ParticleSetup::create() {
  return engine::makeNode<ParticleSetup>();
}

engine::ScenePtr ParticleSetup::scene() {
  return engine::sceneWith(create());
}

bool ParticleSetup::init() {
  if (!engine::Layer::init()) return false;
  setName("ParticleSetup");
  setTouchEnabled(true);
  // Read now, with the screen, rather than in the frame of the first burst.
  engine::ParticleSystem::prepare(kSmallBurst);
  engine::ParticleSystem::prepare(kFinalBurst);
  engine::audio().prepareEffects({kBurstSound});
  return true;
}

void ParticleSetup::ResetParticle(bool final, engine::Vec2 position, float delay) {
  finalBurst_ = final;
  burstPosition_ = position;
  scheduleOnce([this](float) { ResetTimer(); }, "ResetTimer", delay);
}

void ParticleSetup::ResetTimer() {
  const DesignFactors f = designFactors();
  // Each burst is a new system that removes itself when its last piece has
  // faded, so the layer keeps nothing.
  if (!finalBurst_) {
    engine::audio().playEffect(kBurstSound);
    auto burst = makeBurst(kSmallBurst);
    burst->setScale(f.fx, f.fy);
    burst->setPosition(burstPosition_);
    addChild(burst, 10000);
    burst->resetSystem();
    return;
  }
  engine::audio().stopAllEffects();
  engine::audio().playEffect(kBurstSound);
  auto burst = makeBurst(kFinalBurst);
  burst->setScale(f.fx, f.fy);
  burst->setPosition(512.0f, 384.0f);
  addChild(burst, 100000);
}

}  // namespace zeffolo
