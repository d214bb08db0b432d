// TrueType fonts by the names the screens use. The game names fonts of the
// platform it was first made for; the one table below maps them to free
// fonts shipped in assets/game/fonts, found through engine::Files.
#pragma once

#include <string>

namespace engine {

// The shipped file for a font name: "Arial Rounded MT Bold" ->
// "Comfortaa-Bold.ttf", "Arial" -> "DejaVuSans.ttf", "Arial Bold" ->
// "DejaVuSans-Bold.ttf". A name ending in ".ttf" or ".otf" is a file already; any other
// name falls back to "DejaVuSans.ttf".
std::string fontFileFor(const std::string& fontName);

}  // namespace engine
