// The page's touches on their way to the director. Pointer events arrive
// between frames, any number at once, and every one of them reaches the game
// in the next frame, in the order they came: a child who taps faster than
// the frames come gets every tap answered, never a backlog. Only a run of
// moves of one finger with nothing between collapses into its newest, so a
// fast drag hands over one position a frame.
#pragma once

#include <deque>
#include <functional>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"

namespace zeffolo::web {

class TouchQueue {
 public:
  using Deliver = std::function<void(engine::TouchPhase phase, int id, engine::Vec2 design)>;

  void push(engine::TouchPhase phase, int id, engine::Vec2 design) {
    if (phase == engine::TouchPhase::Moved && !steps_.empty() &&
        steps_.back().phase == engine::TouchPhase::Moved && steps_.back().id == id) {
      steps_.back().design = design;
      return;
    }
    steps_.push_back({phase, id, design});
  }

  // Hands everything queued to `deliver`, oldest first.
  void deliverFrame(const Deliver& deliver) {
    std::deque<Step> now;
    now.swap(steps_);
    for (const Step& step : now) deliver(step.phase, step.id, step.design);
  }

  std::size_t waiting() const { return steps_.size(); }

 private:
  struct Step {
    engine::TouchPhase phase;
    int id;
    engine::Vec2 design;
  };
  std::deque<Step> steps_;
};

}  // namespace zeffolo::web
