// The page's touches on their way to the director. Pointer events arrive
// between frames, any number at once; a press and its lift inside one frame
// would reach the game in the same tick. Each frame therefore takes at most
// one step of each finger, in the order they came, as the headless host's
// taps do (down at one frame, up at the next), and runs of moves of one
// finger collapse into the newest, so a fast drag never lags behind.
#pragma once

#include <deque>
#include <functional>
#include <set>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"

namespace zeffolo::web {

class TouchQueue {
 public:
  using Deliver = std::function<void(engine::TouchPhase phase, int id, engine::Vec2 design)>;

  void push(engine::TouchPhase phase, int id, engine::Vec2 design) {
    steps_.push_back({phase, id, design});
  }

  // Hands this frame's steps to `deliver`; the rest wait for later frames.
  void deliverFrame(const Deliver& deliver) {
    std::set<int> moved;
    while (!steps_.empty()) {
      Step step = steps_.front();
      if (moved.count(step.id) != 0) break;
      steps_.pop_front();
      if (step.phase == engine::TouchPhase::Moved) {
        while (!steps_.empty() && steps_.front().id == step.id &&
               steps_.front().phase == engine::TouchPhase::Moved) {
          step = steps_.front();
          steps_.pop_front();
        }
      }
      moved.insert(step.id);
      deliver(step.phase, step.id, step.design);
    }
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
