// The desktop's microphone: SDL's audio capture on the default input
// device, mono 32-bit float at 44.1 kHz (SDL converts from what the device
// gives). Under SDL's "disk" driver the input is the raw file named by
// SDL_DISKAUDIOFILEIN (raw 32-bit float, mono, 44.1 kHz), which is how the
// end-to-end run feeds a prepared recording: it starts at resume(), and
// SDL_DISKAUDIODELAY (ms a buffer) sets how fast it comes.
#pragma once

#include <memory>

#include "engine/audio/microphone.h"

namespace engine {

std::unique_ptr<Microphone> makeSdlMicrophone();

}  // namespace engine
