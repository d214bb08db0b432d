/*
 * Turns a balloon number into its file names and its colour word. Both go through colour(), so an
 * out-of-range number gets the same balloon and word. The stored setting is read on each call, so
 * a change applies to the next lookup.
 */
#include "game/core/balloon_files.h"

#include <algorithm>
#include <array>

#include "game/core/settings.h"

namespace zeffolo {
namespace {

constexpr int kColours = 8;

// In the order of the balloons' colours in the generator.
constexpr std::array<const char*, kColours> kColourWords = {
    "RED.mp3",        "ORANGE.mp3", "YELLOW.mp3", "GREEN.mp3",
    "LIGHT BLUE.mp3", "BLUE.mp3",   "PURPLE.mp3", "PINK.mp3",
};

// 0 becomes 1 and 12 becomes 8, which keeps the index in colourWordSound() within 0 to 7.
int colour(int n) {
  return std::clamp(n, 1, kColours);
}

}  // namespace

std::string withNumber(std::string pattern, int n) {
  // Only the first "%d" is filled in; a pattern without one comes back unchanged.
  const std::size_t at = pattern.find("%d");
  if (at != std::string::npos) pattern.replace(at, 2, std::to_string(n));
  return pattern;
}

BalloonFiles balloonFiles(int n, bool patterned) {
  const int c = colour(n);
  if (patterned) {
    // Values must follow the field order of BalloonFiles: all four are strings, so a swap would
    // still compile.
    return {withNumber("Patterned_%d.json", c), withNumber("Patterned_%d.atlas", c),
            withNumber("Patterned_%d_atlas.png", c), withNumber("Patterned_%d.png", c)};
  }
  return {withNumber("Normal_%d.json", c), withNumber("Normal_%d.atlas", c),
          withNumber("Normal_%d_atlas.png", c), withNumber("Normal_%d.png", c)};
}

BalloonFiles balloonFiles(int n) {
  return balloonFiles(n, colourBlindBalloons());
}

bool colourBlindBalloons() {
  return settings::read(keys::ColourBlindBalloons);
}

std::string colourWordSound(int n) {
  return kColourWords[static_cast<std::size_t>(colour(n) - 1)];
}

}  // namespace zeffolo
