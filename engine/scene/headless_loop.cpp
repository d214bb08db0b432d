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
  pending_.push_back(Pending{frame, order_++, std::move(fn)});
}

void HeadlessLoop::tapAt(double when, Vec2 design, int id) {
  const std::uint64_t f = frameAt(when);
  at(f, [this, id, design] { queueTouchBegan(id, design); });
  at(f + 1, [this, id, design] { queueTouchEnded(id, design); });
}

void HeadlessLoop::dragAt(double when, Vec2 from, Vec2 to, double duration, int id) {
  const std::uint64_t f = frameAt(when);
  const auto steps = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::llround(std::max(0.0, duration) / frame_)));
  at(f, [this, id, from] { queueTouchBegan(id, from); });
  for (std::uint64_t i = 1; i < steps; ++i) {
    const float u = static_cast<float>(static_cast<double>(i) / static_cast<double>(steps));
    const Vec2 p = from + (to - from) * u;
    at(f + i, [this, id, p] { queueTouchMoved(id, p); });
  }
  at(f + steps, [this, id, to] {
    queueTouchMoved(id, to);
    queueTouchEnded(id, to);
  });
}

void HeadlessLoop::backAt(double when) {
  at(frameAt(when), [this] { queueBack(); });
}

void HeadlessLoop::callAt(double when, std::function<void()> fn) {
  at(frameAt(when), std::move(fn));
}

void HeadlessLoop::runFrame() {
  // Work due now, in the order it was asked for; it may schedule more.
  for (;;) {
    auto it =
        std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
          return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
        });
    if (it == pending_.end() || it->frame > frames_) break;
    auto fn = std::move(it->fn);
    pending_.erase(it);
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
