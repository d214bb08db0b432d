#include "engine/scene/headless_loop.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"

namespace engine {

HeadlessLoop::HeadlessLoop(double frameSeconds)
    : frame_(frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0) {}

void HeadlessLoop::queueTouchBegan(int id, Vec2 design) {
  Director::shared().queueTouchDesign(TouchPhase::Began, id, design);
}
void HeadlessLoop::queueTouchMoved(int id, Vec2 design) {
  Director::shared().queueTouchDesign(TouchPhase::Moved, id, design);
}
void HeadlessLoop::queueTouchEnded(int id, Vec2 design) {
  Director::shared().queueTouchDesign(TouchPhase::Ended, id, design);
}
void HeadlessLoop::queueTouchCancelled(int id, Vec2 design) {
  Director::shared().queueTouchDesign(TouchPhase::Cancelled, id, design);
}
void HeadlessLoop::queueTouchBeganPixels(int id, Vec2 pixels) {
  Director::shared().queueTouch(TouchPhase::Began, id, pixels);
}
void HeadlessLoop::queueTouchMovedPixels(int id, Vec2 pixels) {
  Director::shared().queueTouch(TouchPhase::Moved, id, pixels);
}
void HeadlessLoop::queueTouchEndedPixels(int id, Vec2 pixels) {
  Director::shared().queueTouch(TouchPhase::Ended, id, pixels);
}
void HeadlessLoop::queueBack() {
  Director::shared().queueBackKey();
}

std::uint64_t HeadlessLoop::frameAt(double at) const {
  // Frame k (counted from 0) starts at k·frame; a moment a hair past a frame
  // start still belongs to it, so 0.5 s on the 1/60 clock is frame 30.
  if (!(at > 0.0)) return frames_;
  const double k = std::ceil(at / frame_ - 1e-6);
  return std::max<std::uint64_t>(frames_, static_cast<std::uint64_t>(k));
}

void HeadlessLoop::at(std::uint64_t frame, std::function<void()> fn) {
  at(frame, order_++, std::move(fn));
}

void HeadlessLoop::at(std::uint64_t frame, std::uint64_t order, std::function<void()> fn) {
  pending_.push(Pending{frame, order, std::move(fn)});
}

void HeadlessLoop::tapAt(double when, Vec2 design, int id) {
  const std::uint64_t f = frameAt(when);
  at(f, [this, id, design] { queueTouchBegan(id, design); });
  at(f + 1, [this, id, design] { queueTouchEnded(id, design); });
}

// A drag makes its moves as it plays: one entry waits at a time, whatever
// its length. Every step keeps the drag's own place among the work of its
// frame, as if all of them had been queued at once.
void HeadlessLoop::dragStep(std::uint64_t order, std::uint64_t first, std::uint64_t steps,
                            std::uint64_t i, Vec2 from, Vec2 to, int id) {
  if (i == 0) {
    queueTouchBegan(id, from);
  } else if (i < steps) {
    const float u = static_cast<float>(static_cast<double>(i) / static_cast<double>(steps));
    queueTouchMoved(id, from + (to - from) * u);
  } else {
    queueTouchMoved(id, to);
    queueTouchEnded(id, to);
    return;
  }
  at(first + i + 1, order, [this, order, first, steps, i, from, to, id] {
    dragStep(order, first, steps, i + 1, from, to, id);
  });
}

void HeadlessLoop::dragAt(double when, Vec2 from, Vec2 to, double duration, int id) {
  const std::uint64_t f = frameAt(when);
  const auto steps = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::llround(std::max(0.0, duration) / frame_)));
  const std::uint64_t order = order_;
  order_ += steps + 1;  // the places the steps would have taken
  at(f, order,
     [this, order, f, steps, from, to, id] { dragStep(order, f, steps, 0, from, to, id); });
}

void HeadlessLoop::backAt(double when) {
  at(frameAt(when), [this] { queueBack(); });
}

void HeadlessLoop::callAt(double when, std::function<void()> fn) {
  at(frameAt(when), std::move(fn));
}

void HeadlessLoop::runFrame() {
  // Work due now, in the order it was asked for; it may schedule more.
  while (!pending_.empty()) {
    ++lookedAt_;
    if (pending_.top().frame > frames_) break;
    // top() is const; the entry leaves the heap right after.
    auto fn = std::move(const_cast<Pending&>(pending_.top()).fn);
    pending_.pop();
    fn();
  }
  Director::shared().tick(frame_);
  ++frames_;
}

void HeadlessLoop::advance(double seconds) {
  if (!(seconds > 0.0)) return;
  advanceFrames(static_cast<std::uint64_t>(std::llround(seconds / frame_)));
}

void HeadlessLoop::advanceFrames(std::uint64_t n) {
  for (std::uint64_t i = 0; i < n && !Director::shared().isEndRequested(); ++i) runFrame();
}

}  // namespace engine
