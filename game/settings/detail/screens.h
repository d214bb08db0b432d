// The screens the settings room leads to: the level screen and a new scene
// of a play mode. Private to game/settings.
#pragma once

#include "engine/scene/scene.h"

namespace zeffolo::detail {

engine::ScenePtr levelScreenScene();
// A new scene of play mode 1 (free play), 2 (numbers) or 3 (alphabet); none
// for another number or a mode this build does not have.
engine::ScenePtr playModeScene(int mode);

}  // namespace zeffolo::detail
