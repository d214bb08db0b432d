#include "engine/base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

// Atomic, so the level can be checked on any thread without taking the sink's mutex.
std::atomic<LogLevel>& minimumLevel() {
  static std::atomic<LogLevel> level{LogLevel::Debug};
  return level;
}

LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

// The format comes from a caller that the attribute on log() and format()
// checks already; saying so here keeps -Wformat-nonliteral quiet (clang, as
// emcc's, warns where gcc does not).
__attribute__((format(printf, 1, 0))) std::string vformat(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, args);
  return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = vformat(fmt, args);
  va_end(args);
  return s;
}

void logLine(std::string_view line, LogLevel level) {
  if (level < minimumLevel().load()) return;
  // Worker threads (HTTP, the Java side) log too, so the sink is guarded.
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (currentSink()) {
    // The mutex is held during the call, so lines arrive one at a time, and a sink must not log or
    // replace the sink itself.
    currentSink()(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

void log(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = vformat(fmt, args);
  va_end(args);
  logLine(s);
}

void logDebug(const char* fmt, ...) {
  // Checked before formatting, so a dropped debug line costs no string work.
  if (LogLevel::Debug < minimumLevel().load()) return;
  va_list args;
  va_start(args, fmt);
  std::string s = vformat(fmt, args);
  va_end(args);
  logLine(s, LogLevel::Debug);
}

void setLogLevel(LogLevel minimum) {
  minimumLevel().store(minimum);
}

LogLevel logLevel() {
  return minimumLevel().load();
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  LogSink old = std::move(currentSink());
  currentSink() = std::move(sink);
  return old;
}

}  // namespace engine
