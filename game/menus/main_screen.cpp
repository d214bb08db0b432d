// Placeholder until the title screen lands: an empty layer, so the splash has
// somewhere to hand over to.
#include "game/menus/main_screen.h"

namespace zeffolo {

engine::ScenePtr Main_Screen::scene() {
  auto scene = engine::Scene::create();
  if (auto layer = create()) scene->addChild(layer);
  return scene;
}

std::shared_ptr<Main_Screen> Main_Screen::create() { return engine::makeNode<Main_Screen>(); }

bool Main_Screen::init() { return engine::Layer::init(); }

}  // namespace zeffolo
