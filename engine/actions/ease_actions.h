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
double sineIn(double t);
double sineOut(double t);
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
ENGINE_DECLARE_EASE(EaseSineIn, EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineOut, EaseSineIn)
#undef ENGINE_DECLARE_EASE

}  // namespace engine
