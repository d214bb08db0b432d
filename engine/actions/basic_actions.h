// The property actions (move, scale, rotate, skew, fade, jump, blink, delay)
// and the instant ones (show, hide, place, call-back, remove). Each reads
// the target's starting value at start, so update(t) is a pure function of
// that value and t; at t = 1 the end value is exact.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

namespace engine {

// Moves the node by delta_ from wherever it stands at start. Each update sets the whole position
// from start_, so a position set by other code during the run is overwritten, and two moves on one
// node don't add up: the one stepped later in the frame wins.
class MoveBy : public IntervalAction {
 public:
  MoveBy(float duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}
  static std::shared_ptr<MoveBy> create(float duration, Vec2 delta) {
    return std::make_shared<MoveBy>(duration, delta);
  }
  void start(Node* target) override;
  void update(double t) override;
  // Carries over the parameters only: the clone has tag -1, no progress and no recorded start.
  ActionPtr clone() const override { return create(duration(), delta_); }
  ActionPtr reverse() const override { return create(duration(), -delta_); }

 protected:
  Vec2 delta_;
  // Taken from the node in start, so running the same action again continues from the node's new
  // place.
  Vec2 start_;
};

// Moves to a fixed point from wherever the node is at start. It borrows start_ from MoveBy but
// interpolates towards end_ itself, so that the last step lands exactly there.
class MoveTo : public MoveBy {
 public:
  // The distance isn't known until start sees the node, so the base gets a zero delta for now.
  MoveTo(float duration, Vec2 end) : MoveBy(duration, Vec2()), end_(end) {}
  static std::shared_ptr<MoveTo> create(float duration, Vec2 end) {
    return std::make_shared<MoveTo>(duration, end);
  }
  void start(Node* target) override;
  void update(double t) override;
  ActionPtr clone() const override { return create(duration(), end_); }
  // The starting point is unknown before the run, so there is nothing to go back to; the inherited
  // -delta_ version would give a MoveBy.
  ActionPtr reverse() const override { return clone(); }

 private:
  Vec2 end_;
};

// Scales to absolute factors, not by a multiple of the current scale: a node at 2 with an end of
// 1.5 shrinks. The reverse is the base class's copy, which heads for the same factors again.
class ScaleTo : public IntervalAction {
 public:
  ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
  static std::shared_ptr<ScaleTo> create(float duration, float s) {
    return std::make_shared<ScaleTo>(duration, s, s);
  }
  static std::shared_ptr<ScaleTo> create(float duration, float sx, float sy) {
    return std::make_shared<ScaleTo>(duration, sx, sy);
  }
  void start(Node* target) override;
  void update(double t) override;
  ActionPtr clone() const override { return create(duration(), endX_, endY_); }

 protected:
  float startX_ = 1.0f, startY_ = 1.0f;
  // Separate factors per axis; the one-factor create sets both to the same value.
  float endX_, endY_;
};

// Degrees, clockwise positive.
class RotateBy : public IntervalAction {
 public:
  RotateBy(float duration, float degrees) : IntervalAction(duration), delta_(degrees) {}
  static std::shared_ptr<RotateBy> create(float duration, float degrees) {
    return std::make_shared<RotateBy>(duration, degrees);
  }
  void start(Node* target) override;
  void update(double t) override;
  ActionPtr clone() const override { return create(duration(), delta_); }
  // Turns back by the same angle from the rotation at that moment, so it restores the old angle
  // only if nothing else turned the node in between.
  ActionPtr reverse() const override { return create(duration(), -delta_); }

 protected:
  // Not fixed in RotateTo, whose start overwrites it with the short way round for RotateBy's
  // update to use.
  float delta_;
  float start_ = 0.0f;
};

// Turns the short way round to `degrees`.
class RotateTo : public RotateBy {
 public:
  RotateTo(float duration, float degrees) : RotateBy(duration, 0.0f), end_(degrees) {}
  static std::shared_ptr<RotateTo> create(float duration, float degrees) {
    return std::make_shared<RotateTo>(duration, degrees);
  }
  void start(Node* target) override;
  // Built from end_, since delta_ depends on where the last run started.
  ActionPtr clone() const override { return create(duration(), end_); }
  ActionPtr reverse() const override { return clone(); }

 private:
  float end_;
};

// Degrees of skew along x and y.
class SkewBy : public IntervalAction {
 public:
  // Both axes are written on every update, so a zero dx or dy holds that axis at its starting skew
  // for the whole run.
  SkewBy(float duration, float dx, float dy) : IntervalAction(duration), deltaX_(dx), deltaY_(dy) {}
  static std::shared_ptr<SkewBy> create(float duration, float dx, float dy) {
    return std::make_shared<SkewBy>(duration, dx, dy);
  }
  void start(Node* target) override;
  void update(double t) override;
  ActionPtr clone() const override { return create(duration(), deltaX_, deltaY_); }
  ActionPtr reverse() const override { return create(duration(), -deltaX_, -deltaY_); }

