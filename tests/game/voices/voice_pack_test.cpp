// The numbers and letters in the game's language: which file plays for a
// voice (the language in use, the parent's setting, a missing pack or file),
// and the shipped packs themselves, each file whole, short enough for the
// count's second and as loud as the English voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/detail/sound_decoder.h"
#include "engine/base/files.h"
#include "game/core/device_profile.h"
#include "game/core/globals.h"
#include "game/core/settings.h"
#include "game/core/voice_pack.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

namespace fs = std::filesystem;

// Turns a language code into its place in languageCodes(). Leading blanks in a table entry are
// dropped before comparing, so a code stored with a blank is found by its bare letters. An unknown
// code fails the running test and gives -1, an id that has no pack.
int idOf(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    std::string_view c = languageCodes()[i];
    while (!c.empty() && c.front() == ' ') c.remove_prefix(1);
    if (c == code) return i;
  }
  ADD_FAILURE() << "no language " << code;
  return -1;
}

// ------------------------------------------------------------ the choice

struct ChoiceCase {
  const char* name;
  const char* language;
  bool own;
  const char* file;
  const char* expected;
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, PlaysThePacksFileOnlyWhenItIsThereAndWanted) {
  const ChoiceCase& c = GetParam();
  // A fixture of packs: French lacks its m4a eight; Japanese has no pack.
  const std::set<std::string> files{"voices/fr/numberSnd7.mp3", "voices/fr/alphaSnd2.mp3",
                                    "voices/pl/numberSnd20.mp3", "voices/hr/numberSnd3.mp3"};
  // Stands in for the disk: only the names in the set exist, so the choice is checked without any
  // shipped sound.
  auto exists = [&](const std::string& f) { return files.count(f) > 0; };
  EXPECT_EQ(chooseVoiceFile(c.file, idOf(c.language), c.own, exists), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Packs, Choice,
    ::testing::Values(
        ChoiceCase{"french_number", "fr", true, "numberSnd7.mp3", "voices/fr/numberSnd7.mp3"},
        ChoiceCase{"french_letter", "fr", true, "alphaSnd2.mp3", "voices/fr/alphaSnd2.mp3"},
        ChoiceCase{"polish_twenty", "pl", true, "numberSnd20.mp3", "voices/pl/numberSnd20.mp3"},
        ChoiceCase{"code_with_a_blank", "hr", true, "numberSnd3.mp3", "voices/hr/numberSnd3.mp3"},
        ChoiceCase{"setting_off", "fr", false, "numberSnd7.mp3", "numberSnd7.mp3"},
        ChoiceCase{"missing_file", "fr", true, "numberSnd8.m4a", "numberSnd8.m4a"},
        ChoiceCase{"missing_pack", "ja", true, "numberSnd7.mp3", "numberSnd7.mp3"},
        ChoiceCase{"english", "en", true, "numberSnd7.mp3", "numberSnd7.mp3"},
        ChoiceCase{"british_english", "em", true, "alphaSnd2.mp3", "alphaSnd2.mp3"},
        ChoiceCase{"not_a_number_or_letter", "fr", true, "GO.mp3", "GO.mp3"},
        ChoiceCase{"look_alike_name", "fr", true, "numberSnd7.mp3.bak", "numberSnd7.mp3.bak"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) { return p.param.name; });

// Ids run from 0 to kLanguageCount - 1, so -1 and kLanguageCount are the nearest ones outside at
// each end.
TEST(VoicePackCode, LeavesOutOfRangeIdsEnglish) {
  EXPECT_EQ(voicePackCode(-1), "");
  EXPECT_EQ(voicePackCode(kLanguageCount), "");
  // Here every file is said to exist, so only the id can lead back to the plain name.
  EXPECT_EQ(chooseVoiceFile("numberSnd1.mp3", 99, true, [](const std::string&) { return true; }),
            "numberSnd1.mp3");
}

// ------------------------------------- the language in use, in the game

struct InUseCase {
  const char* name;
  const char* deviceLocale;
  std::optional<const char*> stored;  // the popup's choice
  bool english;                       // the parent chose English voices
  const char* expected;               // what plays for numberSnd7.mp3
};

class InUse : public testing_support::GameHarness, public ::testing::WithParamInterface<InUseCase> {
 protected:
  // The environment belongs to the whole process, so what the tests change must be put back for
  // those that run later. The values are copied into strings because a later setenv may invalidate
  // the pointer getenv gave. An unset variable is kept as nullopt, apart from one set to nothing.
  void SetUp() override {
    GameHarness::SetUp();
    for (const char* n : {"LC_ALL", "LANG"}) {
      const char* v = std::getenv(n);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    // Same order as in SetUp, since saved_ is matched to the names by index alone.
    const char* names[] = {"LC_ALL", "LANG"};
    for (int i = 0; i < 2; ++i) {
      if (saved_[i]) {
        ::setenv(names[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    GameHarness::TearDown();
  }
  std::vector<std::optional<std::string>> saved_;
};

// LC_ALL is cleared because by convention it outranks LANG, and a value from the machine running
// the test would hide the case's locale. The settings are stored before launch(), so the game
// starts with them.
TEST_P(InUse, TheStoredChoiceElseTheDeviceLanguagePicksThePack) {
  const InUseCase& c = GetParam();
  ::unsetenv("LC_ALL");
  ::setenv("LANG", c.deviceLocale, 1);
  if (c.stored) {
    settings::store(keys::IsLocalAppLanguage, true);
    settings::store(keys::MyMultiLanguageID, idOf(*c.stored));
  }
  if (c.english) settings::store(keys::VoicesInEnglish, true);
  launch();
  const double t = now();
  engine::audio().playEffect("numberSnd7.mp3");
  // A sound that is no voice goes through the same call and must keep its own name.
  engine::audio().playEffect("balloon tap.mp3");
  EXPECT_EQ(effectFiles().back(), "balloon tap.mp3");
  const auto started = effectsSince(t);
  // Exactly two starts: the pack's file plays in place of the English one, not on top of it.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].file, c.expected);
  EXPECT_NE(started[0].id, 0u) << "the chosen file plays";
}

INSTANTIATE_TEST_SUITE_P(
    Game, InUse,
    ::testing::Values(
        InUseCase{"device_german", "de_DE.UTF-8", std::nullopt, false, "voices/de/numberSnd7.mp3"},
        InUseCase{"stored_polish_over_german", "de_DE.UTF-8", "pl", false,
                  "voices/pl/numberSnd7.mp3"},
        InUseCase{"stored_english_over_french", "fr_FR.UTF-8", "en", false, "numberSnd7.mp3"},
        InUseCase{"setting_off", "fr_FR.UTF-8", "fr", true, "numberSnd7.mp3"},
        InUseCase{"device_english", "en_US.UTF-8", std::nullopt, false, "numberSnd7.mp3"}),
    [](const ::testing::TestParamInfo<InUseCase>& p) { return p.param.name; });

// The stored key means the opposite of the function's answer: own language false is
// VoicesInEnglish true. Being a TEST_F, this has no case to read, so GetParam() must not be used
// here.
TEST_F(InUse, TheSettingReadsTheGamesLanguageUntilEnglishIsChosen) {
  launch();
  EXPECT_TRUE(voicesInOwnLanguage());
  setVoicesInOwnLanguage(false);
  EXPECT_FALSE(voicesInOwnLanguage());
  EXPECT_TRUE(settings::read(keys::VoicesInEnglish));
  setVoicesInOwnLanguage(true);
  EXPECT_TRUE(voicesInOwnLanguage());
}

// ------------------------------------------------------ the shipped packs

fs::path soundsFolder() {
  // The shipped assets have to be selected before the lookup, which then finds the English voices;
  // the packs lie in the voices folder beside them.
  testing_support::useShippedAssets();
  return fs::path(engine::Files::shared().fullPathFor("numberSnd1.mp3")).parent_path();
}

// Integrated loudness in LUFS as the broadcast meters measure it: K-weighting
// (a high shelf and a low cut), 400 ms blocks overlapping by three quarters,
// an absolute gate at -70 and a relative one 10 LU under the ungated mean. A
// word shorter than a block is played four times over first, as the
// generator's own meter does, so its loudness is the word's and not the
// silence around it.
double integratedLufs(const engine::detail::DecodedSound& s) {
  // Inside this function fs is the sample rate and hides the namespace alias of the same name.
  const double fs = s.format.rate;
  // A second-order filter with its coefficients already divided by a0. z1 and z2 carry the past
  // from sample to sample, so samples must be fed in order, and z1 must be updated before z2
  // because it needs the old z2.
  struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double step(double x) {
      const double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  const double pi = 3.14159265358979323846;
  Biquad shelf{}, lowCut{};
  {
    // The coefficients are worked out for the sound's own rate. The shelf leaves the lowest
    // frequencies at gain 1 and lifts the highest by vh, about 1.58 or 4 dB.
    const double k = std::tan(pi * 1681.974450955533 / fs), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0),
                 vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
             (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
  {
    const double k = std::tan(pi * 38.13547087602444 / fs), q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant offset in the recording adds nothing to
    // the loudness once the filter settles.
    lowCut = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
  std::vector<double> weighted;
  // Every sound is repeated, whatever its length, and the filters run on across the joins. A word
  // of 0.15 s becomes 0.6 s, which gives three blocks, starting at 0, 0.1 and 0.2 s.
  for (int pass = 0; pass < 4; ++pass) {
    for (std::int16_t v : s.samples) weighted.push_back(lowCut.step(shelf.step(v / 32768.0)));
  }
  // At 44100 samples a second a block is 17640 samples and a hop 4410. A tail too short to fill a
  // block is left out.
  const std::size_t block = static_cast<std::size_t>(0.4 * fs), hop = block / 4;
  std::vector<double> power;
  for (std::size_t i = 0; i + block <= weighted.size(); i += hop) {
    double sum = 0;
    for (std::size_t k = i; k < i + block; ++k) sum += weighted[k] * weighted[k];
    power.push_back(sum / static_cast<double>(block));
  }
  auto lufs = [](double p) { return -0.691 + 10.0 * std::log10(p); };
  // Averages the powers, not the decibels. The p > 0 test keeps digital silence away from the
  // logarithm, and 0 means that no block passed the gate.
  auto meanAbove = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double p : power) {
      if (p > 0 && lufs(p) > gate) {
        sum += p;
        ++n;
      }
    }
    return n ? sum / n : 0.0;
  };
  const double ungated = meanAbove(-70.0);
  // Silence, or a sound too short for one block, gets a figure far below any voice instead of the
  // logarithm of zero.
  if (ungated <= 0) return -200;
  // With an ungated mean of -20 the gate is -30. The loudest block is never below the mean, so at
  // least one block passes.
  return lufs(meanAbove(lufs(ungated) - 10.0));
}

// Every file is asked for at one rate and in one channel, so the loudness figures can be compared.
// On failure the result is empty and the tests print error.
std::optional<engine::detail::DecodedSound> decode(const std::string& file, std::string& error) {
  return engine::detail::loadSound(file, engine::detail::PcmFormat{44100, 1}, error);
}

// Eight is listed twice, as mp3 and as m4a, so a pack needs 21 number files, or 47 files with the
// letters.
std::vector<std::string> voiceNames(bool letters) {
  std::vector<std::string> names;
  for (int n = 1; n <= 20; ++n) names.push_back("numberSnd" + std::to_string(n) + ".mp3");
  names.push_back("numberSnd8.m4a");
  if (letters) {
    for (int k = 1; k <= 26; ++k) names.push_back("alphaSnd" + std::to_string(k) + ".mp3");
  }
  return names;
}

TEST(ShippedPacks, EveryFileDecodesFitsTheCountsSecondAndIsAsLoudAsTheEnglish) {
  const fs::path sounds = soundsFolder();
  ASSERT_FALSE(sounds.empty());
  std::string error;
  std::vector<double> english;
  for (const auto& name : voiceNames(true)) {
    auto s = decode(name, error);
    ASSERT_TRUE(s) << name << ": " << error;
    english.push_back(integratedLufs(*s));
  }
  std::sort(english.begin(), english.end());
  // The median of the 47 English voices, so one odd recording hardly moves the level the packs are
  // held to.
  const double middle = english[english.size() / 2];
  EXPECT_LT(english.back() - english.front(), 3.0) << "the English voices are not one loudness";

  int packs = 0;
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(sounds / "voices")) {
    if (!entry.is_directory()) continue;
    const std::string code = entry.path().filename().string();
    SCOPED_TRACE(code);
    ++packs;
    // A folder named after no known language fails twice: in idOf, and again because -1 has no
    // pack code.
    EXPECT_FALSE(voicePackCode(idOf(code)).empty()) << "a pack no language plays";
    // Letters are optional but come whole: once alphaSnd1.mp3 is there, all 26 are required.
    const bool letters = fs::exists(entry.path() / "alphaSnd1.mp3");
    std::uintmax_t bytes = 0;
    for (const auto& name : voiceNames(letters)) {
      SCOPED_TRACE(name);
      const std::string file = "voices/" + code + "/" + name;
      auto s = decode(file, error);
      ASSERT_TRUE(s) << error;
      bytes += fs::file_size(entry.path() / name);
      EXPECT_LT(s->seconds(), 1.0);
      EXPECT_GT(s->seconds(), 0.1);
      EXPECT_NEAR(integratedLufs(*s), middle, 1.5);
      int top = 0;
      // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
      for (std::int16_t v : s->samples) top = std::max(top, std::abs(static_cast<int>(v)));
      EXPECT_LT(top, 32700) << "clips";
    }
    EXPECT_LT(bytes, 300'000u) << "over the pack budget";
    total += bytes;
  }
  // Keeps an almost empty voices folder from passing just because the loop had little to check.
  EXPECT_GE(packs, 5);
  EXPECT_LT(total, 20'000'000u);
}

TEST(ShippedPacks, EveryLanguageHasAPackButThoseWhoseSynthesizerMisreadsTheirNumbers) {
  testing_support::useShippedAssets();
  // No synthesizer we have says these languages' numbers right
  // (tools/sound/voices.py, FALLBACK): they count in English, and the popup
  // says so.
  const std::set<std::string> english = {"ad", "ar", "be", "ca", "da", "he",
                                         "no", "px", "ru", "th", "uk", "ur"};
  for (int id = 0; id < kLanguageCount; ++id) {
    std::string code(languageCodes()[id]);
    while (!code.empty() && code.front() == ' ') code.erase(0, 1);
    SCOPED_TRACE(code);
    // Checked both ways: a language off the list must have a pack, and one on the list must not,
    // so adding a pack means taking its code out of the set.
    EXPECT_EQ(hasVoicePack(id), english.count(code) == 0);
  }
  EXPECT_FALSE(hasVoicePack(-1));
}

}  // namespace
}  // namespace zeffolo
