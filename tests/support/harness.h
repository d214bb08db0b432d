// The fixture every engine and game test can stand on: a fresh director, a
// fixed random seed, captured log lines and events, and a fixed 1/60 s
// frame clock with scripted taps and Back presses.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/headless_loop.h"

namespace testing_support {

struct RecordedEvent {
  double time;
  std::string kind;
  nlohmann::json details;
};

class EngineHarness : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr std::uint32_t kSeed = 12345;

  void SetUp() override;
  void TearDown() override;

  engine::Director& director() { return engine::Director::shared(); }
  engine::HeadlessLoop& loop() { return *loop_; }

  // Runs `scene` as the first scene.
  void run(const engine::ScenePtr& scene);
  // A tap in design space: down now, up one frame later (both delivered
  // during the next two frames, which this runs).
  void tap(float x, float y, int id = 0);
  // A Back press, delivered during the next frame, which this runs.
  void back();
  void advance(double seconds) { loop_->advance(seconds); }
  void advanceFrames(std::uint64_t n) { loop_->advanceFrames(n); }
  double now() const { return engine::Director::shared().totalTime(); }

  // What `read` gives now and after each frame of `seconds`, at its lowest and
  // highest: whether a thing on screen moved, and how far.
  struct Range {
    float low, high;
    bool still() const { return low == high; }
  };
  Range rangeOver(double seconds, const std::function<float()>& read);
  // Runs frames, giving a worker thread a moment between them, until `done`
  // holds or `maxFrames` have run; the caller asserts on the outcome, not
  // on time.
  bool frameUntil(const std::function<bool()>& done, int maxFrames = 3000);

  const std::vector<std::string>& logs() const { return logs_; }
  bool logged(const std::string& fragment) const;
  const std::vector<RecordedEvent>& events() const { return events_; }
  std::vector<RecordedEvent> eventsOf(const std::string& kind) const;

 private:
  std::unique_ptr<engine::HeadlessLoop> loop_;
  std::vector<std::string> logs_;
  std::vector<RecordedEvent> events_;
};

}  // namespace testing_support
