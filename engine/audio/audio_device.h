// Opening the sound card. Hosts call this once at start and install the
// result with AudioEngine::setShared; tests open it under SDL's "dummy" or
// "disk" drivers.
#pragma once

#include <cstddef>

#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_audio.h"

namespace engine {

struct AudioDeviceOptions {
  int frequency = 44100;  // frames per second asked of the device; it may give another
  int channels = 2;       // output channels asked of the device
  // Frames per mixer callback: 512 is 11.6 ms at 44.1 kHz, so a tap's sound
  // starts within a frame. A device that refuses it is opened with 1024.
  int bufferFrames = 512;
  // Decoded effects kept for replay, in bytes of samples; past it the ones
  // played longest ago (and not sounding) are let go and decoded again
  // when next played. 16 MB holds every effect the game ships (about 10 MB
  // at 44.1 kHz stereo) and one language's numbers and letters (about
  // 5 MB), so play never waits on a decode; switching languages for hours
  // only replaces voices.
  std::size_t decodedBytes = 16u << 20;
  // Effects that can sound at once to begin with; more are added as needed,
  // up to kMaxEffectChannels.
  int effectChannels = 16;
};

// Most effects the real device mixes at once; a play beyond them gives 0.
inline constexpr int kMaxEffectChannels = 256;

// The real device: SDL2_mixer on the default output. Effects are decoded by
// FFmpeg (every format the game ships: mp3, wav, ogg, AAC in m4a) into PCM at
// the mixer's own format and cached by file; music streams through
// SDL2_mixer, and a track SDL2_mixer cannot read (m4a) is decoded whole by
// FFmpeg and played on a channel kept for music.
//
// When no device opens (no sound card, SDL's audio fails) this logs one line
// saying so and returns a RecordingAudio on `fallbackClock`, so the game runs
// on, silent, with every sound still recorded.
//
// Only one real device exists at a time (SDL2_mixer is process-wide); a
// second open while the first lives falls back the same way. Drop the device
// before SDL_Quit.
std::shared_ptr<AudioEngine> openAudioDevice(const AudioDeviceOptions& options = {},
                                             RecordingAudio::Clock fallbackClock = {});

}  // namespace engine
