// A screen's working surface: covers the whole design area, is placed by its
// lower left corner whatever its anchor (the anchor is only the pivot), and
// receives touches and the Back key when it asks for them.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/touch.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scene/node.h"

namespace engine {

class Layer : public Node, public TouchReceiver {
 public:
  static std::shared_ptr<Layer> create() { return makeNode<Layer>(); }

  Layer();
  bool init() override;

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Off: the layer sees only one finger at a time, the first one down.
  void setMultiTouchEnabled(bool enabled);
  bool isMultiTouchEnabled() const { return multiTouch_; }
  void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }
  bool isBackKeyEnabled() const { return backKeyEnabled_; }

  // Touches in design space; every handler gets at least one touch.
  virtual void onTouchesBegan(const std::vector<Touch>& touches) { (void)touches; }
  virtual void onTouchesMoved(const std::vector<Touch>& touches) { (void)touches; }
  virtual void onTouchesEnded(const std::vector<Touch>& touches) { (void)touches; }
  virtual void onTouchesCancelled(const std::vector<Touch>& touches) { (void)touches; }
  virtual void onBackKey() {}
  // The mouse wheel over the window: `location` in design space, `amount`
  // in notches (y > 0: turned away from the reader, x > 0: to the right).
  virtual void onMouseScroll(Vec2 location, Vec2 amount) {
    (void)location;
    (void)amount;
  }

  void onExit() override;

  // Called by the touch dispatcher; filters by the layer's switches and
  // calls the handlers above.
  void deliverTouches(TouchPhase phase, const std::vector<Touch>& touches) override;
  void deliverBackKey() override;
  // Only while touches are on.
  void deliverMouseScroll(Vec2 location, Vec2 amount) override;

 private:
  bool touchEnabled_ = false;
  bool multiTouch_ = true;
  bool backKeyEnabled_ = false;
  int trackedFinger_ = -1;  // with multi-touch off: the one finger followed
  bool tracking_ = false;
};

}  // namespace engine
