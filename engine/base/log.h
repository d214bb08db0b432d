// The one log sink of the engine and the game. Messages use printf-style
// formats (the game's diagnostics are fixed format strings) and go to stderr
// unless a test or a host installs its own sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

// printf-style; one line per call, no trailing newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same with a plain string (no formatting applied).
void logLine(std::string_view line);

// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Formats like printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
