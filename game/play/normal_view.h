// Free play.
#pragma once

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace zeffolo {

class Normal_View : public engine::Layer {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<Normal_View> create();
  bool init() override;
};

}  // namespace zeffolo
