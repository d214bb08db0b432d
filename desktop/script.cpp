/*
 * Turns the text of an input script into a list of timed steps, one line at a time. Each line goes
 * through the same checks in turn: time, action, arguments, then leftover words. A line that fails
 * one adds a numbered error and no step, and reading goes on, so one pass reports the bad lines
 * together. The steps are sorted by time at the end, so a script need not be written in order.
 */
#include "desktop/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace zeffolo::desktop {

namespace {

bool finite(double v) {
  return std::isfinite(v);
}

constexpr double kLongestRun = kLongestRunSeconds;
constexpr double kLongestDrag = kLongestDragSeconds;

// A shot is written into the shots folder under this name: no folders, no
// way out of that folder, and nothing a terminal or a file list would take
// for a command (control characters) or show as something else.
bool isBareFileName(const std::string& name) {
  // "." and ".." pass the character test below but name folders, so they are refused here.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c > 0x7e || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace

double ParsedScript::lastTime() const {
  double last = 0.0;
  // A drag counts until its finger lifts: one at 14 lasting 0.5 ends at 14.5, after a shot at
  // 14.2. No steps give 0.
  for (const auto& s : steps) last = std::max(last, s.at + s.duration);
  return last;
}

bool ParsedScript::hasShots() const {
  return std::any_of(steps.begin(), steps.end(),
                     [](const ScriptStep& s) { return s.kind == ScriptStep::Kind::Shot; });
}

ParsedScript parseScript(const std::string& text) {
  ParsedScript out;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    // Keeps the carriage return of a CRLF file out of the line quoted in an error.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream in(raw);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      out.errors.push_back("line " + std::to_string(number) + ": " + why + " in \"" + raw + "\"");
    };
    ScriptStep step;
    step.line = number;
    std::string verb;
    if (word != "at" || !(in >> step.at) || !finite(step.at) || step.at < 0.0 || !(in >> verb)) {
      fail("expected \"at SECONDS ACTION\"");
      continue;
    }
    if (step.at > kLongestRun) {
      fail("a time past " + std::to_string(static_cast<int>(kLongestRun)) + " seconds");
      continue;
    }
    bool ok = true;
    if (verb == "tap") {
      step.kind = ScriptStep::Kind::Tap;
      ok = static_cast<bool>(in >> step.from.x >> step.from.y);
      step.to = step.from;
    } else if (verb == "back") {
      step.kind = ScriptStep::Kind::Back;
    } else if (verb == "shot") {
      step.kind = ScriptStep::Kind::Shot;
      ok = static_cast<bool>(in >> step.file);
      if (ok && !isBareFileName(step.file)) {
        // Reported here and skipped, so the line does not also get the general error below; a shot
        // with no name at all does fall through to it.
        fail("a shot needs a plain file name");
        continue;
      }
    } else if (verb == "drag") {
      step.kind = ScriptStep::Kind::Drag;
      ok = static_cast<bool>(in >> step.from.x >> step.from.y >> step.to.x >> step.to.y >>
                             step.duration) &&
           finite(step.duration) && step.duration >= 0.0 && step.duration <= kLongestDrag;
    } else if (verb == "key") {
      step.kind = ScriptStep::Kind::Key;
      ok = static_cast<bool>(in >> step.key) && (step.key == "l" || step.key == "v");
    } else if (verb == "wheel") {
      step.kind = ScriptStep::Kind::Wheel;
      ok = static_cast<bool>(in >> step.from.x >> step.from.y >> step.notches) &&
           std::isfinite(step.notches) && std::fabs(step.notches) <= 1000.0f;
      step.to = step.from;
    } else {
      fail("unknown action \"" + verb + "\"");
      continue;
    }
    if (ok &&
        (!finite(step.from.x) || !finite(step.from.y) || !finite(step.to.x) || !finite(step.to.y)))
      ok = false;
    std::string extra;
    // A word left over refuses the line: "at 9 back now" is an error, not a Back.
    if (ok && (in >> extra)) ok = false;
    if (!ok) {
      fail("bad arguments for \"" + verb + "\"");
      continue;
    }
    if (out.steps.size() >= kMostSteps) {
      fail("more than " + std::to_string(kMostSteps) + " steps");
      // Stops reading, or each further good line would add the same error.
      break;
    }
    out.steps.push_back(step);
  }
  // Stable, so steps with equal times keep their order in the file: a tap written before a shot at
  // 5.0 stays before it.
  std::stable_sort(out.steps.begin(), out.steps.end(),
                   [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
  return out;
}

}  // namespace zeffolo::desktop
