// Holds the touches and Back presses the host reports between frames and
// hands them, at the start of the next tick, to the running scene's layers.
// Every touch-enabled layer sees every touch (no layer claims one), the
// layer drawn on top first. Queuing is safe from any thread; dispatch runs
// on the main thread.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"

namespace engine {

class Node;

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

  // Delivers everything queued to `root`'s subtree; `toDesign` maps window
  // pixels into design space. With a null root the queue is dropped.
  void dispatch(Node* root, const AffineTransform& toDesign);
  // Drops everything queued, as clear() does, but first tells `root`'s
  // layers that every finger still down is cancelled: its lift may be among
  // the dropped events, and a layer (or menu) that follows one finger would
  // otherwise wait for it for ever.
  void cancelAll(Node* root);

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
