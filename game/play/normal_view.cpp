// Placeholder until free play lands: an empty layer.
#include "game/play/normal_view.h"

namespace zeffolo {

engine::ScenePtr Normal_View::scene() {
  auto scene = engine::Scene::create();
  if (auto layer = create()) scene->addChild(layer);
  return scene;
}

std::shared_ptr<Normal_View> Normal_View::create() { return engine::makeNode<Normal_View>(); }

bool Normal_View::init() { return engine::Layer::init(); }

}  // namespace zeffolo
