// A parent's 2.5 s recording (the longest the recorder makes) made ready to
// play: trim, filters, levelling with the compressor and limiter, true peak.
// It runs on a worker, never in a frame; a parent waits for it after "Keep",
// so it must stay well under a blink (50 ms). Times are per recording.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/base/random.h"
#include "engine/voice/voice_clip.h"

namespace {

constexpr int kRate = 44100;

// A voiced stand-in for a spoken word, `seconds` long: harmonics of a
// 140 Hz voice under a syllable envelope of three beats a second. What the
// chain costs does not depend on what is said.
std::vector<float> word(double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int h = 1; h <= 20; ++h) v += std::sin(2 * std::numbers::pi * 140.0 * h * t) / h;
    const double syllable = std::pow(std::sin(std::numbers::pi * t * 3.0), 2);
    out[i] = static_cast<float>(0.15 * v * syllable);
  }
  return out;
}

// A word of `seconds` from 0.3 s, in 2.5 s of a room's hiss, hum and offset.
std::vector<float> recording(double seconds) {
  std::vector<float> out(static_cast<std::size_t>(2.5 * kRate), 0.0f);
  const std::size_t at = static_cast<std::size_t>(0.3 * kRate);
  const std::vector<float> w = word(seconds);
  for (std::size_t i = 0; i < w.size() && at + i < out.size(); ++i) out[at + i] = w[i];
  engine::Random random;
  random.seed(3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double hum =
        0.02 * std::sin(2 * std::numbers::pi * 50.0 * static_cast<double>(i) / kRate);
    const double hiss = 0.002 * (2.0 * static_cast<double>(random.unit()) - 1.0);
    out[i] = static_cast<float>(static_cast<double>(out[i]) + hum + hiss + 0.01);
  }
  return out;
}

void run(benchmark::State& state, const std::vector<float>& input) {
  for (auto _ : state) {
    auto result = engine::processVoiceClip(input, kRate);
    if (!result.ok()) state.SkipWithError(result.why.c_str());
    benchmark::DoNotOptimize(result.clip.samples.data());
  }
}

// One number in a quiet room: most of the recording is trimmed away.
void BM_VoiceClip_OneWord(benchmark::State& state) {
  run(state, recording(0.8));
}
BENCHMARK(BM_VoiceClip_OneWord)->Unit(benchmark::kMillisecond);

// The longest word that is kept (about 1.9 s): every stage works on all of it.
void BM_VoiceClip_LongestWord(benchmark::State& state) {
  run(state, recording(1.9));
}
BENCHMARK(BM_VoiceClip_LongestWord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
