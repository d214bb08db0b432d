// Holds the touches and Back presses the host reports between frames and
// hands them, at the start of the next tick, to the running scene's layers.
// Every touch-enabled layer sees every touch (no layer claims one), the
// layer drawn on top first. Queuing is safe from any thread; dispatch runs
// on the main thread.
//
// Input knows nothing of the scene: the scene side says who receives
// (TouchTargets) and each receiver filters for itself (TouchReceiver).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"

namespace engine {

// Whoever takes touches and the Back key (a layer, in the engine).
class TouchReceiver {
 public:
  virtual ~TouchReceiver() = default;
  virtual void deliverTouches(TouchPhase phase, const std::vector<Touch>& touches) = 0;
  virtual void deliverBackKey() = 0;
  // The mouse wheel at a design point, in notches (y > 0: turned away from
  // the user). Only the desktop has one, so taking it is optional.
  virtual void deliverMouseScroll(Vec2 location, Vec2 amount) {
    (void)location;
    (void)amount;
  }
};

// The receivers of one delivery, as the scene side finds them.
class TouchTargets {
 public:
  virtual ~TouchTargets() = default;
  // In delivery order, the one drawn on top first. Asked again for every
  // event: a handler may add, remove or switch receivers.
  virtual std::vector<std::shared_ptr<TouchReceiver>> receivers() = 0;
  // Whether `receiver` takes input at this moment: an earlier handler of
  // the same event may have removed or paused it.
  virtual bool reachable(const TouchReceiver& receiver) const = 0;
};

class TouchDispatcher {
 public:
  // Window pixels (origin top left, y down), as SDL and Android give them.
  void queueTouch(TouchPhase phase, int id, Vec2 windowPixels);
  void queueBackKey();
  // The mouse wheel at a window point; `amount` in notches, y > 0 away from
  // the reader. Every touch-enabled layer under the root hears it.
  void queueMouseScroll(Vec2 windowPixels, Vec2 amount);
  void clear();
  bool empty() const;

  // Delivers everything queued to `targets`; `toDesign` maps window pixels
  // into design space. Without targets the queue is dropped.
  void dispatch(TouchTargets* targets, const AffineTransform& toDesign);
  // Drops everything queued, as clear() does, but first tells the targets
  // that every finger still down is cancelled: its lift may be among the
  // dropped events, and a layer (or menu) that follows one finger would
  // otherwise wait for it for ever.
  void cancelAll(TouchTargets* targets);

 private:
  struct Event {
    bool back = false;
    bool wheel = false;
    Vec2 amount;  // wheel notches
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    Vec2 window;
  };
  struct Finger {
    Vec2 start;
    Vec2 last;
    Vec2 lastWindow;
  };
  mutable std::mutex mutex_;
  std::vector<Event> queue_;
  std::map<int, Finger> fingers_;  // fingers down, by id, in design space
};

}  // namespace engine
