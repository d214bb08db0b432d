/*
 * Reads a script file and places its steps on an input schedule. Loading is all or nothing: a
 * single bad line refuses the whole script, once its errors are printed. Scheduling only registers
 * the steps; the callbacks act later, when the schedule runs them.
 */
#include "desktop/script_input.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/scene/director.h"
#include "game/app/parent_keys.h"

namespace zeffolo::desktop {

std::optional<ParsedScript> loadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "zeffolo: cannot read the script \"%s\"\n", path.c_str());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  ParsedScript script = parseScript(text.str());
  for (const auto& e : script.errors)
    std::fprintf(stderr, "zeffolo: %s: %s\n", path.c_str(), e.c_str());
  if (!script.errors.empty()) return std::nullopt;
  return script;
}

void scheduleScript(const ParsedScript& script, engine::InputSchedule& schedule,
                    const std::function<void(std::size_t step)>& shoot, int firstFinger) {
  // Only taps and drags use up an id: from 1, a tap, a Back and a drag take fingers 1 and 2.
  int nextFinger = firstFinger;
  for (std::size_t i = 0; i < script.steps.size(); ++i) {
    const ScriptStep& s = script.steps[i];
    switch (s.kind) {
      case ScriptStep::Kind::Tap:
        schedule.tapAt(s.at, s.from, nextFinger++);
        break;
      case ScriptStep::Kind::Drag:
        schedule.dragAt(s.at, s.from, s.to, s.duration, nextFinger++);
        break;
      case ScriptStep::Kind::Back:
        schedule.backAt(s.at);
        break;
      case ScriptStep::Kind::Key:
        // As the window does with a key press: between frames, on the main thread.
        if (s.key == "v") {
          schedule.callAt(s.at, [] { zeffolo::pressVoicesKey(); });
        } else {
          schedule.callAt(s.at, [] { zeffolo::pressLanguageKey(); });
        }
        break;
      case ScriptStep::Kind::Wheel:
        // The point and notches are copied, since the callback runs after this loop. The point is
        // converted only then, to suit the window as it is at that moment.
        schedule.callAt(s.at, [at = s.from, n = s.notches] {
          engine::Director& director = engine::Director::shared();
          director.queueMouseScroll(director.designToWindow(at), engine::Vec2(0.0f, n));
        });
        break;
      case ScriptStep::Kind::Shot:
        // Holds its own copy of the function and passes an index, so the caller's steps must keep
        // their order.
        schedule.callAt(s.at, [shoot, i] { shoot(i); });
        break;
    }
  }
}

}  // namespace zeffolo::desktop
