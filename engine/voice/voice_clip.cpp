#include "engine/voice/voice_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <numbers>

namespace engine {
namespace {

constexpr double kMinRate = 8000;
constexpr double kMaxRate = 192000;

// Trimming: 5 ms windows; a window is part of the word when it is within
// 45 dB of the loudest (the rule the shipped voices were trimmed by) and
// 10 dB above the room's own hiss (the quietest fifth of the windows): a
// word's soft ends under a room's hiss go with the hiss. The hiss rule never
// puts the floor closer than 18 dB under the loudest window, so a recording
// with hardly any pause around the word keeps its quiet ends. A recording
// whose loudest window is not 15 dB above the hiss holds no word.
constexpr double kWindowSeconds = 0.005;
constexpr double kEdgeDb = -45.0;
constexpr double kAboveHissDb = 10.0;
constexpr double kWordAboveHissDb = 15.0;
constexpr double kFloorCapDb = -18.0;
constexpr double kLeadInSeconds = 0.004;  // kept before the first sound, faded in
constexpr double kTailSeconds = 0.035;    // kept after the last sound, faded out
// The loudest window of a recording with a voice in it is above this (dBFS
// RMS); below, the microphone heard nothing.
constexpr double kQuietestVoiceDb = -55.0;

// Flat runs at full scale: a run this long or longer is the converter's top,
// not a waveform; this many such samples and the word is damaged.
constexpr float kFullScale = 0.99f;
constexpr int kClipRun = 3;
constexpr int kClippedSamples = 20;

// Rumble: handling noise, wind, the desk. A voice has nothing below 80 Hz.
constexpr double kHighPassHz = 80.0;

// The gentle compressor and the look-ahead limiter of the shipped voices.
constexpr double kLimiterCeilingDb = -1.5;  // sample peak; the true peak is checked after
constexpr double kCompressBelowCeilingDb = 9.0;
constexpr double kCompressRatio = 2.5;
constexpr double kCompressKneeDb = 6.0;
constexpr double kCompressAttack = 0.002;   // s
constexpr double kCompressRelease = 0.060;  // s
constexpr double kLimiterRadius = 0.004;    // s
constexpr double kLevelWithinDb = 0.15;

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  double run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

Biquad highPass(double hz, int rate, double q) {
  const double k = std::tan(std::numbers::pi * hz / rate);
  const double norm = 1.0 / (1.0 + k / q + k * k);
  Biquad f;
  f.b0 = norm;
  f.b1 = -2.0 * norm;
  f.b2 = norm;
  f.a1 = 2.0 * (k * k - 1.0) * norm;
  f.a2 = (1.0 - k / q + k * k) * norm;
  return f;
}

// The two stages of K-weighting, for any rate (the 48 kHz table of the
// recommendation comes out of these analogue prototypes).
void kWeighting(int rate, Biquad& shelf, Biquad& rlb) {
  {
    const double f0 = 1681.974450955533;
    const double gainDb = 3.999843853973347;
    const double q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444;
    const double q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    rlb.b0 = 1.0;
    rlb.b1 = -2.0;
    rlb.b2 = 1.0;
    rlb.a1 = 2.0 * (k * k - 1.0) / a0;
    rlb.a2 = (1.0 - k / q + k * k) / a0;
  }
}

double toDb(double linear) {
  return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}
double fromDb(double db) {
  return std::pow(10.0, db / 20.0);
}

bool looksClipped(std::span<const float> samples) {
  int clipped = 0;
  int run = 0;
  for (float x : samples) {
    if (std::fabs(x) >= kFullScale) {
      ++run;
      if (run == kClipRun)
        clipped += kClipRun;
      else if (run > kClipRun)
        ++clipped;
    } else {
      run = 0;
    }
    if (clipped >= kClippedSamples) return true;
  }
  return false;
}

// Peak-envelope compressor: fast attack, slow release, soft knee.
void compress(std::vector<float>& buf, int rate, double thresholdDb) {
  const float attack = static_cast<float>(std::exp(-1.0 / (kCompressAttack * rate)));
  const float release = static_cast<float>(std::exp(-1.0 / (kCompressRelease * rate)));
  const float slope = static_cast<float>(1.0 / kCompressRatio - 1.0);
  const float half = static_cast<float>(kCompressKneeDb / 2.0);
  // Below this envelope nothing is touched: skip the logarithm there.
  const float quiet = static_cast<float>(fromDb(thresholdDb - kCompressKneeDb / 2.0));
  const float threshold = static_cast<float>(thresholdDb);
  float env = 0;
  for (float& x : buf) {
    const float a = std::fabs(x);
    env = (a > env ? attack : release) * (env - a) + a;
    if (env <= quiet) continue;
    const float over = 20.0f * std::log10(env) - threshold;
    float cut;
    if (over < half) {
      cut = slope * (over + half) * (over + half) / (2.0f * static_cast<float>(kCompressKneeDb));
    } else {
      cut = slope * over;
    }
    x *= std::pow(10.0f, cut / 20.0f);
  }
}

// Look-ahead limiter: the gain dips smoothly (over about 8 ms) around each
// sample that would pass the ceiling and stays 1 elsewhere. The lowest need
// within the radius of each sample, averaged over half that: every window
// holding a sample reaches its need, so none passes the ceiling.
void limit(std::vector<float>& buf, int rate, double ceilingDb) {
  const float ceiling = static_cast<float>(fromDb(ceilingDb));
  const std::size_t n = buf.size();
  std::vector<float> need(n, 1.0f);
  bool over = false;
  for (std::size_t i = 0; i < n; ++i) {
    const float a = std::fabs(buf[i]);
    if (a > ceiling) {
      need[i] = ceiling / a;
      over = true;
    }
  }
  if (!over) return;
  const std::ptrdiff_t radius = static_cast<std::ptrdiff_t>(kLimiterRadius * rate);
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(n);
  // Sliding minimum over [i - radius, i + radius].
  std::vector<float> low(n);
  std::deque<std::ptrdiff_t> window;
  std::ptrdiff_t next = 0;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    for (; next < count && next <= i + radius; ++next) {
      while (!window.empty() && need[static_cast<std::size_t>(window.back())] >=
                                    need[static_cast<std::size_t>(next)]) {
        window.pop_back();
      }
      window.push_back(next);
    }
    while (window.front() < i - radius) window.pop_front();
    low[static_cast<std::size_t>(i)] = need[static_cast<std::size_t>(window.front())];
  }
  const std::ptrdiff_t half = radius / 2;
  std::vector<double> prefix(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + static_cast<double>(low[i]);
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    const std::ptrdiff_t a = std::max<std::ptrdiff_t>(0, i - half);
    const std::ptrdiff_t b = std::min<std::ptrdiff_t>(count, i + half + 1);
    const double gain =
        (prefix[static_cast<std::size_t>(b)] - prefix[static_cast<std::size_t>(a)]) /
        static_cast<double>(b - a);
    buf[static_cast<std::size_t>(i)] *= static_cast<float>(gain);
  }
}

std::vector<float> shape(std::span<const float> word, int rate, double gainDb) {
  const float g = static_cast<float>(fromDb(gainDb));
  std::vector<float> out(word.begin(), word.end());
  for (float& x : out) x *= g;
  compress(out, rate, kLimiterCeilingDb - kCompressBelowCeilingDb);
  limit(out, rate, kLimiterCeilingDb);
  return out;
}

// Where the gain goes next: the compressor and limiter give back only part of
// each dB, so the step is the miss divided by the share of the last step
// that came through (between a tenth and all of it).
struct GainSteps {
  bool has = false;
  double lastGain = 0, lastLufs = 0;
  double next(double gainDb, double lufs, double off) {
    double share = 1.0;
    if (has && gainDb != lastGain)
      share = std::clamp((lufs - lastLufs) / (gainDb - lastGain), 0.1, 1.0);
    has = true;
    lastGain = gainDb;
    lastLufs = lufs;
    return gainDb + off / share;
  }
};

VoiceClipResult refuse(VoiceClipRefusal why, std::string sentence) {
  VoiceClipResult r;
  r.refusal = why;
  r.why = std::move(sentence);
  return r;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
std::uint32_t getU32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t getU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

double integratedLoudness(std::span<const float> samples, int rate) {
  const double minusInf = -std::numeric_limits<double>::infinity();
  if (samples.empty() || rate <= 0) return minusInf;
  Biquad shelf, rlb;
  kWeighting(rate, shelf, rlb);
  // Mean square per 100 ms step over four plays of the clip; a 400 ms block
  // is four steps.
  const std::size_t step = static_cast<std::size_t>(rate / 10);
  const std::size_t total = samples.size() * 4;
  std::vector<double> steps;
  steps.reserve(total / step + 1);
  double sum = 0;
  std::size_t inStep = 0;
  for (std::size_t i = 0; i < total; ++i) {
    const double y = rlb.run(shelf.run(samples[i % samples.size()]));
    sum += y * y;
    if (++inStep == step) {
      steps.push_back(sum / static_cast<double>(step));
      sum = 0;
      inStep = 0;
    }
  }
  std::vector<double> blocks;
  for (std::size_t i = 0; i + 4 <= steps.size(); ++i) {
    blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) / 4.0);
  }
  auto lufsOf = [](double z) { return -0.691 + 10.0 * std::log10(z); };
  double absSum = 0;
  std::size_t absCount = 0;
  for (double z : blocks) {
    if (z > 0 && lufsOf(z) > -70.0) {
      absSum += z;
      ++absCount;
    }
  }
  if (absCount == 0) return minusInf;
  const double relativeGate = lufsOf(absSum / static_cast<double>(absCount)) - 10.0;
  double gatedSum = 0;
  std::size_t gatedCount = 0;
  for (double z : blocks) {
    if (z > 0 && lufsOf(z) > -70.0 && lufsOf(z) > relativeGate) {
      gatedSum += z;
      ++gatedCount;
    }
  }
  return gatedCount ? lufsOf(gatedSum / static_cast<double>(gatedCount)) : minusInf;
}

