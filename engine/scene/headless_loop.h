// Runs the director on a fixed frame clock with scripted input: the desktop
// host's script mode and the game tests drive the game through it. Loop
// time starts at 0 when the loop is made; input scheduled for a moment is
// queued before the first frame that starts at or after it and so reaches
// the layers at the start of that frame (InputSchedule on a fixed clock).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"
#include "engine/scene/input_schedule.h"

namespace engine {

class HeadlessLoop {
 public:
  // `frameSeconds` is the fixed dt of every tick.
  explicit HeadlessLoop(double frameSeconds = 1.0 / 60.0);

  double frameSeconds() const { return frame_; }
  // Seconds of loop time (frames run × frame time).
  double time() const { return static_cast<double>(frames_) * frame_; }
  std::uint64_t frames() const { return frames_; }

  // --- Input for the next frame ---
  // Points in design space (1024 x 768, origin bottom left).
  void queueTouchBegan(int id, Vec2 design);
  void queueTouchMoved(int id, Vec2 design);
  void queueTouchEnded(int id, Vec2 design);
  void queueTouchCancelled(int id, Vec2 design);
  // The same in window pixels (origin top left, y down).
  void queueTouchBeganPixels(int id, Vec2 pixels);
  void queueTouchMovedPixels(int id, Vec2 pixels);
  void queueTouchEndedPixels(int id, Vec2 pixels);
  void queueBack();

  // --- Input at a moment of loop time (seconds); see InputSchedule ---
  void tapAt(double at, Vec2 design, int id = 0) { schedule_.tapAt(at, design, id); }
  void dragAt(double at, Vec2 from, Vec2 to, double duration, int id = 0) {
    schedule_.dragAt(at, from, to, duration, id);
  }
  void backAt(double at) { schedule_.backAt(at); }
  void callAt(double at, std::function<void()> fn) { schedule_.callAt(at, std::move(fn)); }
  InputSchedule& schedule() { return schedule_; }

  // Runs whole frames until `seconds` more of loop time have passed
  // (rounded to the nearest frame), or until the game asked to end.
  void advance(double seconds);
  void advanceFrames(std::uint64_t n);

  // Work waiting for a later frame (a drag in progress is one entry).
  std::size_t pendingCount() const { return schedule_.pendingCount(); }
  // Entries looked at since the loop was made: a frame looks only at what is
  // due, plus one glance at the next entry, however much is waiting.
  std::uint64_t entriesLookedAt() const { return schedule_.entriesLookedAt(); }

 private:
  void runFrame();

  double frame_;
  std::uint64_t frames_ = 0;
  InputSchedule schedule_;
};

}  // namespace engine
