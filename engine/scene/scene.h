// The root of what is on screen. Like a layer it covers the design area and
// is placed by its lower left corner; the anchor (0.5, 0.5 unless set) is
// the pivot for the screen's vertical scale.
#pragma once

#include <memory>

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
 public:
  static std::shared_ptr<Scene> create() { return makeNode<Scene>(); }
  Scene();
  bool init() override;
};

using ScenePtr = std::shared_ptr<Scene>;

// A new scene holding `layer` as its one child; a layer whose creation failed
// (null) gives an empty scene, so a screen factory never hands out nothing.
inline ScenePtr sceneWith(const NodePtr& layer) {
  auto scene = Scene::create();
  if (layer) scene->addChild(layer);
  return scene;
}

}  // namespace engine
