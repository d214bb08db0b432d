// The pictures each screen shows, decoded on a worker ahead of the screen:
// the main screen's during the splash, and the next screens' while the round
// fade runs into the one before them. Only a head start: a picture left out
// here is still read when the screen asks for it, and one listed and never
// asked for is let go by the next preload.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game/core/navigation.h"

namespace zeffolo {

// The pictures `screen` reads while it is built and in its first moments of
// play (balloons, birds, the settings panel).
std::vector<std::string> picturesOf(Screen screen);

// The screens a child can reach next from `screen`.
std::vector<Screen> screensAfter(Screen screen);

// Starts decoding the pictures of `screens`; they reach the texture cache
// through the director's tasks, between frames.
void preloadPicturesOf(const std::vector<Screen>& screens);

}  // namespace zeffolo
