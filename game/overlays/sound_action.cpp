/*
 * Ties an audio effect to an interval action: start keeps the id the audio engine returns, stop
 * hands that id back, and copies are rebuilt from file name and duration.
 */
#include "game/overlays/sound_action.h"

#include "engine/audio/audio_engine.h"

namespace zeffolo {

std::shared_ptr<SoundAction> SoundAction::create(const std::string& fileName, float duration) {
  auto action = std::make_shared<SoundAction>();
  if (!action->initWithFile(fileName, duration)) return nullptr;
  return action;
}

bool SoundAction::initWithFile(const std::string& fileName, float duration) {
  if (!initWithDuration(duration)) return false;
  fileName_ = fileName;
  return true;
}

void SoundAction::start(engine::Node* target) {
  engine::IntervalAction::start(target);
  soundId_ = engine::audio().playEffect(getFileName(), false);
}

void SoundAction::stop() {
  engine::IntervalAction::stop();
  if (soundId_ != 0) engine::audio().stopEffect(soundId_);
}

// The copy holds no effect id, so stopping it cannot cut off this action's sound.
engine::ActionPtr SoundAction::clone() const {
  return create(fileName_, duration());
}

engine::ActionPtr SoundAction::reverse() const {
  return create(fileName_, duration());
}

}  // namespace zeffolo
