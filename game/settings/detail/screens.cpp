/*
 * Turns a play mode number into a freshly built scene; callers must handle the null given for
 * unlisted numbers.
 */
#include "game/settings/detail/screens.h"

#include "game/core/navigation.h"

namespace zeffolo::detail {

engine::ScenePtr playModeScene(int mode) {
  switch (mode) {
    case 1:
      return makeScreen(Screen::FreePlay);
    case 2:
      return makeScreen(Screen::Numbers);
    case 3:
      return makeScreen(Screen::Alphabet);
    default:
      return nullptr;
  }
}

}  // namespace zeffolo::detail
