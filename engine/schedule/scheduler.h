// Timed call-backs: every frame, once after a delay, or repeating. Times are
// seconds of frame time, summed in double precision and compared with a
// microsecond of slack, so "every 0.7 s" fires on frames 42, 84, 126 ... of
// the 1/60 s clock. A call-back added while the scheduler runs waits for the
// next frame; its first wait starts then.
//
// Targets are ScheduleTargets (nodes, in the engine; or null for call-backs
// that belong to nobody). A paused target's call-backs keep their remaining
// time. The scheduler knows nothing of the scene: a target is only an id, a
// paused switch and a per-frame update.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What a call-back can belong to.
class ScheduleTarget {
 public:
  virtual ~ScheduleTarget() = default;
  // Never shared with another target of the same process, never 0.
  virtual std::uint64_t scheduleId() const = 0;
  // While true, the target's call-backs and update wait, keeping their time.
  virtual bool isPaused() const = 0;
  // Called every frame once scheduleUpdate() asked for it; dt in seconds.
  virtual void update(float dt) = 0;
};

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // First call after `delay` seconds (or after `interval` when delay is 0),
  // then every `interval` seconds (0 = every frame); `repeat` more calls
  // after the first, or kRepeatForever. A key already scheduled for the
  // target: a pending one-shot keeps its first request entirely; a repeating
  // one takes the new interval and keeps its time. Negative times count as 0.
  // `dt` passed to the call-back is the time since its previous call.
  void schedule(Callback cb, ScheduleTarget* target, const std::string& key, float interval,
                unsigned repeat, float delay);
  void scheduleOnce(Callback cb, ScheduleTarget* target, const std::string& key, float delay) {
    schedule(std::move(cb), target, key, 0.0f, 0, delay);
  }
  void unschedule(ScheduleTarget* target, const std::string& key);
  void unscheduleAll(const ScheduleTarget* target);
  bool isScheduled(const ScheduleTarget* target, const std::string& key) const;

  // target->update(dt) every frame, after the timed call-backs.
  void scheduleUpdate(ScheduleTarget* target);
  void unscheduleUpdate(const ScheduleTarget* target);
  bool isUpdateScheduled(const ScheduleTarget* target) const;

  // For a target that is being destroyed: nothing of it runs again.
  void forgetTarget(const ScheduleTarget* target) {
    unscheduleAll(target);
    unscheduleUpdate(target);
  }

  std::size_t timerCount() const;

  // Runs one frame of dt seconds.
  void update(double dt);

 private:
  struct Timer {
    ScheduleTarget* target = nullptr;
    std::uint64_t targetId = 0;
    std::string key;
    std::shared_ptr<Callback> callback;  // shared: a call-back may replace itself while it runs
    double interval = 0.0;
    double nextDue = 0.0;  // seconds of this timer's own time
    double elapsed = 0.0;
    double lastCall = 0.0;
    unsigned repeat = 0;
    unsigned calls = 0;
    unsigned long long addedInPass = 0;
    bool dead = false;
  };
  struct UpdateEntry {
    ScheduleTarget* target = nullptr;
    std::uint64_t targetId = 0;
    unsigned long long addedInPass = 0;
    bool dead = false;
  };
  using Key = std::pair<std::uint64_t, std::string>;

  bool paused(const ScheduleTarget* target) const;
  void compact();

  std::vector<std::unique_ptr<Timer>> timers_;  // in the order they were scheduled
  std::map<Key, Timer*> index_;                 // live timers only
  std::vector<UpdateEntry> updates_;
  unsigned long long pass_ = 1;
  bool updating_ = false;
};

}  // namespace engine
