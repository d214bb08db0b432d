// A transparent overlay layer that remembers where the last finger was, in
// its own coordinates, without claiming the touch: the screen underneath
// receives it too.
#pragma once

#include <vector>

#include "engine/scene/layer.h"

namespace zeffolo {

class TouchPointLayer : public engine::Layer {
 public:
  void onTouchesBegan(const std::vector<engine::Touch>& touches) override { remember(touches); }
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override { remember(touches); }
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override { remember(touches); }

  engine::Vec2 touchPoint() const { return touchPoint_; }

 private:
  void remember(const std::vector<engine::Touch>& touches) {
    if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front().location);
  }

  engine::Vec2 touchPoint_;
};

}  // namespace zeffolo
