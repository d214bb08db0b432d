#include "game/play/sequence/sequence_colours.h"

#include <array>
#include <cmath>

namespace zeffolo {
namespace {

// Bright, saturated, and mid-light: relative luminance between 0.21 and
// 0.29, which is what 3:1 against white, black and the night sky leaves.
constexpr std::array<engine::Color3B, 7> kFound = {{
    {245, 55, 55},    // red
    {225, 105, 0},    // orange
    {20, 160, 40},    // green
    {0, 150, 160},    // teal
    {60, 125, 255},   // blue
    {180, 90, 250},   // purple
    {235, 55, 150},   // pink
}};

// The body colours of balloons 1-7 (red, orange, yellow, green, cyan,
// blue, purple), as hues.
constexpr std::array<float, 7> kBalloonHues = {0.0f, 32.0f, 46.0f, 115.0f, 192.0f, 228.0f, 268.0f};

// What each object picture is made of: ball (red, yellow, blue), duck
// (yellow, orange beak), apple (red), car (blue), star (yellow), fish (orange).
constexpr std::array<float, 3> kBall = {0.0f, 48.0f, 205.0f};
constexpr std::array<float, 2> kDuck = {48.0f, 28.0f};
constexpr std::array<float, 1> kApple = {0.0f};
constexpr std::array<float, 1> kCar = {225.0f};
constexpr std::array<float, 1> kStar = {48.0f};
constexpr std::array<float, 1> kFish = {28.0f};

// Two hues closer than this read as the same colour to a child.
constexpr float kSameColour = 30.0f;

double linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

float hueDistance(float a, float b) {
  const float d = std::fabs(std::fmod(a - b + 720.0f, 360.0f));
  return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

std::span<const engine::Color3B> foundSymbolColours() {
  return kFound;
}

double relativeLuminance(engine::Color3B c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(engine::Color3B a, engine::Color3B b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

float objectBalloonHue(int balloon) {
  return kBalloonHues.at(static_cast<std::size_t>(balloon - 1));
}

std::span<const float> objectPictureHues(int picture) {
  switch (picture) {
    case 1:
      return kBall;
    case 2:
      return kDuck;
    case 3:
      return kApple;
    case 4:
      return kCar;
    case 5:
      return kStar;
    default:
      return kFish;
  }
}

bool balloonClashesWithPicture(int balloon, int picture) {
  const float hue = objectBalloonHue(balloon);
  for (float h : objectPictureHues(picture)) {
    if (hueDistance(hue, h) < kSameColour) return true;
  }
  return false;
}

int objectBalloonFor(int drawn, int picture) {
  int b = drawn;
  for (int tries = 0; tries < 7; ++tries) {
    if (!balloonClashesWithPicture(b, picture)) return b;
    b = b % 7 + 1;
  }
  return drawn;
}

}  // namespace zeffolo
