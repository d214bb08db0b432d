// Easing: a wrapper that runs its inner action on a bent time curve. The
// curves are plain functions of t in [0, 1] (exactly 0 at 0 and 1 at 1) so
// tests and other rooms can use them directly.
#pragma once

#include <memory>

#include "engine/actions/action.h"

namespace engine {

namespace ease {
// Back curves overshoot by the classic 1.70158 (10 %).
double backIn(double t);
double backOut(double t);
// In-out uses the overshoot scaled by 1.525, as the classic curve does.
double backInOut(double t);
double bounceOut(double t);
double bounceIn(double t);
double bounceInOut(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
// t^rate, and its mirror images.
double in(double t, double rate);
double out(double t, double rate);
double inOut(double t, double rate);
}  // namespace ease

class EaseAction : public IntervalAction {
 public:
  explicit EaseAction(ActionPtr inner);
  void start(Node* target) override;
  void stop() override;
  void update(double t) override;
  const FiniteActionPtr& inner() const { return inner_; }

 protected:
  virtual double ease(double t) const = 0;
  FiniteActionPtr inner_;
};

#define ENGINE_DECLARE_EASE(Name, Reverse)                 \
  class Name : public EaseAction {                         \
   public:                                                 \
    using EaseAction::EaseAction;                          \
    static std::shared_ptr<Name> create(ActionPtr inner) { \
      return std::make_shared<Name>(std::move(inner));     \
    }                                                      \
    ActionPtr clone() const override;                      \
    ActionPtr reverse() const override;                    \
                                                           \
   protected:                                              \
    double ease(double t) const override;                  \
  };

ENGINE_DECLARE_EASE(EaseBackIn, EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackOut, EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackInOut, EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceIn, EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceOut, EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceInOut, EaseBounceInOut)
ENGINE_DECLARE_EASE(EaseSineIn, EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineOut, EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineInOut, EaseSineInOut)
#undef ENGINE_DECLARE_EASE

// Rate curves: t^rate (in), its mirror (out) and both halves (in-out).
class EaseRateAction : public EaseAction {
 public:
  EaseRateAction(ActionPtr inner, float rate) : EaseAction(std::move(inner)), rate_(rate) {}
  float rate() const { return rate_; }

 protected:
  float rate_;
};

class EaseIn : public EaseRateAction {
 public:
  using EaseRateAction::EaseRateAction;
  static std::shared_ptr<EaseIn> create(ActionPtr inner, float rate) {
    return std::make_shared<EaseIn>(std::move(inner), rate);
  }
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 protected:
  double ease(double t) const override { return ease::in(t, static_cast<double>(rate_)); }
};

class EaseOut : public EaseRateAction {
 public:
  using EaseRateAction::EaseRateAction;
  static std::shared_ptr<EaseOut> create(ActionPtr inner, float rate) {
    return std::make_shared<EaseOut>(std::move(inner), rate);
  }
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 protected:
  double ease(double t) const override { return ease::out(t, static_cast<double>(rate_)); }
};

class EaseInOut : public EaseRateAction {
 public:
  using EaseRateAction::EaseRateAction;
  static std::shared_ptr<EaseInOut> create(ActionPtr inner, float rate) {
    return std::make_shared<EaseInOut>(std::move(inner), rate);
  }
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 protected:
  double ease(double t) const override { return ease::inOut(t, static_cast<double>(rate_)); }
};

}  // namespace engine
