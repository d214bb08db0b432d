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

int colour(int n) {
  return std::clamp(n, 1, kColours);
}

// The pattern's "%d" (written out, as the manifest lists the names) filled in.
std::string numbered(std::string pattern, int n) {
  const std::size_t at = pattern.find("%d");
  if (at != std::string::npos) pattern.replace(at, 2, std::to_string(n));
  return pattern;
}

}  // namespace

BalloonFiles balloonFiles(int n, bool patterned) {
  const int c = colour(n);
  if (patterned) {
    return {numbered("Patterned_%d.json", c), numbered("Patterned_%d.atlas", c),
            numbered("Patterned_%d_atlas.png", c), numbered("Patterned_%d.png", c)};
  }
  return {numbered("Normal_%d.json", c), numbered("Normal_%d.atlas", c),
          numbered("Normal_%d_atlas.png", c), numbered("Normal_%d.png", c)};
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
