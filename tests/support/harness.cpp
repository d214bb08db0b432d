/*
 * Runs the engine headless under a test: set-up resets the shared director, seeds the shared
 * random generator and points the global log and event sinks at this fixture's lists. Input is
 * queued on the loop and then delivered by advancing frames, so game time moves only when a helper
 * steps it. The log and event queries search what the sinks gathered.
 */
#include "harness.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/events.h"
#include "engine/base/random.h"

namespace testing_support {

void EngineHarness::SetUp() {
  engine::Director::shared().reset();
  engine::Random::shared().seed(kSeed);
  logs_.clear();
  events_.clear();
  engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
  engine::setEventSink([this](double time, std::string_view kind, const nlohmann::json& details) {
    events_.push_back(RecordedEvent{time, std::string(kind), details});
  });
  loop_ = std::make_unique<engine::HeadlessLoop>(kFrame);
}

void EngineHarness::TearDown() {
  // Scenes go while the sinks still point here: their goodbyes may log.
  engine::Director::shared().reset();
  // Both sinks capture this fixture, so they must be detached before it is destroyed.
  engine::setEventSink(nullptr);
  engine::setLogSink(nullptr);
  loop_.reset();
}

void EngineHarness::run(const engine::ScenePtr& scene) {
  engine::Director::shared().runWithScene(scene);
}

void EngineHarness::tap(float x, float y, int id) {
  loop_->queueTouchBegan(id, engine::Vec2(x, y));
  loop_->advanceFrames(1);
  loop_->queueTouchEnded(id, engine::Vec2(x, y));
  loop_->advanceFrames(1);
}

void EngineHarness::back() {
  loop_->queueBack();
  loop_->advanceFrames(1);
}

EngineHarness::Range EngineHarness::rangeOver(double seconds,
                                             const std::function<float()>& read) {
  const float first = read();
  Range r{first, first};
  // Half a frame of slack keeps rounding in the summed t from dropping the last frame: 0.05 s
  // gives a limit near 0.058, so t takes 0.017, 0.033 and 0.05, three frames.
  for (double t = kFrame; t <= seconds + kFrame / 2; t += kFrame) {
    advanceFrames(1);
    const float v = read();
    r.low = std::min(r.low, v);
    r.high = std::max(r.high, v);
  }
  return r;
}

bool EngineHarness::frameUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    advanceFrames(1);
  }
  // The last frame may have met the condition after the loop's final check.
  return done();
}

bool EngineHarness::logged(const std::string& fragment) const {
  for (const auto& l : logs_) {
    if (l.find(fragment) != std::string::npos) return true;
  }
  return false;
}

std::vector<RecordedEvent> EngineHarness::eventsOf(const std::string& kind) const {
  std::vector<RecordedEvent> out;
  for (const auto& e : events_) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

}  // namespace testing_support
