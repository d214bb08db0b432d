/*
 * Filters input by the layer's switches before passing it to the virtual handlers. With
 * multi-touch on, a batch goes through whole; with it off, deliverTouches follows one finger from
 * Began to Ended or Cancelled and passes on that touch alone. The followed finger is state shared
 * with the switches and onExit, which drop it.
 */
#include "engine/scene/layer.h"

#include <algorithm>

#include "engine/scene/director.h"

namespace engine {

Layer::Layer() {
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
}

bool Layer::init() {
  setContentSize(Director::shared().designSize());
  return Node::init();
}

void Layer::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  // Otherwise a finger whose lift went unseen while touches were off would block each later Began.
  if (!enabled) tracking_ = false;
}

void Layer::setMultiTouchEnabled(bool enabled) {
  multiTouch_ = enabled;
  tracking_ = false;
}

void Layer::onExit() {
  tracking_ = false;
  Node::onExit();
}

void Layer::deliverTouches(TouchPhase phase, const std::vector<Touch>& touches) {
  if (!touchEnabled_ || touches.empty()) return;
  // A pointer lets the multi-touch case pass the caller's list on without copying it.
  const std::vector<Touch>* delivered = &touches;
  std::vector<Touch> one;
  if (!multiTouch_) {
    // One finger: the first one down while none is followed; the others
    // pass this layer by until it lifts.
    if (phase == TouchPhase::Began) {
      if (tracking_) return;
      tracking_ = true;
      trackedFinger_ = touches.front().id;
      one.push_back(touches.front());
    } else {
      if (!tracking_) return;
      auto it = std::find_if(touches.begin(), touches.end(),
                             [this](const Touch& t) { return t.id == trackedFinger_; });
      if (it == touches.end()) return;
      one.push_back(*it);
      // Cleared before the handler runs, so the next Began can be followed whatever the handler
      // does.
      if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) tracking_ = false;
    }
    delivered = &one;
  }
  switch (phase) {
    case TouchPhase::Began:
      onTouchesBegan(*delivered);
      break;
    case TouchPhase::Moved:
      onTouchesMoved(*delivered);
      break;
    case TouchPhase::Ended:
      onTouchesEnded(*delivered);
      break;
    case TouchPhase::Cancelled:
      onTouchesCancelled(*delivered);
      break;
  }
}

void Layer::deliverBackKey() {
  if (backKeyEnabled_) onBackKey();
}

void Layer::deliverMouseScroll(Vec2 location, Vec2 amount) {
  if (touchEnabled_) onMouseScroll(location, amount);
}

}  // namespace engine
