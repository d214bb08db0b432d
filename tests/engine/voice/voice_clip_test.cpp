// A parent's recording made ready to play: made here from the game's own
// voice files (decoded as the game decodes them) with the room's silence,
// hiss, a DC offset, rumble and the wrong level added, the processed word
// must meet every figure the shipped voices meet; a recording that cannot be
// a word is refused with a sentence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/detail/sound_decoder.h"
#include "engine/base/files.h"
#include "engine/base/random.h"
#include "engine/voice/voice_clip.h"
#include "support/case_name.h"
#include "support/game_harness.h"

namespace {

constexpr int kRate = 44100;

std::vector<float> shippedVoice(const std::string& file) {
  testing_support::useShippedAssets();
  std::string error;
  auto sound = engine::detail::loadSound(file, engine::detail::PcmFormat{kRate, 1}, error);
  EXPECT_TRUE(sound) << file << ": " << error;
  std::vector<float> out;
  if (!sound) return out;
  for (std::int16_t s : sound->samples) out.push_back(s / 32768.0f);
  return out;
}

struct Room {
  double leadSeconds = 0.5;    // silence before the word
  double tailSeconds = 0.6;    // and after it (the recorder stops 0.6 s after speech)
  double gainDb = 0;           // the word's level against the shipped one
  double hissDbfs = -200;      // white noise over the whole recording, RMS
  double dc = 0;               // offset of the whole recording
  double rumbleAmplitude = 0;  // a 30 Hz hum
};

std::vector<float> record(const std::vector<float>& word, const Room& room,
                          std::uint32_t seed = 7) {
  engine::Random random;
  random.seed(seed);
  const std::size_t lead = static_cast<std::size_t>(room.leadSeconds * kRate);
  const std::size_t tail = static_cast<std::size_t>(room.tailSeconds * kRate);
  std::vector<float> out(lead + word.size() + tail, 0.0f);
  const float g = static_cast<float>(std::pow(10.0, room.gainDb / 20.0));
  for (std::size_t i = 0; i < word.size(); ++i) out[lead + i] = word[i] * g;
  // Uniform noise of this RMS: amplitude sqrt(3) times it.
  const double hiss = std::pow(10.0, room.hissDbfs / 20.0) * std::sqrt(3.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double noise = (2.0 * static_cast<double>(random.unit()) - 1.0) * hiss;
    const double hum = room.rumbleAmplitude * std::sin(2 * std::numbers::pi * 30.0 * i / kRate);
    out[i] = static_cast<float>(static_cast<double>(out[i]) + noise + hum + room.dc);
  }
  return out;
}

// The 5 ms windows (RMS) within `db` of the loudest one: the word as an ear
// finds it, from the start of the first to the end of the last, seconds.
std::pair<double, double> wordSpan(const std::vector<float>& s, double db) {
  const std::size_t w = kRate / 200;
  std::vector<double> energy;
  for (std::size_t i = 0; i + w <= s.size(); i += w) {
    double e = 0;
    for (std::size_t j = i; j < i + w; ++j)
      e += static_cast<double>(s[j]) * static_cast<double>(s[j]);
    energy.push_back(e / w);
  }
  double top = 0;
  for (double e : energy) top = std::max(top, e);
  std::pair<double, double> span{1e9, -1e9};
  for (std::size_t k = 0; k < energy.size(); ++k) {
    if (energy[k] >= top * std::pow(10.0, -db / 10.0)) {
      span.first = std::min(span.first, static_cast<double>(k * w) / kRate);
      span.second = static_cast<double>((k + 1) * w) / kRate;
    }
  }
  return span;
}
double wordStartSeconds(const std::vector<float>& s) {
  return wordSpan(s, 35.0).first;
}
double wordSpanSeconds(const std::vector<float>& s) {
  const auto span = wordSpan(s, 30.0);
  return span.second - span.first;
}

// Amplitude of one frequency in the clip (a single-bin DFT).
double amplitudeAt(const std::vector<float>& s, double hz) {
  double re = 0, im = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double phase = 2 * std::numbers::pi * hz * i / kRate;
    re += static_cast<double>(s[i]) * std::cos(phase);
    im += static_cast<double>(s[i]) * std::sin(phase);
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(s.size());
}

struct KeptCase {
  const char* name;
  const char* file;
  Room room;
};

const KeptCase kKept[] = {
    {"quiet room at the shipped level", "numberSnd3.mp3", {}},
    {"a soft voice far from the microphone", "numberSnd7.mp3", {.gainDb = -24, .hissDbfs = -75}},
    {"a loud voice close up", "alphaSnd1.mp3", {.gainDb = 1.0}},
    {"hiss of a cheap microphone", "numberSnd6.mp3", {.gainDb = -10, .hissDbfs = -58}},
    {"a large DC offset", "alphaSnd19.mp3", {.gainDb = -8, .dc = 0.2}},
    {"rumble of a car or a washing machine",
     "numberSnd17.mp3",
     {.gainDb = -6, .rumbleAmplitude = 0.1}},
    {"everything at once",
     "alphaSnd23.mp3",
     {.leadSeconds = 0.9,
      .tailSeconds = 0.7,
      .gainDb = -14,
      .hissDbfs = -70,
      .dc = -0.05,
      .rumbleAmplitude = 0.05}},
    {"hardly a pause around the word",
     "numberSnd20.mp3",
     {.leadSeconds = 0.05, .tailSeconds = 0.1}},
    {"the AAC eight", "numberSnd8.m4a", {.gainDb = -3, .hissDbfs = -72}},
};

void PrintTo(const KeptCase& c, std::ostream* os) {
  *os << c.name << " (" << c.file << ")";
}

class VoiceClipKept : public testing::TestWithParam<KeptCase> {};

TEST_P(VoiceClipKept, MeetsEveryFigureOfTheShippedVoices) {
  const KeptCase& c = GetParam();
  const std::vector<float> word = shippedVoice(c.file);
  ASSERT_FALSE(word.empty());
  const std::vector<float> input = record(word, c.room);
  const engine::VoiceClipResult r = engine::processVoiceClip(input, kRate);
  ASSERT_TRUE(r.ok()) << r.why;
  const std::vector<float>& out = r.clip.samples;
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(r.clip.rate, kRate);

  const double lufs = engine::integratedLoudness(out, kRate);
  EXPECT_NEAR(lufs, engine::kVoiceTargetLufs, engine::kVoiceLoudnessTolerance);
  EXPECT_LE(engine::truePeakDb(out, kRate), engine::kVoiceTruePeakCeiling);
  EXPECT_LE(wordStartSeconds(out), 0.020);
  // The silence is gone at both ends, and none of the word with it: all of
  // it within 30 dB of its loudest part is there (softer edges under a
  // noisy room's hiss may go with the hiss).
  EXPECT_LE(r.clip.seconds(), word.size() / double(kRate) + 0.06);
  EXPECT_GE(r.clip.seconds(), wordSpanSeconds(word) - 0.01);
  double mean = 0;
  for (float x : out) mean += static_cast<double>(x);
  EXPECT_LT(std::fabs(mean / out.size()), 0.002);
  // What is left of the hum is at most -40 dBFS under a word at -16 LUFS.
  if (c.room.rumbleAmplitude > 0) {
    EXPECT_LT(amplitudeAt(out, 30.0), 0.01) << "input hum " << c.room.rumbleAmplitude;
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, VoiceClipKept, testing::ValuesIn(kKept),
                         [](const testing::TestParamInfo<KeptCase>& param) {
                           return testing_support::caseName(param.index, param.param.name);
                         });

struct RefusedCase {
  const char* name;
  std::vector<float> (*make)();
  engine::VoiceClipRefusal why;
};

std::vector<float> nothing() {
  return std::vector<float>(kRate * 2, 0.0f);
}
std::vector<float> roomOnly() {
  return record({}, {.leadSeconds = 1.0, .tailSeconds = 1.0, .hissDbfs = -40});
}
std::vector<float> faintHum() {
  return record({}, {.leadSeconds = 1.0,
                     .tailSeconds = 1.0,
                     .hissDbfs = -80,
                     .dc = 0.1,
                     .rumbleAmplitude = 0.05});
}
std::vector<float> shouted() {
  std::vector<float> s = record(shippedVoice("numberSnd3.mp3"), {.gainDb = 12});
  for (float& x : s) x = std::clamp(x, -1.0f, 1.0f);
  return s;
}
std::vector<float> overTheLongest() {
  return record(shippedVoice("numberSnd3.mp3"), {.leadSeconds = 1.5, .tailSeconds = 1.2});
}
std::vector<float> aSentence() {
  // Words with short gaps until the speech runs past the longest word a
  // take may hold (2 s), whatever the shipped voices' own lengths, and
  // still inside the longest recording (2.6 s).
  std::vector<float> s;
  for (int n = 1; n <= 20 && s.size() < static_cast<std::size_t>(2.2 * kRate); ++n) {
    const std::vector<float> w = shippedVoice("numberSnd" + std::to_string(n) + ".mp3");
    s.insert(s.end(), w.begin(), w.end());
    s.insert(s.end(), kRate / 20, 0.0f);
  }
  s.resize(std::min(s.size(), static_cast<std::size_t>(2.3 * kRate)));
  return record(s, {.leadSeconds = 0.05, .tailSeconds = 0.05});
}

const RefusedCase kRefused[] = {
    {"digital silence", &nothing, engine::VoiceClipRefusal::Silent},
    {"only the room's hiss", &roomOnly, engine::VoiceClipRefusal::Silent},
    {"only hum and an offset", &faintHum, engine::VoiceClipRefusal::Silent},
    {"shouted into the microphone", &shouted, engine::VoiceClipRefusal::Clipped},
    {"longer than a recording may be", &overTheLongest, engine::VoiceClipRefusal::TooLong},
    {"four words in a row", &aSentence, engine::VoiceClipRefusal::TooLong},
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class VoiceClipRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(VoiceClipRefused, SaysWhyAndKeepsNothing) {
  const RefusedCase& c = GetParam();
  const std::vector<float> input = c.make();
  const engine::VoiceClipResult r = engine::processVoiceClip(input, kRate);
  EXPECT_EQ(r.refusal, c.why) << r.why;
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.clip.samples.empty());
  // A sentence for a parent: a capital, words, a full stop.
  ASSERT_GT(r.why.size(), 20u);
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(r.why.front()))) << r.why;
  EXPECT_EQ(r.why.back(), '.') << r.why;
}

