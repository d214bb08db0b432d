// The one way from a screen to another. A screen asks for the next one by
// name; the shell (game/app) registers, at launch, the factory that builds
// each, so no screen room includes another screen room's headers and every
// arrow of the game points down: app -> screens -> overlays -> core -> engine.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/scene.h"

namespace zeffolo {

// Settings stays last: the factory table is sized by it.
// Rest is the night screen a child reaches when the day's play time is up.
// RecordVoice (a parent's own voice) is pushed over the settings popup.
enum class Screen { Splash, Main, Level, FreePlay, Numbers, Alphabet, Rest, RecordVoice, Settings };

using ScreenFactory = std::function<std::shared_ptr<engine::Scene>()>;

// Sets (or, with an empty factory, clears) how `screen` is built.
void registerScreen(Screen screen, ScreenFactory factory);

// A new scene of `screen`, or null when no factory is registered for it or
// the factory fails.
std::shared_ptr<engine::Scene> makeScreen(Screen screen);

// Replaces the running scene with a new `screen` through the round fade
// (`fadeSeconds` long; straight away if the fade cannot be made). Returns
// false, and changes nothing, when the screen cannot be made.
bool goTo(Screen screen, float fadeSeconds);

// A new scene of play mode 1 (free play), 2 (numbers) or 3 (alphabet), as
// `Which_Level` counts them; none for another number or a missing mode.
std::shared_ptr<engine::Scene> makePlayModeScreen(int mode);

}  // namespace zeffolo
