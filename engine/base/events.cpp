#include "engine/base/events.h"

#include <mutex>

namespace engine {
namespace {

std::mutex& eventMutex() {
  static std::mutex m;
  return m;
}
EventSink& sinkRef() {
  static EventSink sink;
  return sink;
}
std::function<double()>& clockRef() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

EventSink setEventSink(EventSink sink) {
  std::lock_guard<std::mutex> lock(eventMutex());
  EventSink old = std::move(sinkRef());
  sinkRef() = std::move(sink);
  return old;
}

bool hasEventSink() {
  std::lock_guard<std::mutex> lock(eventMutex());
  return static_cast<bool>(sinkRef());
}

void setEventClock(std::function<double()> clock) {
  std::lock_guard<std::mutex> lock(eventMutex());
  clockRef() = std::move(clock);
}

double eventClockNow() {
  std::lock_guard<std::mutex> lock(eventMutex());
  return clockRef() ? clockRef()() : 0.0;
}

void emitEvent(std::string_view kind, const nlohmann::json& details) {
  // Copy out under the lock, call outside it: a sink may log, and logging
  // may emit again.
  EventSink sink;
  std::function<double()> clock;
  {
    std::lock_guard<std::mutex> lock(eventMutex());
    if (!sinkRef()) return;
    sink = sinkRef();
    clock = clockRef();
  }
  sink(clock ? clock() : 0.0, kind, details);
}

}  // namespace engine
