// A record of what the game did that a player or the Java side could notice:
// scene changes, sounds, music, log lines, Java calls, HTTP requests, store
// writes. The headless host writes each event as one JSON line; tests read
// them back. With no sink installed, emitting costs one branch.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// kind: "scene", "effect", "effect-stop", "music", "volume", "log", "java",
// "http", "store". time: seconds of game time (the event clock).
using EventSink =
    std::function<void(double time, std::string_view kind, const nlohmann::json& details)>;

EventSink setEventSink(EventSink sink);
// Game time in seconds; the director installs its clock, tests may too.
void setEventClock(std::function<double()> clock);
double eventClockNow();
void emitEvent(std::string_view kind, const nlohmann::json& details);

// One event as the record holds it: {"t": time, "kind": kind, then the
// details' own fields (or "details" for a value that is not an object)},
// one line of JSON, bad UTF-8 replaced. Every host writes this same line.
std::string eventLine(double time, std::string_view kind, const nlohmann::json& details);

}  // namespace engine
