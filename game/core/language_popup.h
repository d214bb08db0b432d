// How a menu opens the language popup without knowing the language room:
// the shell (game/app) registers the popup's factory at launch, and the
// main and level screens ask for a new one here. A menu keeps what it gets
// in `language` or `lvl_language` (game/core/globals.h), which do not own it.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/layer.h"

namespace zeffolo {

using LanguagePopupFactory = std::function<std::shared_ptr<engine::Layer>()>;

// Sets (or, with an empty factory, clears) how the popup is built.
void registerLanguagePopup(LanguagePopupFactory factory);

// A new popup, or null when none is registered or its creation failed.
std::shared_ptr<engine::Layer> makeLanguagePopup();

}  // namespace zeffolo
