/*
 * Holds one process-wide sink and one clock behind a single mutex; emitting stamps an event with
 * the clock's time and passes it to the sink. Turning an event into a JSON line touches none of
 * that state.
 */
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

void setEventClock(std::function<double()> clock) {
  std::lock_guard<std::mutex> lock(eventMutex());
  clockRef() = std::move(clock);
}

double eventClockNow() {
  std::lock_guard<std::mutex> lock(eventMutex());
  // Unlike emitEvent, this runs the clock with the lock held, so a clock must not call back into
  // these functions.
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

std::string eventLine(double time, std::string_view kind, const nlohmann::json& details) {
  // Insertion order is kept, so t and kind lead the line.
  nlohmann::ordered_json line;
  line["t"] = time;
  line["kind"] = kind;
  if (details.is_object()) {
    for (auto it = details.begin(); it != details.end(); ++it) {
      // A detail named t or kind is dropped, or it would overwrite the event's own value.
      if (it.key() != "t" && it.key() != "kind") line[it.key()] = it.value();
    }
  } else if (!details.is_null()) {
    line["details"] = details;
  }
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