 protected:
  float deltaX_, deltaY_;
  float startX_ = 0.0f, startY_ = 0.0f;
};

// Opacity 0-255 from the starting opacity to `opacity`.
class FadeTo : public IntervalAction {
 public:
  FadeTo(float duration, std::uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
  static std::shared_ptr<FadeTo> create(float duration, std::uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
  }
  void start(Node* target) override;
  void update(double t) override;
  ActionPtr clone() const override { return create(duration(), end_); }

 protected:
  // Replaced by the node's real opacity in start, so a fade begun halfway through another carries
  // on without a jump.
  std::uint8_t start_ = 255;
  std::uint8_t end_;
};

// Fades up to 255 from the node's present opacity. It doesn't set the node to 0 first, so on a
// node that is already opaque nothing is seen to change.
class FadeIn : public FadeTo {
 public:
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
  static std::shared_ptr<FadeIn> create(float duration) {
    return std::make_shared<FadeIn>(duration);
  }
  ActionPtr clone() const override { return create(duration()); }
  // Defined in the .cpp because FadeOut isn't declared yet at this point.
  ActionPtr reverse() const override;
};

// Fades down to 0 from the node's present opacity. Only the opacity changes; the visible flag
// stays as it was.
class FadeOut : public FadeTo {
 public:
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
  static std::shared_ptr<FadeOut> create(float duration) {
    return std::make_shared<FadeOut>(duration);
  }
  ActionPtr clone() const override { return create(duration()); }
  ActionPtr reverse() const override { return FadeIn::create(duration()); }
};

// Moves by `delta` while hopping `jumps` times with arcs `height` high
// (parabolas; the node touches the straight path between hops).
class JumpBy : public IntervalAction {
 public:
  // A negative count becomes 0, which leaves hop at 0 and makes this a plain straight move.
  JumpBy(float duration, Vec2 delta, float height, int jumps)
      : IntervalAction(duration), delta_(delta), height_(height), jumps_(jumps < 0 ? 0 : jumps) {}
  static std::shared_ptr<JumpBy> create(float duration, Vec2 delta, float height, int jumps) {
    return std::make_shared<JumpBy>(duration, delta, height, jumps);
  }
  void start(Node* target) override;
  void update(double t) override;
  ActionPtr clone() const override { return create(duration(), delta_, height_, jumps_); }
  // Only the path is reversed. The height keeps its sign, so the hops go the same way up as
  // before.
  ActionPtr reverse() const override { return create(duration(), -delta_, height_, jumps_); }

 protected:
  Vec2 delta_;
  float height_;
  int jumps_;
  Vec2 start_;
};

// Toggles visibility `times` times over the duration; the node's own
// visibility comes back when the blink ends or is stopped.
class Blink : public IntervalAction {
 public:
  // At least 1, because update divides by times_.
  Blink(float duration, int times) : IntervalAction(duration), times_(times < 1 ? 1 : times) {}
  static std::shared_ptr<Blink> create(float duration, int times) {
    return std::make_shared<Blink>(duration, times);
  }
  void start(Node* target) override;
  void update(double t) override;
  // Covers a blink cut short in a hidden half, where update never reaches t = 1 to restore the
  // node.
  void stop() override;
  ActionPtr clone() const override { return create(duration(), times_); }

 private:
  int times_;
  // Read in start, so a blink begun on a hidden node leaves it hidden at the end.
  bool originalVisible_ = true;
};

// Changes nothing on the node: the inherited update is empty, and only the elapsed time counts
// towards isDone.
class DelayTime : public IntervalAction {
 public:
  explicit DelayTime(float duration) : IntervalAction(duration) {}
  static std::shared_ptr<DelayTime> create(float duration) {
    return std::make_shared<DelayTime>(duration);
  }
  ActionPtr clone() const override { return create(duration()); }
};

// Makes the node visible in one step. Its reverse is a plain Hide that doesn't remember the
// earlier state, so reversing a Show on a node that was already visible hides it.
class Show : public InstantAction {
 public:
  static std::shared_ptr<Show> create() { return std::make_shared<Show>(); }
  ActionPtr clone() const override { return create(); }
  // Defined in the .cpp because Hide is declared only below.
  ActionPtr reverse() const override;

 protected:
  void execute() override;
};

class Hide : public InstantAction {
 public:
  static std::shared_ptr<Hide> create() { return std::make_shared<Hide>(); }
  ActionPtr clone() const override { return create(); }
  ActionPtr reverse() const override { return Show::create(); }

 protected:
  void execute() override;
};

// Sets the position in one step. The old position isn't recorded, so reverse gives a copy that
// places the node at the same point again.
class Place : public InstantAction {
 public:
  explicit Place(Vec2 position) : position_(position) {}
  static std::shared_ptr<Place> create(Vec2 position) { return std::make_shared<Place>(position); }
  ActionPtr clone() const override { return create(position_); }

 protected:
  void execute() override;

 private:
  Vec2 position_;
};

// Calls a function; the form with a node argument passes the target.
class CallFunc : public InstantAction {
 public:
  // Each constructor fills one of the two functions and leaves the other empty; execute and clone
  // tell the forms apart by testing fnNode_ first. An empty function makes the action do nothing.
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  explicit CallFunc(std::function<void(Node*)> fn) : fnNode_(std::move(fn)) {}
  static std::shared_ptr<CallFunc> create(std::function<void()> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
  }
  static std::shared_ptr<CallFunc> createWithNode(std::function<void(Node*)> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
  }
  // The clone gets its own copy of the function object, but whatever that captured by pointer or
  // reference is still shared. reverse also ends up here, so a reversed call-back calls the same
  // function again.
  ActionPtr clone() const override;

 protected:
  void execute() override;

 private:
  std::function<void()> fn_;
  std::function<void(Node*)> fnNode_;
};

// Takes the target out of its parent (with clean-up).
class RemoveSelf : public InstantAction {
 public:
  static std::shared_ptr<RemoveSelf> create() { return std::make_shared<RemoveSelf>(); }
  // Also serves as the reverse: a removal can't be undone by an action, so reversing gives another
  // removal.
  ActionPtr clone() const override { return create(); }

 protected:
  void execute() override;
};

}  // namespace engine
