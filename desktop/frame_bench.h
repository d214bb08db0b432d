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
  // and not as a frame of play. The first frame of all is start-up's.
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
    // Each frame's whole time (update, drawing, present) from the build's
    // own frame to the end of the fade into the screen: a build that holds
    // a frame up shows as a late frame as the fade starts.
    std::vector<double> fade;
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
  bool sawFirstFrame_ = false;
  bool inFade_ = false;  // frames still go to builds_.back().fade
};

// Start-up as --bench reports it: from the process's start to the end of the
// first frame (the splash, drawn and presented), split into what the
// devices take (SDL, the window, the renderer, the sound card: set up by
// their drivers, not by the game) and the game's own part, all the rest.
class StartupClock {
 public:
  using Clock = FrameBench::Clock;

  static StartupClock& shared();

  // At the top of main. Also notes how long the process ran before main
  // (loading and linking), as the kernel counts it.
  void begin();
  // A device's set-up, from `since` to now, under `name`.
  void device(const char* name, Clock::time_point since);
  // A step of the game's own start-up (launch, the first frame's update,
  // drawing and present), listed to show where its part goes.
  void step(const char* name, Clock::time_point since) {
    step(name, FrameBench::ms(since, Clock::now()));
  }
  void step(const char* name, double ms);
  // At the end of every frame; only the first one counts.
  void frameShown();

  bool shown() const { return shown_; }
  // Milliseconds from main's start to the first frame's end.
  double toFirstFrameMs() const { return FrameBench::ms(start_, firstFrame_); }
  double devicesMs() const;
  // Before main: 0 where the kernel does not say; in steps of its clock tick.
  double beforeMainMs() const { return beforeMainMs_; }
  void print(std::FILE* out) const;

 private:
  struct Step {
    const char* name;
    double ms;
  };
  Clock::time_point start_ = Clock::now();
  Clock::time_point firstFrame_;
  bool shown_ = false;
  double beforeMainMs_ = 0.0;
  std::vector<Step> devices_;
  std::vector<Step> steps_;
};

// The name the bench gives the running scene: its layer's name, or the
// incoming scene's during a transition.
std::string runningScreenName();

}  // namespace zeffolo::desktop
