/*
 * Drives the shared director without a window. The queue methods pass input straight to it, while
 * each frame first releases the scheduled input that is due and then ticks by the fixed frame
 * time.
 */
#include "engine/scene/headless_loop.h"

#include "engine/scene/director.h"

namespace engine {

// Zero, negative and NaN frame times become 1/60. The schedule is built from the corrected value,
// so both count the same frames.
HeadlessLoop::HeadlessLoop(double frameSeconds)
    : frame_(frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0),
      schedule_(frame_, InputSchedule::Clock::Fixed) {}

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

void HeadlessLoop::runFrame() {
  schedule_.runDue();
  Director::shared().tick(frame_);
  ++frames_;
}

void HeadlessLoop::advance(double seconds) {
  if (!(seconds > 0.0)) return;
  // At 1/60 s a frame, 0.5 s gives 30 frames and 0.005 s rounds to none.
  advanceFrames(static_cast<std::uint64_t>(std::llround(seconds / frame_)));
}

void HeadlessLoop::advanceFrames(std::uint64_t n) {
  // The end request is tested before each frame, so a frame that raises it still finishes.
  for (std::uint64_t i = 0; i < n && !Director::shared().isEndRequested(); ++i) runFrame();
}

}  // namespace engine
