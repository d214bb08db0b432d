// Runs the director on a fixed frame clock with scripted input: the desktop
// host's script mode and the game tests drive the game through it. Loop
// time starts at 0 when the loop is made; input scheduled for a moment is
// queued before the first frame that starts at or after it and so reaches
// the layers at the start of that frame.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"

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

  // --- Input at a moment of loop time (seconds) ---
  // Down at `at`, up one frame later, at the same point.
  void tapAt(double at, Vec2 design, int id = 0);
  // Down at `from` at time `at`, a move every frame along the straight line,
  // up at `to` when `duration` seconds have passed.
  void dragAt(double at, Vec2 from, Vec2 to, double duration, int id = 0);
  void backAt(double at);
  // Any other work at a moment (a screenshot, a check).
  void callAt(double at, std::function<void()> fn);

  // Runs whole frames until `seconds` more of loop time have passed
  // (rounded to the nearest frame), or until the game asked to end.
  void advance(double seconds);
  void advanceFrames(std::uint64_t n);

  // Work waiting for a later frame (a drag in progress is one entry).
  std::size_t pendingCount() const { return pending_.size(); }
  // Entries looked at since the loop was made: a frame looks only at what is
  // due, plus one glance at the next entry, however much is waiting.
  std::uint64_t entriesLookedAt() const { return lookedAt_; }

 private:
  struct Pending {
    std::uint64_t frame;  // queued just before this frame runs
    std::uint64_t order;  // within a frame, the order it was asked for
    std::function<void()> fn;
  };
  struct Later {
    bool operator()(const Pending& a, const Pending& b) const {
      return a.frame != b.frame ? a.frame > b.frame : a.order > b.order;
    }
  };
  std::uint64_t frameAt(double at) const;
  void at(std::uint64_t frame, std::function<void()> fn);
  void at(std::uint64_t frame, std::uint64_t order, std::function<void()> fn);
  void dragStep(std::uint64_t order, std::uint64_t first, std::uint64_t steps, std::uint64_t i,
                Vec2 from, Vec2 to, int id);
  void runFrame();

  double frame_;
  std::uint64_t frames_ = 0;
  std::uint64_t order_ = 0;
  std::uint64_t lookedAt_ = 0;
  // A heap in time order: the next due entry is always on top.
  std::priority_queue<Pending, std::vector<Pending>, Later> pending_;
};

}  // namespace engine
