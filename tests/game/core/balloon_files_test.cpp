// Which files a colour balloon is built from: the plain ones, or with
// colour-blind-safe balloons on the patterned twins, named in one place so
// the skeleton cache keeps one entry per atlas file.
#include "game/core/balloon_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/files.h"
#include "game/core/settings.h"
#include "game/core/skeleton_cache.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

// One row of the name table: n and patterned go in, the other five fields are what must come out.
struct NameCase {
  int n;
  bool patterned;
  const char* json;
  const char* atlas;
  const char* page;
  const char* popPicture;
  const char* word;
};

class BalloonNames : public testing::TestWithParam<NameCase> {};

TEST_P(BalloonNames, PlainOrPatternedByColour) {
  const NameCase& c = GetParam();
  const BalloonFiles files = balloonFiles(c.n, c.patterned);
  EXPECT_EQ(files.json, c.json);
  EXPECT_EQ(files.atlas, c.atlas);
  EXPECT_EQ(files.page, c.page);
  EXPECT_EQ(files.popPicture, c.popPicture);
  EXPECT_EQ(colourWordSound(c.n), c.word);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BalloonNames,
    testing::Values(NameCase{1, false, "Normal_1.json", "Normal_1.atlas", "Normal_1_atlas.png",
                             "Normal_1.png", "RED.mp3"},
                    NameCase{1, true, "Patterned_1.json", "Patterned_1.atlas",
                             "Patterned_1_atlas.png", "Patterned_1.png", "RED.mp3"},
                    NameCase{5, true, "Patterned_5.json", "Patterned_5.atlas",
                             "Patterned_5_atlas.png", "Patterned_5.png", "LIGHT BLUE.mp3"},
                    NameCase{8, false, "Normal_8.json", "Normal_8.atlas", "Normal_8_atlas.png",
                             "Normal_8.png", "PINK.mp3"},
                    NameCase{8, true, "Patterned_8.json", "Patterned_8.atlas",
                             "Patterned_8_atlas.png", "Patterned_8.png", "PINK.mp3"},
                    // A number out of range is a slip in the caller: the nearest colour,
                    // never a file that does not exist.
                    NameCase{0, true, "Patterned_1.json", "Patterned_1.atlas",
                             "Patterned_1_atlas.png", "Patterned_1.png", "RED.mp3"},
                    NameCase{9, false, "Normal_8.json", "Normal_8.atlas", "Normal_8_atlas.png",
                             "Normal_8.png", "PINK.mp3"}),
    [](const testing::TestParamInfo<NameCase>& c) {
      // The number alone would repeat, and test names within a suite must be unique. Rows 1/false
      // and 1/true become Plain_1 and Patterned_1.
      return std::string(c.param.patterned ? "Patterned" : "Plain") + "_" +
             std::to_string(c.param.n);
    });

class BalloonSetting : public testing_support::GameHarness {};

// Here balloonFiles gets no second argument, so the stored setting chooses the set: balloon 3 is
// plain after launch, and once the setting is on all eight numbers are patterned.
TEST_F(BalloonSetting, OffUntilAParentTurnsItOnAndThenEveryColourHasItsFilesAndVoice) {
  launch();
  EXPECT_FALSE(colourBlindBalloons());
  EXPECT_EQ(balloonFiles(3).atlas, "Normal_3.atlas");
  settings::store(keys::ColourBlindBalloons, true);
  // Reading by the literal key pins the name under which the choice is saved. Renaming it would
  // lose a choice already stored on a device.
  EXPECT_TRUE(engine::SettingsStore::shared().getBoolForKey("ColourBlindBalloons"));
  for (int n = 1; n <= 8; ++n) {
    const BalloonFiles files = balloonFiles(n);
    EXPECT_EQ(files.atlas, "Patterned_" + std::to_string(n) + ".atlas");
    // The names are built from the number, so a missing picture or sound would show only here, not
    // in the name table.
    for (const std::string& f :
         {files.json, files.atlas, files.page, files.popPicture, colourWordSound(n)})
      EXPECT_TRUE(engine::Files::shared().exists(f)) << f << " is not shipped";
  }
}

TEST_F(BalloonSetting, PlainAndPatternedEachKeepOneCacheEntry) {
  launch();
  auto& cache = SkeletonDataCache::shared();
  // Only the growth of the counter matters, so reads made before this point don't count.
  const int before = cache.fileReads();
  for (bool patterned : {false, true, false, true}) {
    const BalloonFiles files = balloonFiles(2, patterned);
    // The node goes away at the end of each pass. The third and fourth passes can therefore only
    // avoid a read if the cache itself keeps the data: four builds, two reads.
    auto node = createSkeleton(files.json, files.atlas);
    ASSERT_TRUE(node && node->hasSkeleton()) << files.atlas;
  }
  EXPECT_EQ(cache.fileReads() - before, 2);
  // The flags are keyed by atlas name, so neither set overwrites the other's record.
  EXPECT_TRUE(settings::readBool(keys::SkeletonDataFlag("Normal_2.atlas")));
  EXPECT_TRUE(settings::readBool(keys::SkeletonDataFlag("Patterned_2.atlas")));
}

}  // namespace
}  // namespace zeffolo