INSTANTIATE_TEST_SUITE_P(Recordings, VoiceClipRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& param) {
                           return testing_support::caseName(param.index, param.param.name);
                         });

// The meters themselves, on signals whose figures are known: a 1 kHz sine
// reads 3.01 dB under its peak level, and a sine at a quarter of the rate,
// sampled 45 degrees off its crests, peaks 3 dB above its samples.
TEST(VoiceClipMeters, ReadTheFiguresOfKnownSignals) {
  std::vector<float> sine(kRate * 3);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 1000.0 * i / kRate));
  }
  EXPECT_NEAR(engine::integratedLoudness(sine, kRate), -23.01, 0.1);
  // Seven silent seconds after it are gated out, not averaged in (which
  // would read 3.7 dB lower); only the blocks over the edges count, a little.
  sine.resize(kRate * 10, 0.0f);
  EXPECT_NEAR(engine::integratedLoudness(sine, kRate), -23.01, 0.5);

  std::vector<float> quarter(kRate);
  for (std::size_t i = 0; i < quarter.size(); ++i) {
    quarter[i] =
        static_cast<float>(0.5 * std::sin(std::numbers::pi / 2 * i + std::numbers::pi / 4));
  }
  EXPECT_NEAR(engine::truePeakDb(quarter, kRate), 20 * std::log10(0.5), 0.2);
  EXPECT_TRUE(std::isinf(engine::integratedLoudness(std::vector<float>(kRate, 0.0f), kRate)));
}

TEST(VoiceClipWav, WritesWhatItReadsBackAndRefusesOtherFiles) {
  engine::VoiceClip clip;
  clip.rate = 44100;
  for (int i = 0; i < 1000; ++i)
    clip.samples.push_back(static_cast<float>(std::sin(i * 0.01)) * 0.9f);
  const std::vector<std::uint8_t> bytes = engine::encodeWav16(clip);
  auto back = engine::decodeWav16(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rate, 44100);
  ASSERT_EQ(back->samples.size(), clip.samples.size());
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    EXPECT_NEAR(back->samples[i], clip.samples[i], 1.0 / 16384);
  }
  // Cut short in its data, or not a WAV file at all: nothing.
  EXPECT_FALSE(engine::decodeWav16(std::span(bytes).first(bytes.size() - 10)));
  EXPECT_FALSE(engine::decodeWav16(std::vector<std::uint8_t>(64, 'x')));
}

}  // namespace
