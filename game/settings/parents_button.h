// The buttons of the settings popup's parents' row ("Play time", "Language",
// "Record my voice"): one rounded box of the leave card's kind in the sky's
// blue, all of one size, so the row reads as one row of buttons.
#pragma once

#include <memory>

#include "engine/base/geometry.h"
#include "engine/scene/scale9_sprite.h"

namespace zeffolo {

inline constexpr const char* kParentsButtonFont = "Arial Rounded MT Bold";
inline constexpr engine::Size kParentsButtonSize{200.0f, 76.0f};

// A new button named `name`, centred at `at` in design units and scaled to
// the screen; its words are the caller's to add, in the button's own space
// (kParentsButtonSize, origin bottom left). Null when its picture is missing.
std::shared_ptr<engine::Scale9Sprite> makeParentsButton(const char* name, engine::Vec2 at);

}  // namespace zeffolo
