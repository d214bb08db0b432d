// The headless host's input script: one step per line, times in seconds of
// game time, points in design space (x right, y up). Blank lines and lines
// starting with '#' are ignored. Times go up to a day (86400 s) and a drag
// lasts at most 600 s; a line past either is refused.
//
//   at 5.0 tap 515 132
//   at 9 back
//   at 12 shot main.png
//   at 14 drag 400 373 480 373 0.5      (from, to, seconds)
//   at 16 key l                         (the parent's key: the language popup)
//   at 17 wheel 512 384 -3              (point, notches; > 0 away from the user)
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace zeffolo::desktop {

struct ScriptStep {
  enum class Kind { Tap, Back, Shot, Drag, Key, Wheel };
  double at = 0.0;
  Kind kind = Kind::Tap;
  engine::Vec2 from;
  engine::Vec2 to;
  double duration = 0.0;
  float notches = 0.0f;  // wheels
  std::string key;       // keys: "l"
  std::string file;      // shots: a bare file name, written into the shots folder
  int line = 0;
};

struct ParsedScript {
  std::vector<ScriptStep> steps;    // in the order of their times (stable)
  std::vector<std::string> errors;  // "line N: what is wrong"
  double lastTime() const;
};

ParsedScript parseScript(const std::string& text);

}  // namespace zeffolo::desktop
