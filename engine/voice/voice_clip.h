// A parent's recording of one word, made ready to play beside the game's own
// voices: silence cut from both ends, DC and rumble taken out, brought to the
// voices' loudness with their gentle compressor and look-ahead limiter, and
// kept under the true-peak ceiling. Or refused, with a sentence a parent can
// act on.
//
// Pure computation on samples: no files, no device, safe on any thread, so
// the recording screen runs it on a worker.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What every processed clip meets (and what the game's own voices are made to).
inline constexpr double kVoiceTargetLufs = -16.0;
inline constexpr double kVoiceLoudnessTolerance = 1.5;  // dB either side of the target
inline constexpr double kVoiceTruePeakCeiling = -1.0;   // dBTP
// A recording stops at this length; one longer is not ours to trust.
inline constexpr double kLongestRecordingSeconds = 2.5;
// The word itself, once the silence is cut: a longer one is more than a word.
inline constexpr double kLongestWordSeconds = 2.0;

struct VoiceClip {
  std::vector<float> samples;  // mono, -1..1
  int rate = 44100;            // frames per second
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

enum class VoiceClipRefusal { None, Silent, Clipped, TooLong };

struct VoiceClipResult {
  VoiceClip clip;  // the processed word; empty when refused
  VoiceClipRefusal refusal = VoiceClipRefusal::None;
  std::string why;  // the sentence for the parent; empty when kept
  bool ok() const { return refusal == VoiceClipRefusal::None; }
};

// Processes a mono recording at `rate` (8000..192000 frames per second).
VoiceClipResult processVoiceClip(std::span<const float> samples, int rate);

// Integrated loudness in LUFS (ITU-R BS.1770: K-weighting, 400 ms blocks with
// 75 % overlap, absolute gate at -70 LUFS, relative gate 10 LU down). A clip
// shorter than a block is measured looped four times, as the voices' own
// generator measures its short words. -inf for silence.
double integratedLoudness(std::span<const float> samples, int rate);

// True peak in dBTP: the largest magnitude of the signal four times
// oversampled (a 48-tap interpolator), so peaks between samples count.
double truePeakDb(std::span<const float> samples, int rate);

// The clip as a 16-bit mono WAV file, and back (only the files this writes:
// PCM, 16-bit, mono). Reading gives nothing for anything else.
std::vector<std::uint8_t> encodeWav16(const VoiceClip& clip);
std::optional<VoiceClip> decodeWav16(std::span<const std::uint8_t> bytes);

}  // namespace engine
