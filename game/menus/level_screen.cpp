// Placeholder until the level screen lands: an empty layer.
#include "game/menus/level_screen.h"

namespace zeffolo {

engine::ScenePtr Level_Screen::scene() {
  auto scene = engine::Scene::create();
  if (auto layer = create()) scene->addChild(layer);
  return scene;
}

std::shared_ptr<Level_Screen> Level_Screen::create() { return engine::makeNode<Level_Screen>(); }

bool Level_Screen::init() { return engine::Layer::init(); }

}  // namespace zeffolo
