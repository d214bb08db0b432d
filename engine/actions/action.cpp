/*
 * Turns frame time into progress: step adds dt to the elapsed seconds and hands update a t from 0
 * to 1. An instant action runs its execute through the same path, once per start.
 */
#include "engine/actions/action.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/timing.h"

namespace engine {

void Action::start(Node* target) {
  target_ = target;
  started_ = true;
}

void Action::stop() {
  target_ = nullptr;
}

void FiniteTimeAction::setDuration(float seconds) {
  // The negated test also catches NaN, which would slip past a plain seconds < 0.
  if (!(seconds >= 0.0f)) {
    log("action: duration %g s is not allowed, using 0", static_cast<double>(seconds));
    seconds = 0.0f;
  }
  duration_ = seconds;
}

void FiniteTimeAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0.0;
  done_ = false;
}

void FiniteTimeAction::step(double dt) {
  elapsed_ += std::max(0.0, dt);
  double d = static_cast<double>(duration_);
  double t = 1.0;
  // Tested before the division, so a zero duration finishes with t = 1 instead of dividing by
  // zero.
  if (elapsed_ + kTimeEpsilon >= d) {
    done_ = true;
  } else {
    t = std::clamp(elapsed_ / d, 0.0, 1.0);
  }
  update(t);
}

void InstantAction::start(Node* target) {
  FiniteTimeAction::start(target);
  executed_ = false;
}

void InstantAction::update(double t) {
  (void)t;
  if (executed_) return;
  executed_ = true;
  execute();
}

}  // namespace engine
