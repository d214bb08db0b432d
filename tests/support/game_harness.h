// The fixture of the game tests: the whole game as a player's device would
// run it, headless. A fresh director and fresh globals, a fixed seed and a
// fixed 1/60 s frame clock, the real settings store in a temporary folder,
// the shipped assets, and the recording audio device. Tests tap, press Back,
// advance time, and read what played, which scene runs and what was stored.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/scene/layer.h"
#include "support/harness.h"

namespace testing_support {

class GameHarness : public EngineHarness {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Launches as the Java side would on its first surface (frame size in
  // pixels), running the splash.
  void launch(int frameWidth = 2048, int frameHeight = 1536);
  // A second launch in the same test, as a new process would do it: the
  // store is read back from its file, globals start over.
  void relaunch(int frameWidth = 2048, int frameHeight = 1536);

  engine::RecordingAudio& audio() { return *audio_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

  // Files of the effects started so far, in order.
  std::vector<std::string> effectFiles() const;
  // Effects started at or after `since` (seconds of game time).
  std::vector<engine::EffectVoice> effectsSince(double since) const;
  std::vector<std::string> audibleEffectFiles() const;

  // The first layer of the running scene of type T, or null.
  template <typename T>
  std::shared_ptr<T> runningLayer() const {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
      if (auto layer = std::dynamic_pointer_cast<T>(child)) return layer;
    }
    return nullptr;
  }

  // Counts every node under the running scene (itself included).
  std::size_t nodeCount() const;

 private:
  std::filesystem::path dataFolder_;
  std::shared_ptr<engine::RecordingAudio> audio_;
};

// Puts the engine's file search paths on the shipped assets (also for tests
// that do not use the fixture).
void useShippedAssets();

}  // namespace testing_support
