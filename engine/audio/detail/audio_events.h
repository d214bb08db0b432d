// The events both devices emit, so that the headless record of a run is the
// same whichever device played it. Private to engine/audio.
#pragma once

#include <string>

namespace engine::detail {

void emitEffect(const std::string& file, unsigned id, bool loop);
void emitEffectStop(unsigned id);
void emitEffectStopAll();
// action: "play", "stop", "pause", "resume".
void emitMusic(const char* action, const std::string& file, bool loop);
// what: "effects" or "music".
void emitVolume(const char* what, float value);

// Volumes arrive from game code as any float; NaN counts as 0.
float clampVolume(float volume);

}  // namespace engine::detail
