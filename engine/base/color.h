/*
 * Plain colour values as bytes without alpha, bytes with alpha, or floats. Each defaults to white,
 * fully opaque where there is an alpha, and compares component by component; nothing here converts
 * between them.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

// Components in [0, 1].
struct Color4F {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Color4F&) const = default;
};

namespace colors {
constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kBlack{0, 0, 0};
constexpr Color3B kRed{255, 0, 0};
}  // namespace colors

}  // namespace engine
