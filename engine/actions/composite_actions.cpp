/*
 * Drives groups of actions on one target: in a row, side by side, or in endless laps. The
 * constructors keep just what casts to FiniteTimeAction, so later code can rely on non-null steps
 * that have a duration. Sequence and Spawn turn their own t into seconds and then into each step's
 * t, and give a finished step update(1.0) before its stop. A step's call-back may stop the whole
 * group, so target_ is tested again after calls into a step.
 */
#include "engine/actions/composite_actions.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/timing.h"

namespace engine {
namespace {

std::vector<FiniteActionPtr> finiteOnly(std::vector<ActionPtr> in, const char* who) {
  std::vector<FiniteActionPtr> out;
  out.reserve(in.size());
  for (auto& a : in) {
    auto f = std::dynamic_pointer_cast<FiniteTimeAction>(a);
    if (f) {
      out.push_back(std::move(f));
    } else {
      log("%s: a step without an end (or none) was left out", who);
    }
  }
  return out;
}

std::vector<ActionPtr> clones(const std::vector<FiniteActionPtr>& in) {
  std::vector<ActionPtr> out;
  out.reserve(in.size());
  for (const auto& a : in) out.push_back(a->clone());
  return out;
}

// Stops a step that was started and has not stopped yet.
void stopIfRunning(FiniteTimeAction& a) {
  if (a.target() != nullptr) a.stop();
}

}  // namespace

// --- Sequence ---

Sequence::Sequence(std::vector<ActionPtr> steps)
    : steps_(finiteOnly(std::move(steps), "Sequence")) {
  // Summed in double, so a long chain of float durations gathers little rounding error before the
  // total is cut to float.
  double total = 0.0;
  begins_.reserve(steps_.size());
  for (const auto& s : steps_) {
    begins_.push_back(total);
    total += static_cast<double>(s->duration());
  }
  setDuration(static_cast<float>(total));
}

void Sequence::start(Node* target) {
  IntervalAction::start(target);
  current_ = 0;
}

void Sequence::stop() {
  if (current_ < steps_.size()) stopIfRunning(*steps_[current_]);
  IntervalAction::stop();
}

// With steps of 1 s and 3 s, t = 0.5 gives now = 2: the first step gets update(1.0) and stop, the
// second starts and gets (2 - 1) / 3 = 0.33. A frame that spans several steps runs them in order.
void Sequence::update(double t) {
  const double total = static_cast<double>(duration());
  const double now = t >= 1.0 ? total : t * total;
  while (current_ < steps_.size() && target_ != nullptr) {
    FiniteTimeAction& s = *steps_[current_];
    const double begin = begins_[current_];
    const double d = static_cast<double>(s.duration());
    if (t < 1.0 && now + kTimeEpsilon < begin) break;
    if (!s.isStarted() || s.target() == nullptr) s.start(target_);
    // A step without duration ends here as soon as its begin is reached, so the division below
    // never sees d = 0.
    if (t >= 1.0 || now + kTimeEpsilon >= begin + d) {
      s.update(1.0);
      // The step may have stopped the whole sequence (stopAllActions in a call-back).
      if (target_ == nullptr) return;
      s.stop();
      ++current_;
      continue;
    }
    s.update(std::clamp((now - begin) / d, 0.0, 1.0));
    break;
  }
}

ActionPtr Sequence::clone() const {
  return create(clones(steps_));
}

ActionPtr Sequence::reverse() const {
  std::vector<ActionPtr> rev;
  rev.reserve(steps_.size());
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) rev.push_back((*it)->reverse());
  return create(std::move(rev));
}

// --- Spawn ---

Spawn::Spawn(std::vector<ActionPtr> parts) : parts_(finiteOnly(std::move(parts), "Spawn")) {
  float longest = 0.0f;
  for (const auto& p : parts_) longest = std::max(longest, p->duration());
  setDuration(longest);
}

void Spawn::start(Node* target) {
  IntervalAction::start(target);
  finished_.assign(parts_.size(), false);
  for (auto& p : parts_) p->start(target);
}

void Spawn::stop() {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    // finished_ is empty until the first start, hence the size test; parts that update has already
    // stopped are not stopped twice.
    if (i < finished_.size() && !finished_[i]) stopIfRunning(*parts_[i]);
  }
  IntervalAction::stop();
}

void Spawn::update(double t) {
  const double now = t * static_cast<double>(duration());
  for (std::size_t i = 0; i < parts_.size() && target_ != nullptr; ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction& p = *parts_[i];
    const double d = static_cast<double>(p.duration());
    if (t >= 1.0 || now + kTimeEpsilon >= d) {
      p.update(1.0);
      if (target_ == nullptr) return;
      // Marked before stop, so a Spawn::stop reached from inside p.stop() passes this part over.
      finished_[i] = true;
      p.stop();
    } else {
      p.update(std::clamp(now / d, 0.0, 1.0));
    }
  }
}

ActionPtr Spawn::clone() const {
  return create(clones(parts_));
}

ActionPtr Spawn::reverse() const {
  std::vector<ActionPtr> rev;
  for (const auto& p : parts_) rev.push_back(p->reverse());
  return create(std::move(rev));
}

// --- RepeatForever ---

RepeatForever::RepeatForever(ActionPtr inner) {
  auto v = finiteOnly({std::move(inner)}, "RepeatForever");
  if (!v.empty()) inner_ = std::move(v.front());
}

void RepeatForever::start(Node* target) {
  Action::start(target);
  if (inner_) inner_->start(target);
}

void RepeatForever::stop() {
  if (inner_) stopIfRunning(*inner_);
  Action::stop();
}

void RepeatForever::step(double dt) {
  if (!inner_ || target_ == nullptr) return;
  inner_->step(dt);
  // Each lap hands the time past its end to the next one; a lap without
  // duration would hand on all of it for ever, so it runs once a frame.
  while (inner_->isDone() && target_ != nullptr) {
    // Read before the restart: with elapsed at 0.52 and a duration of 0.5, the next lap is stepped
    // by 0.02.
    double leftover = std::max(0.0, inner_->elapsed() - static_cast<double>(inner_->duration()));
    inner_->stop();
    if (target_ == nullptr) return;
    inner_->start(target_);
    if (inner_->duration() <= 0.0f) return;
    inner_->step(leftover);
  }
}

ActionPtr RepeatForever::clone() const {
  // An empty inner_ goes on as nullptr, so the copy is just as idle and logs again.
  return create(inner_ ? inner_->clone() : nullptr);
}
ActionPtr RepeatForever::reverse() const {
  return create(inner_ ? inner_->reverse() : nullptr);
}

}  // namespace engine
