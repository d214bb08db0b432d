// The play mode numbers of Which_Level as screens. Private to game/settings.
#pragma once

#include "engine/scene/scene.h"

namespace zeffolo::detail {

// A new scene of play mode 1 (free play), 2 (numbers) or 3 (alphabet); none
// for another number or a mode this build does not have.
engine::ScenePtr playModeScene(int mode);

}  // namespace zeffolo::detail
