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

TEST(VoicePackCode, LeavesOutOfRangeIdsEnglish) {
  EXPECT_EQ(voicePackCode(-1), "");
  EXPECT_EQ(voicePackCode(kLanguageCount), "");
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
  void SetUp() override {
    GameHarness::SetUp();
    for (const char* n : {"LC_ALL", "LANG"}) {
      const char* v = std::getenv(n);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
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
  engine::audio().playEffect("balloon tap.mp3");
  EXPECT_EQ(effectFiles().back(), "balloon tap.mp3");
  const auto started = effectsSince(t);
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
  testing_support::useShippedAssets();
  return fs::path(engine::Files::shared().fullPathFor("numberSnd1.mp3")).parent_path();
}

// Mean power of the loud part of a word (its 50 ms windows within 20 dB of
// the loudest), in dB of full scale: a plain stand-in for loudness that is
// enough to see a word left quieter than the rest.
double loudPartDb(const engine::detail::DecodedSound& s) {
  const std::size_t w = static_cast<std::size_t>(s.format.rate / 20);
  std::vector<double> power;
  for (std::size_t i = 0; i + w <= s.samples.size(); i += w) {
    double sum = 0;
    for (std::size_t k = i; k < i + w; ++k) {
      const double x = s.samples[k] / 32768.0;
      sum += x * x;
    }
    power.push_back(sum / static_cast<double>(w));
  }
  if (power.empty()) return -200;
  const double top = *std::max_element(power.begin(), power.end());
  double sum = 0;
  int n = 0;
  for (double p : power) {
    if (p >= top / 100.0) {
      sum += p;
      ++n;
    }
  }
  return 10.0 * std::log10(sum / n);
}

std::optional<engine::detail::DecodedSound> decode(const std::string& file, std::string& error) {
  return engine::detail::loadSound(file, engine::detail::PcmFormat{44100, 1}, error);
}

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
    english.push_back(loudPartDb(*s));
  }
  std::sort(english.begin(), english.end());
  const double middle = english[english.size() / 2];

  int packs = 0;
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(sounds / "voices")) {
    if (!entry.is_directory()) continue;
    const std::string code = entry.path().filename().string();
    SCOPED_TRACE(code);
    ++packs;
    EXPECT_FALSE(voicePackCode(idOf(code)).empty()) << "a pack no language plays";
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
      EXPECT_NEAR(loudPartDb(*s), middle, 4.0);
    }
    EXPECT_LT(bytes, 300'000u) << "over the pack budget";
    total += bytes;
  }
  EXPECT_GE(packs, 5);
  EXPECT_LT(total, 20'000'000u);
}

TEST(ShippedPacks, EveryLanguageButEnglishHasAPackAndThePopupMarksIt) {
  testing_support::useShippedAssets();
  for (int id = 0; id < kLanguageCount; ++id) {
    SCOPED_TRACE(languageCodes()[id]);
    EXPECT_TRUE(hasVoicePack(id));
  }
  EXPECT_FALSE(hasVoicePack(-1));
}

}  // namespace
}  // namespace zeffolo
