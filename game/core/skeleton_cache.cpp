/*
 * Hands out skeleton nodes built on parsed data that is read once and then shared through an
 * in-memory table. create() asks the settings store which slot an atlas has and trusts the answer
 * only if that slot is filled; otherwise readAndRecord() loads the files and notes the new slot.
 * The table and its bookkeeping live apart, so they can disagree, and the checks in create()
 * settle that.
 */
#include "game/core/skeleton_cache.h"

#include "engine/base/log.h"
#include "game/core/settings.h"

namespace zeffolo {

SkeletonDataCache& SkeletonDataCache::shared() {
  static SkeletonDataCache cache;
  return cache;
}

void SkeletonDataCache::resetForTests() {
  // Only this object's members are reset; the store keeps its flags and slot numbers. A later
  // create() then finds an empty slot and reads the files again.
  for (auto& slot : mydata_) slot = engine::SkeletonAsset{};
  firstCreationDone_ = false;
  fileReads_ = 0;
}

void SkeletonDataCache::prepareOnFirstUse() {
  if (firstCreationDone_) return;
  // Set before the store is asked, so the preparation is considered once per process whichever way
  // it ends.
  firstCreationDone_ = true;
  if (settings::read(keys::IsAppOpenFirsTime_Skeleton)) return;
  for (int i = 1; i <= kPreparedSlots; ++i)
    mydata_[static_cast<std::size_t>(i)] = engine::SkeletonAsset{};
  // Starting values of the two counters: the next free slot, 1, and the next record number, 1000.
  settings::store(keys::SkeletonIndex, 1);
  settings::store(keys::IsAppOpenFirsTime_Skeleton, true);
  settings::store(keys::SkeletonResetData, kFirstSkeletonRecord);
}

engine::SkeletonAsset SkeletonDataCache::readAndRecord(const std::string& jsonFile,
                                                       const std::string& atlasFile, float scale) {
  ++fileReads_;
  engine::SkeletonAsset asset = engine::loadSkeletonAsset(jsonFile, atlasFile, scale);
  if (!asset) return asset;  // the reader has said what is wrong; nothing to remember
  engine::logDebug("%s Created From File ", atlasFile.c_str());

  const int slot = settings::read(keys::SkeletonIndex);
  // The slot comes from the store, so both ends are checked before it is used as an index; a key
  // never written reads 0 and is refused here too.
  if (slot < 1 || slot >= kSlots) {
    // The table is full: this atlas is read again for every node rather than
    // written past the table's end.
    engine::log("Skeleton cache full (slot %d of %d): %s is not cached", slot, kSlots,
                atlasFile.c_str());
    return asset;
  }
  settings::storeBool(keys::SkeletonDataFlag(atlasFile), true);
  mydata_[static_cast<std::size_t>(slot)] = asset;
  settings::storeInt(keys::SkeletonDataIndexNumber(atlasFile), slot);
  // Both counters move on only after a successful load. The first atlas takes slot 1 and record
  // 1000, leaving 2 and 1001 for the next.
  settings::store(keys::SkeletonIndex, slot + 1);
  const int record = settings::read(keys::SkeletonResetData);
  settings::storeString(keys::SkeletonRecord(record), atlasFile);
  settings::store(keys::SkeletonResetData, record + 1);
  return asset;
}

std::shared_ptr<engine::SkeletonNode> SkeletonDataCache::create(const std::string& jsonFile,
                                                                const std::string& atlasFile,
                                                                float scale) {
  prepareOnFirstUse();
  // The atlas name alone is the key: on a hit, jsonFile and scale are not looked at, and the data
  // keeps the scale of its first read.
  if (settings::readBool(keys::SkeletonDataFlag(atlasFile))) {
    const int slot = settings::readInt(keys::SkeletonDataIndexNumber(atlasFile));
    if (slot >= 1 && slot < kSlots && mydata_[static_cast<std::size_t>(slot)]) {
      engine::logDebug("%s Created From Cache Animations ", atlasFile.c_str());
      return engine::SkeletonNode::create(mydata_[static_cast<std::size_t>(slot)]);
    }
    // The store says cached but this process's table has nothing there (its
    // records were not cleared at launch): read the files instead of
    // building on an empty slot.
  }
  engine::SkeletonAsset asset = readAndRecord(jsonFile, atlasFile, scale);
  if (!asset)
    return engine::SkeletonNode::create(std::shared_ptr<const engine::SkeletonData>(), nullptr);
  return engine::SkeletonNode::create(asset);
}

std::shared_ptr<engine::SkeletonNode> createSkeleton(const std::string& jsonFile,
                                                     const std::string& atlasFile) {
  return SkeletonDataCache::shared().create(jsonFile, atlasFile, 1.0f);
}

}  // namespace zeffolo
