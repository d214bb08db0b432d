// Timed changes of a node. Every action is a pure function of its progress:
// the action manager adds frame time to `elapsed`, and the action turns
// t = elapsed / duration (clamped to [0, 1]) into node properties, so a run on
// the fixed 1/60 s clock is exact and repeatable.
//
// Life of an action: start(target) when it first runs, update(t) on every
// frame, stop() exactly once when it finishes or is stopped early (for
// instance by Node::stopAllActions). A subclass that overrides start or stop
// chains to the base.
#pragma once

#include <memory>

namespace engine {

class Node;
class Action;
class FiniteTimeAction;
using ActionPtr = std::shared_ptr<Action>;
using FiniteActionPtr = std::shared_ptr<FiniteTimeAction>;

class Action : public std::enable_shared_from_this<Action> {
 public:
  Action() = default;
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  // `target` must outlive the action's run; the action manager guarantees
  // this by stopping a node's actions when the node is cleaned up or dies.
  virtual void start(Node* target);
  virtual void stop();
  // Advances by dt seconds of frame time.
  virtual void step(double dt) = 0;
  virtual bool isDone() const = 0;

  // A fresh, unstarted action of the same kind and parameters.
  virtual ActionPtr clone() const = 0;
  // The action that undoes this one; kinds without a natural reverse give a
  // copy of themselves.
  virtual ActionPtr reverse() const { return clone(); }

  Node* target() const { return target_; }
  bool isStarted() const { return started_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }

 protected:
  Node* target_ = nullptr;  // not owned; null before start and after stop

 private:
  friend class ActionManager;
  bool started_ = false;
  int tag_ = -1;
  unsigned long long addedInPass_ = 0;  // action-manager bookkeeping
};

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
 public:
  explicit FiniteTimeAction(float duration = 0.0f) { setDuration(duration); }

  float duration() const { return duration_; }
  // A negative duration is a caller's mistake: it is logged and taken as 0.
  void setDuration(float seconds);
  // Seconds of frame time since start.
  double elapsed() const { return elapsed_; }

  void start(Node* target) override;
  void step(double dt) override;
  bool isDone() const override { return done_; }

  // Progress t in [0, 1]: 0 at start, 1 at the end.
  virtual void update(double t) { (void)t; }

 private:
  float duration_ = 0.0f;
  double elapsed_ = 0.0;
  bool done_ = false;
};

// Base of every action that takes time (moves, fades, delays, sequences and
// the game's own, such as its sound action).
class IntervalAction : public FiniteTimeAction {
 public:
  explicit IntervalAction(float duration = 0.0f) : FiniteTimeAction(duration) {}
  // Two-step initialisation for subclasses that create themselves in steps.
  bool initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
  }
};

// Base of actions that happen at once: they run in the frame they start.
class InstantAction : public FiniteTimeAction {
 public:
  InstantAction() : FiniteTimeAction(0.0f) {}
  void start(Node* target) override;
  void update(double t) final;

 protected:
  // The one thing the action does; `target()` is set.
  virtual void execute() = 0;

 private:
  bool executed_ = false;
};

}  // namespace engine
