#include "game/settings/detail/screens.h"

#include "game/menus/level_screen.h"
#include "game/play/normal_view.h"

namespace zeffolo::detail {

engine::ScenePtr levelScreenScene() {
  return Level_Screen::scene();
}

engine::ScenePtr playModeScene(int mode) {
  switch (mode) {
    case 1:
      return Normal_View::scene();
    default:
      // The number and alphabet scenes join here.
      return nullptr;
  }
}

}  // namespace zeffolo::detail
