// A pointing hand that blinks over the spot a child should tap (the opening
// hint of every play scene). It does not take touches away from the scene
// underneath.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/overlays/touch_point_layer.h"

namespace zeffolo {

class HintAnimation : public TouchPointLayer {
 public:
  static std::shared_ptr<HintAnimation> create();
  // A scene holding one overlay; no screen uses it.
  static engine::ScenePtr scene();

  bool init() override;

  // Shows the hand blinking at `point` (once every 1.5 s), replacing any
  // earlier blink.
  void BlinkHint(engine::Vec2 point);
  // Takes the hand away: transparent and far out of sight.
  void HideHint();

  // The hand and the ring live as long as the overlay; null before init.
  engine::Node* hand() const { return hand_.get(); }
  engine::Node* ring() const { return ring_.get(); }

 private:
  engine::NodePtr hand_;
  engine::NodePtr ring_;
  int handAngle_ = 0;  // degrees
};

}  // namespace zeffolo
