/*
 * Turns audio actions into emitEvent calls with small JSON details, and brings volumes into range.
 */
#include "engine/audio/detail/audio_events.h"

#include <algorithm>
#include <cmath>

#include "engine/base/events.h"

namespace engine::detail {

void emitEffect(const std::string& file, unsigned id, bool loop) {
  emitEvent("effect", {{"file", file}, {"id", id}, {"loop", loop}});
}

void emitEffectStop(unsigned id) {
  emitEvent("effect-stop", {{"id", id}});
}

void emitEffectStopAll() {
  emitEvent("effect-stop", {{"all", true}});
}

void emitMusic(const char* action, const std::string& file, bool loop) {
  nlohmann::json details = {{"action", action}};
  // Compared as text, not by pointer. The other actions carry no file or loop flag.
  if (std::string(action) == "play") {
    details["file"] = file;
    details["loop"] = loop;
  }
  emitEvent("music", details);
}

void emitVolume(const char* what, float value) {
  // Rounded so that 0.3f reads as 0.3 in the events file.
  double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
  emitEvent("volume", {{"what", what}, {"value", rounded}});
}

float clampVolume(float volume) {
  // NaN compares false with both bounds, so std::clamp would hand it back unchanged.
  if (std::isnan(volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine::detail
