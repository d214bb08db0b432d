/*
 * Gives each game test its own data folder and a fresh copy of the process-wide state the game
 * keeps. SetUp builds on the engine fixture, points the file and settings singletons at the
 * folder, clears the game's globals and caches, and installs a recording audio device; TearDown
 * clears the same state again and deletes the folder. A relaunch repeats the clearing but keeps
 * the folder, so stored settings carry over. The queries read the recorder and the director's
 * running scene.
 */
#include "support/game_harness.h"

#include <atomic>
#include <functional>

#include <unistd.h>

#include "engine/base/files.h"
#include "engine/base/random.h"
#include "engine/render/texture.h"
#include "engine/storage/settings_store.h"
#include "game/app/native_init.h"
#include "game/core/globals.h"
#include "game/core/skeleton_cache.h"

namespace testing_support {
namespace fs = std::filesystem;

void useShippedAssets() {
  const fs::path root = fs::path(ZEFFOLO_SOURCE_DIR) / "assets" / "game";
  std::vector<std::string> folders;
  for (const char* kind : {"images", "skeletons", "particles", "sounds", "fonts", "data"}) {
    folders.push_back((root / kind).string());
  }
  engine::Files::shared().setSearchPaths(std::move(folders));
}

void GameHarness::SetUp() {
  EngineHarness::SetUp();
  static std::atomic<int> serial{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info->name();
  for (char& c : name) {
    // A slash left in would nest folders, and TearDown would then delete only the innermost.
    if (c == '/') c = '_';  // parameterised tests are named "Case/3"
  }
  // The process id keeps test programs running side by side apart, the serial the tests within
  // one: "zeffolo-test-4242-0-Case_3".
  dataFolder_ = fs::temp_directory_path() / ("zeffolo-test-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(serial++) + "-" + name);
  fs::remove_all(dataFolder_);
  fs::create_directories(dataFolder_);
  engine::Files::shared().setWritablePath(dataFolder_.string());
  engine::SettingsStore::shared().useFolder(dataFolder_.string());
  useShippedAssets();

  zeffolo::resetGlobals();
  zeffolo::forgetApplicationForTests();
  zeffolo::SkeletonDataCache::shared().resetForTests();
  // The recorder runs on the director's clock, so its start times compare directly with now().
  audio_ = std::make_shared<engine::RecordingAudio>(
      [] { return engine::Director::shared().totalTime(); });
  engine::AudioEngine::setShared(audio_);
}

void GameHarness::TearDown() {
  // Scenes go first, while the recorder, caches and globals they may use are still in place.
  engine::Director::shared().reset();
  engine::AudioEngine::setShared(nullptr);
  zeffolo::forgetApplicationForTests();
  zeffolo::SkeletonDataCache::shared().resetForTests();
  zeffolo::resetGlobals();
  engine::TextureCache::shared().removeAll();
  EngineHarness::TearDown();
  std::error_code ec;
  // With an error code a failed delete does not throw, so it cannot fail a finished test.
  fs::remove_all(dataFolder_, ec);
}

void GameHarness::launch(int frameWidth, int frameHeight) {
  zeffolo::onSurfaceCreated(frameWidth, frameHeight);
}

void GameHarness::relaunch(int frameWidth, int frameHeight) {
  engine::Director::shared().reset();
  zeffolo::forgetApplicationForTests();
  zeffolo::SkeletonDataCache::shared().resetForTests();
  zeffolo::resetGlobals();
  engine::SettingsStore::shared().useFolder(dataFolder_.string());
  launch(frameWidth, frameHeight);
}

std::vector<std::string> GameHarness::effectFiles() const {
  std::vector<std::string> files;
  for (const auto& v : audio_->effects()) files.push_back(v.file);
  return files;
}

std::vector<engine::EffectVoice> GameHarness::effectsSince(double since) const {
  std::vector<engine::EffectVoice> out;
  for (const auto& v : audio_->effects()) {
    // The slack absorbs rounding in summed frame times: with since at 2.0, an effect stamped
    // 1.9999999995 still counts.
    if (v.startedAt >= since - 1e-9) out.push_back(v);
  }
  return out;
}

std::vector<std::string> GameHarness::audibleEffectFiles() const {
  std::vector<std::string> files;
  for (const auto& v : audio_->audibleEffects()) files.push_back(v.file);
  return files;
}

std::size_t GameHarness::nodeCount() const {
  engine::Scene* scene = engine::Director::shared().runningScene();
  if (!scene) return 0;
  std::size_t count = 0;
  // A std::function because the lambda calls itself by name; a scene with two childless layers
  // gives 3.
  std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
    ++count;
    for (const auto& c : n->children()) walk(c.get());
  };
  walk(scene);
  return count;
}

}  // namespace testing_support
