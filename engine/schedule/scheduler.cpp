#include "engine/schedule/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/timing.h"

namespace engine {
namespace {

std::uint64_t idOf(const ScheduleTarget* n) {
  return n ? n->scheduleId() : 0;
}

double nonNegative(float v, const char* what, const std::string& key) {
  if (v >= 0.0f) return static_cast<double>(v);
  log("schedule '%s': %s %g s is not allowed, using 0", key.c_str(), what, static_cast<double>(v));
  return 0.0;
}

}  // namespace

Scheduler::~Scheduler() {
  // Call-backs may own nodes whose destructors come back here; let them
  // find an empty scheduler instead of one half torn down.
  auto timers = std::move(timers_);
  timers_.clear();
  index_.clear();
  updates_.clear();
}

bool Scheduler::paused(const ScheduleTarget* target) const {
  return target != nullptr && target->isPaused();
}

void Scheduler::schedule(Callback cb, ScheduleTarget* target, const std::string& key,
                         float interval, unsigned repeat, float delay) {
  if (!cb) return;
  double iv = nonNegative(interval, "interval", key);
  double dl = nonNegative(delay, "delay", key);
  Key k{idOf(target), key};
  auto it = index_.find(k);
  if (it != index_.end()) {
    Timer* t = it->second;
    if (t->repeat == 0 && repeat == 0) return;  // a pending one-shot keeps its first time
    t->interval = iv;
    t->repeat = repeat;
    t->callback = std::make_shared<Callback>(std::move(cb));
    return;
  }
  auto t = std::make_unique<Timer>();
  t->target = target;
  t->targetId = k.first;
  t->key = key;
  t->callback = std::make_shared<Callback>(std::move(cb));
  t->interval = iv;
  t->repeat = repeat;
  t->nextDue = dl > 0.0 ? dl : iv;
  t->addedInPass = updating_ ? pass_ : pass_ - 1;
  index_[k] = t.get();
  timers_.push_back(std::move(t));
}

void Scheduler::unschedule(ScheduleTarget* target, const std::string& key) {
  auto it = index_.find(Key{idOf(target), key});
  if (it == index_.end()) return;
  it->second->dead = true;
  index_.erase(it);
  if (!updating_) compact();
}

void Scheduler::unscheduleAll(const ScheduleTarget* target) {
  const std::uint64_t id = idOf(target);
  auto it = index_.lower_bound(Key{id, std::string()});
  bool any = false;
  while (it != index_.end() && it->first.first == id) {
    it->second->dead = true;
    it = index_.erase(it);
    any = true;
  }
  if (any && !updating_) compact();
}

bool Scheduler::isScheduled(const ScheduleTarget* target, const std::string& key) const {
  return index_.count(Key{idOf(target), key}) != 0;
}

void Scheduler::scheduleUpdate(ScheduleTarget* target) {
  if (target == nullptr || isUpdateScheduled(target)) return;
  updates_.push_back(
      UpdateEntry{target, target->scheduleId(), updating_ ? pass_ : pass_ - 1, false});
}

void Scheduler::unscheduleUpdate(const ScheduleTarget* target) {
  if (target == nullptr) return;
  for (auto& u : updates_) {
    if (!u.dead && u.targetId == target->scheduleId()) u.dead = true;
  }
  if (!updating_) compact();
}

bool Scheduler::isUpdateScheduled(const ScheduleTarget* target) const {
  if (target == nullptr) return false;
  return std::any_of(updates_.begin(), updates_.end(), [&](const UpdateEntry& u) {
    return !u.dead && u.targetId == target->scheduleId();
  });
}

std::size_t Scheduler::timerCount() const {
  return index_.size();
}

void Scheduler::update(double dt) {
  if (!(dt >= 0.0) || !std::isfinite(dt)) dt = 0.0;
  updating_ = true;
  const unsigned long long pass = pass_;
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Timer& t = *timers_[i];  // the Timer stays put even if the vector grows
    if (t.dead || t.addedInPass >= pass || paused(t.target)) continue;
    t.elapsed += dt;
    // A timer runs at most once a frame: a frame that covers several of its
    // periods calls it once, with the whole time since its previous call,
    // and its next call keeps to its own beat. Catching up period by period
    // would hang the frame after a long gap.
    if (!t.dead && t.elapsed + kTimeEpsilon >= t.nextDue) {
      const bool last = t.repeat != kRepeatForever && t.calls >= t.repeat;
      ++t.calls;
      const float sinceLast = static_cast<float>(t.elapsed - t.lastCall);
      t.lastCall = t.elapsed;
      if (last) {
        // Retired before the call so that the call-back may ask for the
        // same key again and get a fresh timer.
        t.dead = true;
        auto it = index_.find(Key{t.targetId, t.key});
        if (it != index_.end() && it->second == &t) index_.erase(it);
      }
      std::shared_ptr<Callback> call = t.callback;
      (*call)(sinceLast);
      if (t.interval <= 0.0) {
        t.nextDue = t.elapsed;  // again next frame
      } else {
        t.nextDue += t.interval;
        if (t.elapsed + kTimeEpsilon >= t.nextDue) {
          // Periods this frame passed over are skipped, not owed.
          const double behind = t.elapsed + kTimeEpsilon - t.nextDue;
          t.nextDue += (std::floor(behind / t.interval) + 1.0) * t.interval;
        }
      }
    }
  }
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    UpdateEntry u = updates_[i];
    if (u.dead || u.addedInPass >= pass || paused(u.target)) continue;
    u.target->update(static_cast<float>(dt));
  }
  updating_ = false;
  ++pass_;
  compact();
}

void Scheduler::compact() {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                timers_.end());
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.dead; }),
      updates_.end());
}

}  // namespace engine
