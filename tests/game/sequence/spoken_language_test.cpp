// A number game played in the language the parent chose: every popped number
// is said in it, the count at the end counts in it, and with the voices set
// to English both are English again.
#include <gtest/gtest.h>

#include <string>

#include "game/core/device_profile.h"
#include "game/core/settings.h"
#include "sequence_fixture.h"

namespace zeffolo::testing {
namespace {

struct SpokenCase {
  const char* name;
  int languageId;
  bool english;        // the parent chose English voices
  const char* folder;  // where the voices come from ("" the English ones)
};

class Spoken : public SequenceGame, public ::testing::WithParamInterface<SpokenCase> {};

TEST_P(Spoken, PoppedNumbersAndTheCountAreSaidInTheChosenLanguage) {
  const SpokenCase& c = GetParam();
  settings::store(keys::IsLocalAppLanguage, true);
  settings::store(keys::MyMultiLanguageID, c.languageId);
  if (c.english) settings::store(keys::VoicesInEnglish, true);
  auto view = enter(Game::Numbers);
  const std::string folder = c.folder;

  const double before = now();
  popSymbol(7);
  EXPECT_EQ(filesSince(before),
            (std::vector<std::string>{"balloon tap.mp3", folder + "numberSnd7.mp3"}));
  popSymbol(8);  // eight is said from its own recording on a pop
  EXPECT_EQ(filesSince(before).back(), folder + "numberSnd8.m4a");

  for (int j = 1; j <= 20; ++j) {
    if (j != 7 && j != 8) popSymbol(j);
  }
  ASSERT_TRUE(skyCleared(*view));
  const double last = now();
  advance(2.0 + 0.55 * 20 + 1.5);
  std::vector<std::string> counted;
  for (const auto& e : effectsSince(last)) {
    if (e.file.find("numberSnd") != std::string::npos) counted.push_back(e.file);
  }
  std::vector<std::string> expected;
  for (int j = 1; j <= 20; ++j)
    expected.push_back(folder + "numberSnd" + std::to_string(j) + ".mp3");
  EXPECT_EQ(counted, expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, Spoken,
                         ::testing::Values(SpokenCase{"french", 19, false, "voices/fr/"},
                                           SpokenCase{"german", 10, false, "voices/de/"},
                                           SpokenCase{"polish", 37, false, "voices/pl/"},
                                           SpokenCase{"polish_english_voices", 37, true, ""}),
                         [](const ::testing::TestParamInfo<SpokenCase>& p) {
                           return p.param.name;
                         });

}  // namespace
}  // namespace zeffolo::testing
