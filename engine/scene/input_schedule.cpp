#include "engine/scene/input_schedule.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"

namespace engine {

namespace {

// A moment this many frames before a frame's start still belongs to that
// frame: script times in tenths of a second are not exact in binary.
constexpr double kEarlyFrames = 1e-6;

void touch(TouchPhase phase, int id, Vec2 design) {
  Director::shared().queueTouchDesign(phase, id, design);
}

}  // namespace

InputSchedule::InputSchedule(double frameSeconds, Clock clock)
    : frame_(frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0), clock_(clock) {}

void InputSchedule::atFrame(std::uint64_t frame, std::uint64_t order, std::function<void()> fn) {
  framed_.push(Pending{frame, 0.0, order, std::move(fn)});
}

void InputSchedule::atMoment(double at, std::uint64_t order, std::function<void()> fn) {
  if (clock_ == Clock::Varying) {
    timed_.push(Pending{0, at, order, std::move(fn)});
    return;
  }
  // Frame k (counted from 0) starts at k·frame.
  std::uint64_t frame = frames_;
  if (at > 0.0) {
    const double k = std::ceil(at / frame_ - kEarlyFrames);
    frame = std::max<std::uint64_t>(frames_, static_cast<std::uint64_t>(k));
  }
  atFrame(frame, order, std::move(fn));
}

bool InputSchedule::isDue(double at, double now) const {
  return at - kEarlyFrames * frame_ <= now;
}

void InputSchedule::tapAt(double when, Vec2 design, int id) {
  const std::uint64_t order = order_;
  order_ += 2;
  atMoment(when, order, [this, order, id, design] {
    touch(TouchPhase::Began, id, design);
    atFrame(frames_ + 1, order + 1, [id, design] { touch(TouchPhase::Ended, id, design); });
  });
}

// A drag makes its moves as it plays: one entry waits at a time, whatever
// its length. Every step keeps the drag's own place among the work of its
// frame, as if all of them had been queued at once.
void InputSchedule::dragStep(std::uint64_t order, std::uint64_t steps, std::uint64_t i, Vec2 from,
                             Vec2 to, int id) {
  if (i == 0) {
    touch(TouchPhase::Began, id, from);
  } else if (i < steps) {
    const float u = static_cast<float>(static_cast<double>(i) / static_cast<double>(steps));
    touch(TouchPhase::Moved, id, from + (to - from) * u);
  } else {
    touch(TouchPhase::Moved, id, to);
    touch(TouchPhase::Ended, id, to);
    return;
  }
  atFrame(frames_ + 1, order + i + 1,
          [this, order, steps, i, from, to, id] { dragStep(order, steps, i + 1, from, to, id); });
}

void InputSchedule::dragAt(double when, Vec2 from, Vec2 to, double duration, int id) {
  const auto steps = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::llround(std::max(0.0, duration) / frame_)));
  const std::uint64_t order = order_;
  order_ += steps + 1;  // the places the steps would have taken
  atMoment(when, order,
           [this, order, steps, from, to, id] { dragStep(order, steps, 0, from, to, id); });
}

void InputSchedule::backAt(double when) {
  atMoment(when, order_++, [] { Director::shared().queueBackKey(); });
}

void InputSchedule::callAt(double when, std::function<void()> fn) {
  atMoment(when, order_++, std::move(fn));
}

void InputSchedule::runDue(double now) {
  // Work due now, in the order it was asked for; it may schedule more.
  for (;;) {
    // Moments that have come join this frame's work in their own order.
    while (!timed_.empty()) {
      ++lookedAt_;
      if (!isDue(timed_.top().at, now)) break;
      // top() is const; the entry leaves the heap right after.
      Pending p = std::move(const_cast<Pending&>(timed_.top()));
      timed_.pop();
      atFrame(frames_, p.order, std::move(p.fn));
    }
    if (framed_.empty()) break;
    ++lookedAt_;
    if (framed_.top().frame > frames_) break;
    auto fn = std::move(const_cast<Pending&>(framed_.top()).fn);
    framed_.pop();
    fn();
  }
  ++frames_;
}

}  // namespace engine
