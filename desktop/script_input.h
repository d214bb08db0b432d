// A script's steps as input at their moments of game time, the same for
// both hosts: each gesture a finger of its own (so overlapping ones stay
// apart), Back, the parent's keys and wheel turns as the window's own
// events would make them, and shots handed to the host, which knows what
// its picture is.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "desktop/script.h"
#include "engine/scene/input_schedule.h"

namespace zeffolo::desktop {

// The script in `path`, or nothing after saying on stderr what is wrong
// with it (unreadable, or its bad lines).
std::optional<ParsedScript> loadScript(const std::string& path);

// `shoot(i)` takes the shot of step i, before the frame that starts at its
// time: what the frames so far left on screen. Gestures take finger ids
// from `firstFinger` on, so a host can keep them apart from its own.
void scheduleScript(const ParsedScript& script, engine::InputSchedule& schedule,
                    const std::function<void(std::size_t step)>& shoot, int firstFinger = 1);

}  // namespace zeffolo::desktop
