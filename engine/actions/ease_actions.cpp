/*
 * Bends time for an inner action: the wrapper takes over the inner duration, forwards start and
 * stop, and passes ease(t) instead of t to the inner update. The curves are free functions that
 * hold no state, and the macro at the end binds each class to its curve and to the class that
 * reverses it. A missing or endless inner action leaves a wrapper of zero duration that moves
 * nothing.
 */
#include "engine/actions/ease_actions.h"

#include <cmath>
#include <numbers>

#include "engine/base/log.h"

namespace engine {

namespace ease {
namespace {
constexpr double kOvershoot = 1.70158;
// The curves must land on 0 and 1 exactly, whatever their rounding inside.
template <typename F>
double ends(double t, F f) {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  return f(t);
}
}  // namespace

// Dips below 0 first: at 0.5 it gives 0.25 * (1.35079 - 1.70158) = -0.088, so the inner action
// must accept t outside 0..1.
double backIn(double t) {
  return ends(t, [](double x) { return x * x * ((kOvershoot + 1.0) * x - kOvershoot); });
}

double backOut(double t) {
  return ends(t, [](double x) {
    x -= 1.0;
    return x * x * ((kOvershoot + 1.0) * x + kOvershoot) + 1.0;
  });
}

double backInOut(double t) {
  // Doubling x gives each half a unit of its own; both formulas give 0.5 at the middle, so the
  // curve has no jump.
  return ends(t, [](double x) {
    const double s = kOvershoot * 1.525;
    x *= 2.0;
    if (x < 1.0) return (x * x * ((s + 1.0) * x - s)) / 2.0;
    x -= 2.0;
    return (x * x * ((s + 1.0) * x + s)) / 2.0 + 1.0;
  });
}

// Four arcs of one parabola that meet at height 1, as 7.5625 is 2.75 squared: the second bottoms
// out at 0.75 and reaches 0.25 + 0.75 = 1 at its edges.
double bounceOut(double t) {
  return ends(t, [](double x) {
    if (x < 1.0 / 2.75) return 7.5625 * x * x;
    if (x < 2.0 / 2.75) {
      x -= 1.5 / 2.75;
      return 7.5625 * x * x + 0.75;
    }
    if (x < 2.5 / 2.75) {
      x -= 2.25 / 2.75;
      return 7.5625 * x * x + 0.9375;
    }
    x -= 2.625 / 2.75;
    return 7.5625 * x * x + 0.984375;
  });
}

double bounceIn(double t) {
  return ends(t, [](double x) { return 1.0 - bounceOut(1.0 - x); });
}
double sineIn(double t) {
  return ends(t, [](double x) { return 1.0 - std::cos(x * std::numbers::pi / 2.0); });
}
double sineOut(double t) {
  return ends(t, [](double x) { return std::sin(x * std::numbers::pi / 2.0); });
}

}  // namespace ease

EaseAction::EaseAction(ActionPtr inner)
    : inner_(std::dynamic_pointer_cast<FiniteTimeAction>(inner)) {
  if (!inner_) log("ease: the inner action is missing or has no end");
  setDuration(inner_ ? inner_->duration() : 0.0f);
}

void EaseAction::start(Node* target) {
  IntervalAction::start(target);
  if (inner_) inner_->start(target);
}

void EaseAction::stop() {
  if (inner_ && inner_->target() != nullptr) inner_->stop();
  IntervalAction::stop();
}

void EaseAction::update(double t) {
  if (inner_) inner_->update(ease(t));
}

// reverse pairs the reversed inner action with the mirrored curve, 1 - f(1 - t), so it retraces
// the same path backwards; backInOut is its own mirror.
#define ENGINE_DEFINE_EASE(Name, Reverse, fn)                     \
  ActionPtr Name::clone() const {                                 \
    return create(inner_ ? inner_->clone() : nullptr);            \
  }                                                               \
  ActionPtr Name::reverse() const {                               \
    return Reverse::create(inner_ ? inner_->reverse() : nullptr); \
  }                                                               \
  double Name::ease(double t) const {                             \
    return fn(t);                                                 \
  }

ENGINE_DEFINE_EASE(EaseBackIn, EaseBackOut, ease::backIn)
ENGINE_DEFINE_EASE(EaseBackOut, EaseBackIn, ease::backOut)
ENGINE_DEFINE_EASE(EaseBackInOut, EaseBackInOut, ease::backInOut)
ENGINE_DEFINE_EASE(EaseBounceIn, EaseBounceOut, ease::bounceIn)
ENGINE_DEFINE_EASE(EaseBounceOut, EaseBounceIn, ease::bounceOut)
ENGINE_DEFINE_EASE(EaseSineIn, EaseSineOut, ease::sineIn)
ENGINE_DEFINE_EASE(EaseSineOut, EaseSineIn, ease::sineOut)
#undef ENGINE_DEFINE_EASE

}  // namespace engine
