/*
 * Looks for the main screen among the running scene's direct children and passes the request to
 * it, refusing while a scene change is under way.
 */
#include "game/app/parent_keys.h"

#include <memory>

#include "engine/scene/director.h"
#include "game/menus/main_screen.h"

namespace zeffolo {

bool openLanguagePopupOnMainScreen() {
  auto& director = engine::Director::shared();
  engine::Scene* scene = director.runningScene();
  if (scene == nullptr || director.isInTransition() || director.isSceneSwitchPending())
    return false;
  for (const auto& child : scene->children()) {
    // The first match decides the result, even when it refuses.
    if (auto main = std::dynamic_pointer_cast<Main_Screen>(child)) return main->openLanguagePopup();
  }
  return false;
}

}  // namespace zeffolo
