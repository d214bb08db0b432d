// The process-wide skeleton-data cache: one read per atlas, shared data, and
// the store bookkeeping that the next launch clears.
#include "game/core/skeleton_cache.h"

#include <gtest/gtest.h>

#include "engine/storage/settings_store.h"
#include "game/app/game_application.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

using engine::SettingsStore;

class SkeletonCache : public testing_support::GameHarness {
 protected:
  SkeletonDataCache& cache() { return SkeletonDataCache::shared(); }
};

// Covers both the sharing and the lifetime of the data: it must not die with the node that first
// caused it to be read.
TEST_F(SkeletonCache, TwoNodesFromOneAtlasReadTheFilesOnceAndShareTheData) {
  resetSkeletonCacheRecords();  // as the launch leaves the store
  auto first = createSkeleton("Normal_1.json", "Normal_1.atlas");
  auto second = createSkeleton("Normal_1.json", "Normal_1.atlas");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->hasSkeleton());
  EXPECT_EQ(cache().fileReads(), 1);
  EXPECT_EQ(first->skeletonData(), second->skeletonData());
  EXPECT_TRUE(logged("Normal_1.atlas Created From File "));
  EXPECT_TRUE(logged("Normal_1.atlas Created From Cache Animations "));

  // Destroying the first leaves the second whole, and a third still shares.
  first.reset();
  // Playing an animation and looking up a bone both use the shared data, so this would fail if the
  // first node had taken it along.
  ASSERT_TRUE(second->setAnimation(1, "idle1", true));
  second->update(0.5f);
  EXPECT_NE(second->findBone("Balloon_1"), nullptr);
  auto third = createSkeleton("Normal_1.json", "Normal_1.atlas");
  EXPECT_EQ(third->skeletonData(), second->skeletonData());
  EXPECT_EQ(cache().fileReads(), 1);
}

// Slots count from 1 and the name list from key 1000. Two atlases take slots 1 and 2 and keys 1000
// and 1001, leaving 3 and 1002 as the next free values.
TEST_F(SkeletonCache, RecordsEachAtlasInTheStore) {
  resetSkeletonCacheRecords();
  createSkeleton("Normal_1.json", "Normal_1.atlas");
  createSkeleton("sun.json", "sun.atlas");
  SettingsStore& store = SettingsStore::shared();
  EXPECT_TRUE(store.getBoolForKey("IsAppOpenFirsTime_Skeleton"));
  EXPECT_TRUE(store.getBoolForKey("SkeletonDataFlag_Normal_1.atlas"));
  EXPECT_TRUE(store.getBoolForKey("SkeletonDataFlag_sun.atlas"));
  EXPECT_EQ(store.getIntegerForKey("SkeletonDataIndexNumber_Normal_1.atlas"), 1);
  EXPECT_EQ(store.getIntegerForKey("SkeletonDataIndexNumber_sun.atlas"), 2);
  EXPECT_EQ(store.getIntegerForKey("SkeletonIndex"), 3);
  EXPECT_EQ(store.getStringForKey("1000"), "Normal_1.atlas");
  EXPECT_EQ(store.getStringForKey("1001"), "sun.atlas");
  EXPECT_EQ(store.getIntegerForKey("SkeletonResetData"), 1002);

  // The next process's launch clears exactly these two flags.
  cache().resetForTests();
  // The cache was emptied first, as in a new process, while the store kept its flags. This call
  // must clear them by itself and set the list back to 1000.
  resetSkeletonCacheRecords();
  EXPECT_FALSE(store.getBoolForKey("SkeletonDataFlag_Normal_1.atlas"));
  EXPECT_FALSE(store.getBoolForKey("SkeletonDataFlag_sun.atlas"));
  EXPECT_EQ(store.getIntegerForKey("SkeletonResetData"), 1000);
  createSkeleton("sun.json", "sun.atlas");
  // The count is 1, not 3, because it started again with the emptied cache. The sun atlas now gets
  // slot 1, where it had 2 before.
  EXPECT_EQ(cache().fileReads(), 1);
  EXPECT_EQ(store.getIntegerForKey("SkeletonDataIndexNumber_sun.atlas"), 1);
}

// The store survives a restart but the data in memory doesn't, so a flag alone can't prove that a
// slot is filled.
TEST_F(SkeletonCache, AStaleFlagWithoutDataReadsTheFilesInsteadOfBuildingOnNothing) {
  // A store whose flags were not cleared (no launch ran in this process).
  SettingsStore& store = SettingsStore::shared();
  store.setBoolForKey("IsAppOpenFirsTime_Skeleton", true);
  store.setBoolForKey("SkeletonDataFlag_face.atlas", true);
  // Slot 7 is recorded but holds nothing in this process. Trusting it would give a node without a
  // skeleton.
  store.setIntegerForKey("SkeletonDataIndexNumber_face.atlas", 7);
  store.setIntegerForKey("SkeletonIndex", 8);
  auto node = createSkeleton("face.json", "face.atlas");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->hasSkeleton());
  EXPECT_EQ(cache().fileReads(), 1);
}

TEST_F(SkeletonCache, AFullTableBuildsWithoutCachingAndNeverWritesPastItsEnd) {
  resetSkeletonCacheRecords();
  createSkeleton("face.json", "face.atlas");  // prepares the table
  // This must come after the first createSkeleton, which prepares the table and would otherwise
  // set the index itself. With the index at kSlots no slot is left.
  SettingsStore::shared().setIntegerForKey("SkeletonIndex", SkeletonDataCache::kSlots);
  auto a = createSkeleton("sun.json", "sun.atlas");
  auto b = createSkeleton("sun.json", "sun.atlas");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->hasSkeleton());
  EXPECT_EQ(cache().fileReads(), 3);  // face once, the uncached sun twice
  EXPECT_FALSE(SettingsStore::shared().getBoolForKey("SkeletonDataFlag_sun.atlas"));
  // The index stays at the limit instead of moving past it, so later builds also take the uncached
  // path.
  EXPECT_EQ(SettingsStore::shared().getIntegerForKey("SkeletonIndex"), SkeletonDataCache::kSlots);
  EXPECT_TRUE(logged("Skeleton cache full"));
}

// A failed read still returns a node, so callers must ask hasSkeleton rather than test for null.
TEST_F(SkeletonCache, AnUnreadableSkeletonGivesAnEmptyNodeAndIsNotRecorded) {
  resetSkeletonCacheRecords();
  auto node = createSkeleton("no_such.json", "no_such.atlas");
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->hasSkeleton());
  EXPECT_TRUE(logged("Error reading atlas file."));
  EXPECT_FALSE(SettingsStore::shared().getBoolForKey("SkeletonDataFlag_no_such.atlas"));
  // The next free slot is still 1: a failure uses up no slot, and with no flag set it isn't taken
  // for cached data later.
  EXPECT_EQ(SettingsStore::shared().getIntegerForKey("SkeletonIndex"), 1);
}

}  // namespace
}  // namespace zeffolo
