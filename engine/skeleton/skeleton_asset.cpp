/*
 * The atlas goes first because the skeleton reader looks its regions up in it; a failure of either
 * read returns early with both pointers null, so half an asset is never handed out.
 */
#include "engine/skeleton/skeleton_asset.h"

#include "engine/base/log.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine {

SkeletonAsset loadSkeletonAsset(const std::string& skeletonFile, const std::string& atlasFile,
                                float scale) {
  auto atlas = Atlas::readFile(atlasFile);
  if (!atlas) {
    logLine("Error reading atlas file.");
    logLine(atlas.error);
    return {};
  }
  auto data = SkeletonJson::readFile(skeletonFile, atlas.value.get(), scale);
  if (!data) {
    logLine("Error reading skeleton data file.");
    logLine(data.error);
    return {};
  }
  return SkeletonAsset{std::move(atlas.value), std::move(data.value)};
}

}  // namespace engine
