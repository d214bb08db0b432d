#include "game/overlays/calm_mode.h"

#include <algorithm>

#include "engine/audio/audio_engine.h"
#include "game/core/settings.h"

namespace zeffolo {
namespace {

bool gCalmForThisRun = false;
unsigned gLastVoice = 0;

}  // namespace

bool calmMode() {
  return gCalmForThisRun || settings::read(keys::CalmMode);
}

void setCalmForThisRun(bool calm) {
  gCalmForThisRun = calm;
}

float musicOnVolume() {
  return calmMode() ? 0.5f : 1.0f;
}

unsigned playVoice(const std::string& file) {
  auto& audio = engine::audio();
  if (calmMode() && gLastVoice != 0) audio.stopEffect(gLastVoice);
  gLastVoice = audio.playEffect(file);
  return gLastVoice;
}

engine::ParticleSystemPtr makeBurst(const std::string& file) {
  auto burst = engine::ParticleSystem::create(file);
  if (!calmMode() || !burst) return burst;
  auto calm = engine::ParticleSystem::createWithConfig(calmBurst(burst->config()), file);
  return calm ? calm : burst;
}

engine::ParticleConfig calmBurst(engine::ParticleConfig config) {
  config.maxParticles = std::max(1, config.maxParticles / 2);
  // Slower: half the speed and spin, and the pieces live a little longer so
  // they still drift out.
  config.speed *= 0.5f;
  config.speedVar *= 0.5f;
  config.rotatePerSecond *= 0.5f;
  config.rotatePerSecondVar *= 0.5f;
  config.life *= 1.5f;
  // No flash: pieces blend instead of adding light, at two thirds strength.
  config.blend = engine::BlendMode::Alpha;
  config.startColor.a *= 0.66f;
  config.endColor.a *= 0.66f;
  return config;
}

}  // namespace zeffolo
