// A skeleton file read together with its atlas: what many skeleton nodes
// share. Both parts are immutable; hold them as long as any node uses them
// (the nodes made from an asset keep shared references themselves).
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

struct SkeletonAsset {
  std::shared_ptr<const Atlas> atlas;
  std::shared_ptr<const SkeletonData> data;

  explicit operator bool() const { return atlas != nullptr && data != nullptr; }
};

// Reads the atlas, then the skeleton against it, through engine::Files;
// `scale` multiplies the skeleton's lengths, positions and sizes. When the
// atlas cannot be read this logs "Error reading atlas file." and when the
// skeleton cannot, "Error reading skeleton data file.", each followed by a
// line with the reader's own message; the result is then empty.
SkeletonAsset loadSkeletonAsset(const std::string& skeletonFile, const std::string& atlasFile,
                                float scale = 1.0f);

}  // namespace engine
