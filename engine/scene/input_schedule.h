// Input and other work waiting for moments of game time, run frame by frame
// in time order: the headless loop's script and the window host's script go
// through it alike. A moment's work runs just before the first frame that
// starts at or after it (a hair early still counts, so 0.5 s on the 1/60
// clock is frame 30) and so reaches the layers at the start of that frame.
// A tap lifts one frame after it went down; a drag moves once a frame.
//
// On a fixed clock the frame of every moment is known at once. On a clock
// whose frames vary (a window's real frame time) a moment waits in time
// order until a frame starts at or after it.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

class InputSchedule {
 public:
  enum class Clock { Fixed, Varying };
  // `frameSeconds` is the length of a frame on a fixed clock, and on a
  // varying one the frame a drag's moves are counted in.
  explicit InputSchedule(double frameSeconds = 1.0 / 60.0, Clock clock = Clock::Fixed);

  double frameSeconds() const { return frame_; }
  // Frames run so far (calls of runDue).
  std::uint64_t frames() const { return frames_; }

  // Points in design space (1024 x 768, origin bottom left).
  // Down at `at`, up one frame later, at the same point.
  void tapAt(double at, Vec2 design, int id = 0);
  // Down at `from` at time `at`, a move every frame along the straight line,
  // up at `to` after `duration` seconds' worth of frames.
  void dragAt(double at, Vec2 from, Vec2 to, double duration, int id = 0);
  void backAt(double at);
  // Any other work at a moment (a screenshot, a check).
  void callAt(double at, std::function<void()> fn);

  // Runs, in the order it was asked for, the work due before a frame that
  // starts at `now` seconds of game time, and counts that frame. On a fixed
  // clock `now` is not needed: the frame count is the time.
  void runDue(double now = 0.0);

  // Work waiting for a later frame (a drag in progress is one entry).
  std::size_t pendingCount() const { return framed_.size() + timed_.size(); }
  // Entries looked at so far: a frame looks only at what is due, plus one
  // glance at the next entry, however much is waiting.
  std::uint64_t entriesLookedAt() const { return lookedAt_; }

 private:
  struct Pending {
    std::uint64_t frame;  // fixed clock, or once due: run just before this frame
    double at;            // varying clock: the moment it waits for
    std::uint64_t order;  // within a frame, the order it was asked for
    std::function<void()> fn;
  };
  struct LaterFrame {
    bool operator()(const Pending& a, const Pending& b) const {
      return a.frame != b.frame ? a.frame > b.frame : a.order > b.order;
    }
  };
  struct LaterMoment {
    bool operator()(const Pending& a, const Pending& b) const {
      return a.at != b.at ? a.at > b.at : a.order > b.order;
    }
  };
  void atMoment(double at, std::uint64_t order, std::function<void()> fn);
  void atFrame(std::uint64_t frame, std::uint64_t order, std::function<void()> fn);
  bool isDue(double at, double now) const;
  void dragStep(std::uint64_t order, std::uint64_t steps, std::uint64_t i, Vec2 from, Vec2 to,
                int id);

  double frame_;
  Clock clock_;
  std::uint64_t frames_ = 0;
  std::uint64_t order_ = 0;
  std::uint64_t lookedAt_ = 0;
  // Heaps: the next due entry is always on top.
  std::priority_queue<Pending, std::vector<Pending>, LaterFrame> framed_;
  std::priority_queue<Pending, std::vector<Pending>, LaterMoment> timed_;  // varying clock only
};

}  // namespace engine
