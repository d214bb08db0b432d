// Every skeleton the game ships reads with its atlas, and carries the
// skins, animations and bones the screens ask for by name.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/skeleton/skeleton_asset.h"
#include "skeleton_test_support.h"

using namespace engine;

namespace {

const std::filesystem::path kSkeletons =
    std::filesystem::path(ZEFFOLO_SOURCE_DIR) / "assets/game/skeletons";

// What the screens need of a shipped skeleton, by file stem.
struct Needs {
  std::vector<const char*> animations;
  std::vector<const char*> bones;
};

// A skeleton with no entry here still goes through the loading checks, while an entry adds names
// that must be found in its data. Each n gives three stems, so 8 gives "Normal_8", "8" and "8_1".
std::map<std::string, Needs> needsByStem() {
  std::map<std::string, Needs> needs;
  for (int n = 1; n <= 8; ++n) {
    // Only "Normal_8" is asked for "Layer 0"; "Normal_1" to "Normal_7" must have "Balloon_1".
    const char* bone = n == 8 ? "Layer 0" : "Balloon_1";
    needs["Normal_" + std::to_string(n)] = {{"idle1"}, {bone}};
    needs[std::to_string(n)] = {{"idle1"}, {}};
    needs[std::to_string(n) + "_1"] = {{"idle1"}, {}};
  }
  needs["face"] = {{"idle_EB"}, {}};
  needs["sun"] = {{"idle", "idle_EB", "Down", "Left", "Right", "UP", "Tap", "Tap2"}, {}};
  needs["sun_2"] = needs["sun"];
  return needs;
}

}  // namespace

TEST(ShippedSkeletons, EveryOneReadsWithItsAtlas) {
  ASSERT_TRUE(std::filesystem::is_directory(kSkeletons)) << "no shipped skeletons in " << kSkeletons;
  std::vector<std::string> saved = Files::shared().searchPaths();
  // The assets are loaded by bare file name, so both the skeleton folder and the images folder
  // beside it have to be on the search path.
  Files::shared().setSearchPaths(
      {kSkeletons.string(), (kSkeletons.parent_path() / "images").string()});
  auto needs = needsByStem();
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSkeletons)) {
    if (entry.path().extension() != ".json") continue;
    std::string stem = entry.path().stem().string();
    SCOPED_TRACE(stem);
    // A new recorder for each skeleton, made before the load, keeps the counts below to the lines
    // this one caused.
    skeleton_test::LogRecorder logs;
    SkeletonAsset asset = loadSkeletonAsset(stem + ".json", stem + ".atlas");
    ASSERT_TRUE(asset) << logs.all();
    EXPECT_EQ(logs.count("Error reading"), 0) << logs.all();
    EXPECT_EQ(logs.count("missing picture"), 0) << logs.all();
    EXPECT_TRUE(asset.data->defaultSkin()) << "no skin \"default\"";
    for (const auto& page : asset.atlas->pages()) {
      // A texture that exists may still be a placeholder, so a non-null pointer alone does not
      // show that the picture was found.
      ASSERT_TRUE(page.texture);
      EXPECT_FALSE(page.texture->isPlaceholder()) << page.name;
    }
    if (auto it = needs.find(stem); it != needs.end()) {
      for (const char* anim : it->second.animations)
        EXPECT_TRUE(asset.data->findAnimation(anim)) << anim;
      for (const char* bone : it->second.bones) EXPECT_TRUE(asset.data->findBone(bone)) << bone;
    }
    ++read;
  }
  Files::shared().setSearchPaths(saved);
  // Without this, a folder holding no .json file would pass, as the loop would check nothing.
  EXPECT_GT(read, 0);
}
