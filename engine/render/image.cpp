#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/log.h"

namespace engine {

Color4B Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color4B{0, 0, 0, 0};
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  4u;
  if (i + 3 >= rgba.size()) return Color4B{0, 0, 0, 0};
  return Color4B{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Image::savePng(const std::string& path) const {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
    log("Image: nothing to save to \"%s\"", path.c_str());
    return false;
  }
  // SDL only reads the pixels here, the const_cast does not lead to a write.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    log("Image: cannot save \"%s\": %s", path.c_str(), SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) log("Image: cannot save \"%s\": %s", path.c_str(), SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
