// Every skeleton node of the game comes from here: parsed skeleton data is
// kept for the rest of the process in a table keyed by atlas file name, so a
// balloon built a hundred times is read from disk once. The settings store
// keeps the table's bookkeeping (which atlas sits in which slot), and the
// launch clears it, because the table itself lives only in memory.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/skeleton/skeleton_asset.h"
#include "engine/skeleton/skeleton_node.h"

namespace zeffolo {

class SkeletonDataCache {
 public:
  static SkeletonDataCache& shared();

  // A node on the cached data of `atlasFile`, reading both files the first
  // time. A file that cannot be read gives a node that draws nothing (the
  // reader logs why) and is not recorded, so a later call tries again.
  std::shared_ptr<engine::SkeletonNode> create(const std::string& jsonFile,
                                               const std::string& atlasFile, float scale = 1.0f);

  // How many times files were read (tests: one read per atlas).
  int fileReads() const { return fileReads_; }
  // Forgets everything, as a new process would.
  void resetForTests();

  static constexpr int kSlots = 200;  // slot 0 is never used
  static constexpr int kPreparedSlots = 100;

 private:
  void prepareOnFirstUse();
  engine::SkeletonAsset readAndRecord(const std::string& jsonFile, const std::string& atlasFile,
                                      float scale);

  std::array<engine::SkeletonAsset, kSlots> mydata_{};
  bool firstCreationDone_ = false;
  int fileReads_ = 0;
};

// Shorthand for SkeletonDataCache::shared().create(json, atlas, 1).
std::shared_ptr<engine::SkeletonNode> createSkeleton(const std::string& jsonFile,
                                                     const std::string& atlasFile);

}  // namespace zeffolo
