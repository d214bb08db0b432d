// The screen that chooses the play mode.
#pragma once

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace zeffolo {

class Level_Screen : public engine::Layer {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<Level_Screen> create();
  bool init() override;
};

}  // namespace zeffolo