double truePeakDb(std::span<const float> samples, int rate) {
  (void)rate;  // four times oversampled whatever the rate
  // Phases 1/4, 2/4, 3/4 between samples: a 12-tap Lanczos-windowed sinc each
  // (48 taps with the samples themselves).
  constexpr int kTaps = 12;
  constexpr int kBefore = 5;  // taps at x[i-5] .. x[i+6]
  static const auto table = [] {
    std::array<std::array<double, kTaps>, 3> h{};
    for (int p = 1; p <= 3; ++p) {
      for (int k = 0; k < kTaps; ++k) {
        const double t = (k - kBefore) - p / 4.0;
        auto sinc = [](double v) {
          return v == 0 ? 1.0 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v);
        };
        h[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(k)] = sinc(t) * sinc(t / 6.0);
      }
    }
    return h;
  }();
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(samples.size());
  double top = 0;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    top = std::max(top, static_cast<double>(std::fabs(samples[static_cast<std::size_t>(i)])));
    for (const auto& h : table) {
      double y = 0;
      for (int k = 0; k < kTaps; ++k) {
        const std::ptrdiff_t j = i - kBefore + k;
        if (j >= 0 && j < n)
          y += h[static_cast<std::size_t>(k)] *
               static_cast<double>(samples[static_cast<std::size_t>(j)]);
      }
      top = std::max(top, std::fabs(y));
    }
  }
  return toDb(top);
}

