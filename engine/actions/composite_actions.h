// Actions made of actions: one after another, side by side, repeated.
// A sequence hands the time its step leaves over to the next step, so a long
// chain on the 1/60 s clock ends on the frame its total duration says; a
// sequence of instant steps runs whole in one frame.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

class Sequence : public IntervalAction {
 public:
  // Steps must be finite actions (not RepeatForever); others are dropped
  // with a log line.
  explicit Sequence(std::vector<ActionPtr> steps);
  static std::shared_ptr<Sequence> create(std::vector<ActionPtr> steps) {
    return std::make_shared<Sequence>(std::move(steps));
  }
  static std::shared_ptr<Sequence> create(std::initializer_list<ActionPtr> steps) {
    return std::make_shared<Sequence>(std::vector<ActionPtr>(steps));
  }

  void start(Node* target) override;
  void stop() override;
  void update(double t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

  const std::vector<FiniteActionPtr>& steps() const { return steps_; }

 private:
  std::vector<FiniteActionPtr> steps_;
  std::vector<double> begins_;  // seconds from the sequence's start
  std::size_t current_ = 0;
};

// All steps start together; lasts as long as the longest.
class Spawn : public IntervalAction {
 public:
  explicit Spawn(std::vector<ActionPtr> parts);
  static std::shared_ptr<Spawn> create(std::vector<ActionPtr> parts) {
    return std::make_shared<Spawn>(std::move(parts));
  }
  static std::shared_ptr<Spawn> create(std::initializer_list<ActionPtr> parts) {
    return std::make_shared<Spawn>(std::vector<ActionPtr>(parts));
  }

  void start(Node* target) override;
  void stop() override;
  void update(double t) override;
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

 private:
  std::vector<FiniteActionPtr> parts_;
  std::vector<bool> finished_;
};

// Restarts `inner` whenever it ends, carrying the leftover time into the
// next round; never done. An inner action without duration runs once a frame.
class RepeatForever : public Action {
 public:
  explicit RepeatForever(ActionPtr inner);
  static std::shared_ptr<RepeatForever> create(ActionPtr inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
  }

  void start(Node* target) override;
  void stop() override;
  void step(double dt) override;
  bool isDone() const override { return false; }
  ActionPtr clone() const override;
  ActionPtr reverse() const override;

  const FiniteActionPtr& inner() const { return inner_; }

 private:
  FiniteActionPtr inner_;
};

}  // namespace engine
