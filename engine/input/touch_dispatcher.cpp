/*
 * Buffers input events and replays them to the scene's receivers in arrival order. The queue
 * functions append under mutex_, and dispatch() swaps the whole batch out, so events queued by a
 * handler wait for the next dispatch. fingers_ carries each finger's start and last position from
 * one event to the next, and cancelAll() uses it to end touches still down.
 */
#include "engine/input/touch_dispatcher.h"

namespace engine {
namespace {

// Hands `touches` to every receiver that still takes input.
void deliver(TouchTargets& targets, TouchPhase phase, const std::vector<Touch>& touches) {
  for (auto& r : targets.receivers()) {
    // The returned vector shares ownership, so a receiver that an earlier handler removed still
    // exists when reachable() is asked about it.
    if (targets.reachable(*r)) r->deliverTouches(phase, touches);
  }
}

}  // namespace

void TouchDispatcher::queueTouch(TouchPhase phase, int id, Vec2 windowPixels) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Event{false, false, Vec2(), phase, id, windowPixels});
}

void TouchDispatcher::queueBackKey() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Event{true, false, Vec2(), TouchPhase::Began, 0, Vec2()});
}

void TouchDispatcher::queueMouseScroll(Vec2 windowPixels, Vec2 amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Event{false, true, amount, TouchPhase::Began, 0, windowPixels});
}

void TouchDispatcher::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  fingers_.clear();
}

bool TouchDispatcher::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.empty();
}

void TouchDispatcher::cancelAll(TouchTargets* targets) {
  std::map<int, Finger> down;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    // Taken under the lock but delivered after its release: std::mutex is not recursive, so a
    // handler that queues an event would otherwise block on it.
    down.swap(fingers_);
  }
  if (targets == nullptr) return;
  for (const auto& [id, finger] : down) {
    Touch t;
    t.id = id;
    t.windowLocation = finger.lastWindow;
    t.location = finger.last;
    t.previousLocation = finger.last;
    t.startLocation = finger.start;
    deliver(*targets, TouchPhase::Cancelled, {t});
  }
}

void TouchDispatcher::dispatch(TouchTargets* targets, const AffineTransform& toDesign) {
  std::vector<Event> events;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events.swap(queue_);
  }
  if (targets == nullptr || events.empty()) return;

  for (const Event& ev : events) {
    if (ev.back) {
      for (auto& r : targets->receivers()) {
        if (targets->reachable(*r)) r->deliverBackKey();
      }
      continue;
    }
    if (ev.wheel) {
      const Vec2 at = toDesign.apply(ev.window);
      for (auto& r : targets->receivers()) {
        if (targets->reachable(*r)) r->deliverMouseScroll(at, ev.amount);
      }
      continue;
    }
    Touch t;
    t.id = ev.id;
    t.windowLocation = ev.window;
    t.location = toDesign.apply(ev.window);
    auto it = fingers_.find(ev.id);
    if (ev.phase == TouchPhase::Began || it == fingers_.end()) {
      // A finger we never saw go down starts where it is first seen.
      fingers_[ev.id] = Finger{t.location, t.location, ev.window};
      it = fingers_.find(ev.id);
    }
    t.startLocation = it->second.start;
    // Down at (10, 10), then moved to (15, 10): the move gets start and previous (10, 10), delta()
    // is (5, 0), and last becomes (15, 10).
    t.previousLocation = ev.phase == TouchPhase::Began ? t.location : it->second.last;
    it->second.last = t.location;
    it->second.lastWindow = ev.window;
    // Erased before delivery, so a handler that calls cancelAll() does not get this finger
    // cancelled as well; t already holds copies.
    if (ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Cancelled) fingers_.erase(it);

    deliver(*targets, ev.phase, {t});
  }
}

}  // namespace engine
