#include "engine/audio/audio_engine.h"

#include "engine/audio/recording_audio.h"

namespace engine {
namespace {

std::shared_ptr<AudioEngine>& current() {
  static std::shared_ptr<AudioEngine> device;
  return device;
}

AudioEngine::EffectFileChooser& chooser() {
  static AudioEngine::EffectFileChooser c;
  return c;
}

}  // namespace

void AudioEngine::setEffectFileChooser(EffectFileChooser c) {
  chooser() = std::move(c);
}

std::string AudioEngine::effectFileFor(const std::string& file) {
  return chooser() ? chooser()(file) : file;
}

AudioEngine& AudioEngine::shared() {
  auto& device = current();
  if (!device) device = std::make_shared<RecordingAudio>();
  return *device;
}

std::shared_ptr<AudioEngine> AudioEngine::setShared(std::shared_ptr<AudioEngine> device) {
  std::shared_ptr<AudioEngine> previous = std::move(current());
  current() = std::move(device);
  return previous;
}

}  // namespace engine
