// A picture read back from a renderer: RGBA8, straight alpha, rows top to
// bottom. Tests look at its pixels; the hosts save it as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // Pixel (x, y) counted from the top left; transparent black outside.
  Color4B pixel(int x, int y) const;
  // Writes a PNG at `path`; false (with a log line) when it cannot.
  bool savePng(const std::string& path) const;
};

}  // namespace engine
