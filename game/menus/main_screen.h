// The title screen.
#pragma once

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace zeffolo {

class Main_Screen : public engine::Layer {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<Main_Screen> create();
  bool init() override;
};

}  // namespace zeffolo
