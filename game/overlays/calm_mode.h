// Calm mode: for children overwhelmed by flashing and noise. Bursts are
// softer (half the pieces, slower, never added on top as light) and music
// plays at half volume.
#pragma once

#include <string>

#include "engine/particles/particle_system.h"

namespace zeffolo {

// The stored choice, or calm for this run when the host follows a
// reduce-motion preference of the desktop.
bool calmMode();
void setCalmForThisRun(bool calm);

// Music's volume when it is on.
float musicOnVolume();

// Starts a spoken voice; in calm mode the voice started before it through
// here stops first, so only one speaks at a time. (The counted finish does
// not come through here: every number of it must be heard.) The effect id.
unsigned playVoice(const std::string& file);

// A burst from its file, in calm form when calm mode is on.
engine::ParticleSystemPtr makeBurst(const std::string& file);

// The calm form of a burst's definition.
engine::ParticleConfig calmBurst(engine::ParticleConfig config);

}  // namespace zeffolo
