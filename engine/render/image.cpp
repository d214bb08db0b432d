#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  // Written to a new file beside the target, then renamed over it: a link
  // planted at the path is replaced, never followed, and a reader never
  // sees half a picture.
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    log("Image: cannot save \"%s\": %s", path.c_str(), std::strerror(errno));
    SDL_FreeSurface(surface);
    return false;
  }
  ::fchmod(fd, 0644);
  FILE* file = ::fdopen(fd, "wb");
  SDL_RWops* out = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
  bool ok = false;
  if (out == nullptr) {
    if (file) {
      std::fclose(file);
    } else {
      ::close(fd);
    }
    log("Image: cannot save \"%s\": %s", path.c_str(), SDL_GetError());
  } else {
    ok = IMG_SavePNG_RW(surface, out, 1) == 0;  // closes the file
    if (!ok) log("Image: cannot save \"%s\": %s", path.c_str(), SDL_GetError());
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    log("Image: cannot save \"%s\": %s", path.c_str(), std::strerror(errno));
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
