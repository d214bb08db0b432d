// One decoder for both audio devices: whatever the real device can play, the
// recording device can measure, and a file that fails fails in both alike.
// Private to engine/audio.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

// Signed 16-bit interleaved samples in native byte order (SDL's AUDIO_S16SYS).
struct PcmFormat {
  int rate = 44100;  // frames per second
  int channels = 2;
};

struct DecodedSound {
  std::vector<std::int16_t> samples;  // frames * channels values
  PcmFormat format;

  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(format.channels); }
  double seconds() const { return static_cast<double>(frames()) / format.rate; }
};

// Longest sound we agree to hold decoded in memory, in seconds: a bound on
// what a broken or hostile file can make us allocate.
inline constexpr double kMaxDecodedSeconds = 600.0;

// Decodes a whole file held in memory (any container and codec FFmpeg knows
// among the audio ones: mp3, wav, ogg, mp4/m4a, aac, flac) and converts it to
// `out`. On failure returns nothing and puts the reason into `error`.
std::optional<DecodedSound> decodeSound(std::span<const std::uint8_t> bytes, PcmFormat out,
                                        std::string& error);

// The number of frames decoding would give at `rate`, read from the file's
// header where it says so exactly (an mp3 whose encoder wrote its summary
// frame and its delay and padding, at that very rate); else nothing, and
// only decoding can tell.
std::optional<std::size_t> framesFromHeader(std::span<const std::uint8_t> bytes, int rate);

// Reads `file` through engine::Files and decodes it. The error text does not
// repeat the file name; the caller names it in its log line.
std::optional<DecodedSound> loadSound(const std::string& file, PcmFormat out, std::string& error);

// The one log line for a sound that cannot play.
void logCannotPlay(const std::string& file, const std::string& why);

}  // namespace engine::detail
