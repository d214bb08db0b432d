// The headless host's input script: one step per line, times in seconds of
// game time, points in design space (x right, y up). Blank lines and lines
// starting with '#' are ignored. Times go up to a day (86400 s), a drag
// lasts at most 600 s and a script holds at most 200 000 steps; a line past
// any of them is refused. Shot names are plain printable file names.
//
//   at 5.0 tap 515 132
//   at 9 back
//   at 12 shot main.png
//   at 14 drag 400 373 480 373 0.5      (from, to, seconds)
//   at 16 key l                         (the parent's keys, behind the grown-up gate: l the language popup,
//                                        v voices English / the game's language)
//   at 17 wheel 512 384 -3              (point, notches; > 0 away from the user)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace zeffolo::desktop {

// Beyond these a moment has no frame number in 64 bits, a run would not end,
// or a script would hold the run for hours; no real script comes near them.
inline constexpr double kLongestRunSeconds = 24.0 * 3600.0;
inline constexpr double kLongestDragSeconds = 600.0;
inline constexpr std::size_t kMostSteps = 200000;

struct ScriptStep {
  enum class Kind { Tap, Back, Shot, Drag, Key, Wheel };
  double at = 0.0;
  Kind kind = Kind::Tap;
  engine::Vec2 from;
  engine::Vec2 to;
  double duration = 0.0;
  float notches = 0.0f;  // wheels
  std::string key;       // keys: "l" or "v"
  std::string file;      // shots: a bare file name, written into the shots folder
  int line = 0;
};

struct ParsedScript {
  std::vector<ScriptStep> steps;    // in the order of their times (stable)
  std::vector<std::string> errors;  // "line N: what is wrong"
  double lastTime() const;
  bool hasShots() const;
};

ParsedScript parseScript(const std::string& text);

}  // namespace zeffolo::desktop
