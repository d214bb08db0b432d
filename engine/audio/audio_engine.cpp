/*
 * Keeps the process-wide device and the effect-name chooser in function-local statics, which the
 * static calls of AudioEngine read and replace. prepareEffects checks the chosen file of each
 * name, then hands the names as listed to the device's readEffectsAhead.
 */
#include "engine/audio/audio_engine.h"

#include <unordered_set>

#include "engine/audio/recording_audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"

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

void AudioEngine::prepareEffects(const std::vector<std::string>& files) {
  static std::unordered_set<std::string> reported;
  for (const auto& name : files) {
    const std::string file = effectFileFor(name);
    if (Files::shared().fullPathFor(file).empty() && reported.insert(file).second)
      log("audio: missing sound \"%s\"", file.c_str());
  }
  readEffectsAhead(files);
}

std::string AudioEngine::effectFileFor(const std::string& file) {
  return chooser() ? chooser()(file) : file;
}

AudioEngine& AudioEngine::shared() {
  auto& device = current();
  // Also runs after setShared(nullptr), which leaves the slot empty: the next caller gets a fresh
  // recorder.
  if (!device) device = std::make_shared<RecordingAudio>();
  return *device;
}

std::shared_ptr<AudioEngine> AudioEngine::setShared(std::shared_ptr<AudioEngine> device) {
  // Moved out before the slot is overwritten, so the old device lives on in the returned pointer.
  std::shared_ptr<AudioEngine> previous = std::move(current());
  current() = std::move(device);
  return previous;
}

}  // namespace engine
