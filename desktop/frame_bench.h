// The frame-time report of --bench: how long each frame's update, drawing
// and presenting took (median, 99th percentile, longest), how many frames
// missed their 1/60 s, and how long each screen took to build. Printed at
// exit as a table and as JSON lines ({"bench": ...}) for scripts, for the
// whole run and for each screen's frames of play on their own (a scripted
// run's menus would otherwise blur the screen it went to measure).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace zeffolo::desktop {

class FrameBench {
 public:
  using Clock = std::chrono::steady_clock;

  // Milliseconds between two moments.
  static double ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  }

  // One frame. `built` names the screen that this frame's update built and
  // switched to (empty: none); such a frame counts as that screen's build
  // and not as a frame of play.
  // `drawCalls`: the batches the renderer handed on for the frame.
  void frame(double updateMs, double drawMs, double presentMs, const std::string& built,
             int drawCalls = 0);

  // How many of the longest updates of play the report lists, each with its
  // moment of game time and its screen, so that a slow frame can be found
  // again.
  static constexpr std::size_t kBusiestListed = 8;

  // `budgetMs`: a frame whose parts add up to more is late (dropped).
  void print(std::FILE* out, double budgetMs = 1000.0 / 60.0) const;

 private:
  struct Build {
    std::string screen;
    double ms;
  };
  struct Busy {
    double ms;
    double atSeconds;
    std::string screen;
  };
  std::vector<double> update_, draw_, present_, calls_;
  std::vector<std::size_t> screenOf_;  // each frame's index in screens_
  std::vector<std::string> screens_;   // in the order first seen
  std::vector<Busy> busiest_;          // longest first
  std::vector<Build> builds_;
};

// The name the bench gives the running scene: its layer's name, or the
// incoming scene's during a transition.
std::string runningScreenName();

}  // namespace zeffolo::desktop