VoiceClipResult processVoiceClip(std::span<const float> samples, int rate) {
  if (rate < kMinRate || rate > kMaxRate || samples.empty()) {
    return refuse(VoiceClipRefusal::Silent,
                  "Nothing was recorded. Check that the microphone is on, then try again.");
  }
  if (static_cast<double>(samples.size()) > (kLongestRecordingSeconds + 0.1) * rate) {
    return refuse(VoiceClipRefusal::TooLong,
                  "That recording is longer than 2.5 seconds. Say just the one word, then stop.");
  }
  if (looksClipped(samples)) {
    return refuse(VoiceClipRefusal::Clipped,
                  "That was too loud: the sound was cut off at the top. Hold the device a little "
                  "farther away and try again.");
  }

  // DC first, so the high-pass does not ring on a step at the start.
  double mean = 0;
  for (float x : samples) mean += static_cast<double>(x);
  mean /= static_cast<double>(samples.size());
  std::vector<float> buf(samples.size());
  // Fourth order (two Butterworth sections): a 30 Hz hum loses 34 dB.
  Biquad rumble1 = highPass(kHighPassHz, rate, 0.5411961001461971);
  Biquad rumble2 = highPass(kHighPassHz, rate, 1.3065629648763766);
  // The filter starts on the recording mirrored about its first sample (50 ms
  // of it), so it meets no step and does not ring into the first windows,
  // where it would pass for the start of a word.
  const double x0 = static_cast<double>(samples[0]) - mean;
  const std::size_t warm = std::min(samples.size() - 1, static_cast<std::size_t>(0.05 * rate));
  for (std::size_t i = warm; i >= 1; --i) {
    rumble2.run(rumble1.run(2.0 * x0 - (static_cast<double>(samples[i]) - mean)));
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    buf[i] = static_cast<float>(rumble2.run(rumble1.run(static_cast<double>(samples[i]) - mean)));
  }

  // Where the word is.
  const std::size_t window =
      std::max<std::size_t>(1, static_cast<std::size_t>(kWindowSeconds * rate));
  std::vector<double> energy;
  for (std::size_t i = 0; i < buf.size(); i += window) {
    const std::size_t end = std::min(buf.size(), i + window);
    double e = 0;
    for (std::size_t j = i; j < end; ++j)
      e += static_cast<double>(buf[j]) * static_cast<double>(buf[j]);
    energy.push_back(e / static_cast<double>(end - i));
  }
  const double loudest = *std::max_element(energy.begin(), energy.end());
  if (loudest <= 0 || 10.0 * std::log10(loudest) < kQuietestVoiceDb) {
    return refuse(
        VoiceClipRefusal::Silent,
        "No voice was heard. Check that the microphone is on, then speak a little closer.");
  }
  // The room's own level, judged over 35 ms: a hum's 5 ms windows swing
  // with its waveform, and the quiet ones would put the floor under it.
  std::vector<double> sorted(energy.size());
  {
    constexpr std::size_t kSpread = 3;
    for (std::size_t k = 0; k < energy.size(); ++k) {
      const std::size_t a = k > kSpread ? k - kSpread : 0;
      const std::size_t b = std::min(energy.size(), k + kSpread + 1);
      double sum = 0;
      for (std::size_t j = a; j < b; ++j) sum += energy[j];
      sorted[k] = sum / static_cast<double>(b - a);
    }
  }
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 5),
                   sorted.end());
  const double hiss = sorted[sorted.size() / 5];
  if (loudest < hiss * std::pow(10.0, kWordAboveHissDb / 10.0)) {
    return refuse(VoiceClipRefusal::Silent,
                  "Only noise was heard, no word. Find a quieter spot, or speak a little closer.");
  }
  double floor = std::max(loudest * std::pow(10.0, kEdgeDb / 10.0),
                          hiss * std::pow(10.0, kAboveHissDb / 10.0));
  floor = std::min(floor, loudest * std::pow(10.0, kFloorCapDb / 10.0));
  std::size_t firstLoud = energy.size(), lastLoud = 0;
  for (std::size_t k = 0; k < energy.size(); ++k) {
    if (energy[k] >= floor) {
      firstLoud = std::min(firstLoud, k);
      lastLoud = k;
    }
  }
  const std::size_t lead = static_cast<std::size_t>(kLeadInSeconds * rate);
  const std::size_t tail = static_cast<std::size_t>(kTailSeconds * rate);
  const std::size_t first = firstLoud * window > lead ? firstLoud * window - lead : 0;
  const std::size_t last = std::min(buf.size(), (lastLoud + 1) * window + tail);
  if (static_cast<double>(last - first) > kLongestWordSeconds * rate) {
    return refuse(VoiceClipRefusal::TooLong,
                  "The word went on for more than two seconds. Say just the one word, then stop.");
  }
  std::vector<float> word(buf.begin() + static_cast<std::ptrdiff_t>(first),
                          buf.begin() + static_cast<std::ptrdiff_t>(last));
  const std::size_t n = word.size();
  const std::size_t fadeIn = std::min(n / 4, lead);
  const std::size_t fadeOut = std::min(n / 2, tail);
  for (std::size_t i = 0; i < fadeIn; ++i) {
    word[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                                       static_cast<double>(fadeIn)));
  }
  for (std::size_t i = 0; i < fadeOut; ++i) {
    word[n - fadeOut + i] *=
        static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                                static_cast<double>(fadeOut)));
  }

  // To the voices' loudness.
  double gainDb = kVoiceTargetLufs - integratedLoudness(word, rate);
  GainSteps steps;
  std::vector<float> shaped;
  for (int attempt = 0; attempt < 10; ++attempt) {
    shaped = shape(word, rate, gainDb);
    const double lufs = integratedLoudness(shaped, rate);
    const double off = kVoiceTargetLufs - lufs;
    if (std::fabs(off) < kLevelWithinDb) break;
    gainDb = steps.next(gainDb, lufs, off);
  }
  // The limiter holds the samples; a peak between them may still pass. Take
  // the little it passes by off the whole word.
  const double peak = truePeakDb(shaped, rate);
  if (peak > kVoiceTruePeakCeiling - 0.05) {
    const float g = static_cast<float>(fromDb(kVoiceTruePeakCeiling - 0.1 - peak));
    for (float& x : shaped) x *= g;
  }
  VoiceClipResult result;
  result.clip.samples = std::move(shaped);
  result.clip.rate = rate;
  return result;
}

std::vector<std::uint8_t> encodeWav16(const VoiceClip& clip) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  putU32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, 1);  // mono
  putU32(out, static_cast<std::uint32_t>(clip.rate));
  putU32(out, static_cast<std::uint32_t>(clip.rate) * 2);
  putU16(out, 2);
  putU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  putU32(out, dataBytes);
  for (float x : clip.samples) {
    const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
    putU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

std::optional<VoiceClip> decodeWav16(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::optional<VoiceClip> clip;
  bool format = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = getU32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) return std::nullopt;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || getU16(bytes, body) != 1 || getU16(bytes, body + 2) != 1 ||
          getU16(bytes, body + 14) != 16) {
        return std::nullopt;
      }
      clip.emplace();
      clip->rate = static_cast<int>(getU32(bytes, body + 4));
      if (clip->rate < kMinRate || clip->rate > kMaxRate) return std::nullopt;
      format = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      if (!format) return std::nullopt;
      clip->samples.resize(size / 2);
      for (std::size_t i = 0; i < size / 2; ++i) {
        clip->samples[i] = static_cast<std::int16_t>(getU16(bytes, body + 2 * i)) / 32768.0f;
      }
      return clip;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace engine
