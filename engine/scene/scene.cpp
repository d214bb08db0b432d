/*
 * Sizes a scene to the director's design area and pivots it about the centre.
 */
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace engine {

Scene::Scene() {
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
}

bool Scene::init() {
  setContentSize(Director::shared().designSize());
  return Node::init();
}

}  // namespace engine
