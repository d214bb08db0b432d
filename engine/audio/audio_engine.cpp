#include "engine/audio/audio_engine.h"

#include "engine/audio/recording_audio.h"

namespace engine {
namespace {

std::shared_ptr<AudioEngine>& current() {
  static std::shared_ptr<AudioEngine> device;
  return device;
}

}  // namespace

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
