/*
 * Keeps the host's microphone factory in one function-local static, so installing, testing and
 * using it share the same slot.
 */
#include "engine/audio/microphone.h"

namespace engine {
namespace {

MicrophoneFactory& factory() {
  static MicrophoneFactory f;
  return f;
}

}  // namespace

void setMicrophoneFactory(MicrophoneFactory f) {
  factory() = std::move(f);
}

bool microphoneOffered() {
  return static_cast<bool>(factory());
}

std::unique_ptr<Microphone> makeMicrophone() {
  return factory() ? factory()() : nullptr;
}

}  // namespace engine
