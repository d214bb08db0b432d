// The running scene's layers as the touch dispatcher's targets. Private to
// engine/scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/touch_dispatcher.h"

namespace engine {
class Node;
}

namespace engine::detail {

class LayerTouchTargets : public TouchTargets {
 public:
  // `root` (the running scene) must outlive this object.
  explicit LayerTouchTargets(Node& root) : root_(root) {}

  // Layers in reverse drawing order: what is drawn last (on top) comes first.
  std::vector<std::shared_ptr<TouchReceiver>> receivers() override;
  // Running, not paused, and still under the root.
  bool reachable(const TouchReceiver& receiver) const override;

 private:
  Node& root_;
};

}  // namespace engine::detail
