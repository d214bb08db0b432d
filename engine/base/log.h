// The one log sink of the engine and the game. Messages use printf-style
// formats (the game's diagnostics are fixed format strings) and go to stderr
// unless a test or a host installs its own sink.
//
// Two levels: what a player or a developer should see (info), and the
// chatter of every bridge call and cache hit (debug). Lines below the
// chosen level are dropped before they reach the sink; until a host says
// otherwise every line passes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

enum class LogLevel { Debug, Info };

// printf-style; one line per call, no trailing newline needed. Info level.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same at debug level.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same with a plain string (no formatting applied).
void logLine(std::string_view line, LogLevel level = LogLevel::Info);

// Lines below `minimum` are dropped. Debug (everything) by default.
void setLogLevel(LogLevel minimum);
LogLevel logLevel();

// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Formats like printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
