// The one owner of the screens' vertical scale. The Java side shrinks the
// game to make room for a banner: it sends a height in percent from its own
// thread (AndroidJNI::ScaleMyView), and every screen follows it. A negative
// value means "anchored at the bottom". Separately, the director gives every
// incoming scene the stored "Scale_Ratio" at a scene change.
//
// The rule has two forms:
// - play: the sign picks the anchor (bottom when negative, top otherwise)
//   and the size is the absolute value;
// - menu: always anchored at the top, the value cut to whole percent with
//   its sign dropped.
// At creation both forms take the current value at once, the play anchor
// rule included.
//
// Threads: receive() may be called from any thread; everything else runs on
// the main thread. An update is never lost: the waiting flag is taken with
// one exchange before the value is read, so a value that arrives while a
// screen applies the previous one stays waiting for the next frame.
#pragma once

#include <atomic>
#include <functional>

#include "engine/base/geometry.h"

namespace engine {
class Node;
}

namespace zeffolo {

enum class ScaleForm { Menu, Play };

// Where a screen pivots and how tall it is (1 = full height).
struct ScaleView {
  engine::Vec2 anchor;
  float scaleY = 1.0f;
};

class VerticalScale {
 public:
  static VerticalScale& shared();

  static constexpr float kFullHeight = 100.0f;  // percent
  static constexpr float kFollowSeconds = 0.5f;

  // Any thread: a new height in percent; the screens follow on their next
  // frame. The value is held in what a banner can leave (clamped()), and a
  // clamp is logged.
  void receive(float percent);
  // The height a sent value becomes: its magnitude held in 25 ... 100 with
  // its sign kept (the sign picks the anchor), and 0 as full height. Beyond
  // these the screens would collapse or grow past the window.
  static float clamped(float percent);
  static constexpr float kLeastHeight = 25.0f;  // percent
  float percent() const { return percent_.load(); }
  // A value has arrived that no screen has taken yet.
  bool hasUpdate() const { return waiting_.load(); }

  // At creation: the current value, and whatever was waiting counts as taken.
  ScaleView atCreation();
  // Every frame: when a value is waiting, takes it, hands it to `apply` in
  // `form` and returns true. A value that arrives during `apply` waits for
  // the next call.
  bool takeUpdate(ScaleForm form, const std::function<void(const ScaleView&)>& apply);

  // The scale every incoming scene gets at a scene change ("Scale_Ratio").
  float sceneChangeScale() const;

  // Full height, nothing waiting: a new process, for tests.
  void reset();

  // The rule itself, as a pure function of the value in percent.
  static ScaleView viewFor(float percent, ScaleForm form);

 private:
  std::atomic<float> percent_{kFullHeight};
  std::atomic<bool> waiting_{false};
};

// A screen's layer at creation: anchor and height at once.
void applyScaleAtCreation(engine::Node& layer);
// A screen's layer every frame: when a value waits, moves to it over
// kFollowSeconds in `form`.
void followScale(engine::Node& layer, ScaleForm form);

}  // namespace zeffolo
