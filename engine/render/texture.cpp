#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/files.h"
#include "engine/base/frame_hooks.h"
#include "engine/base/log.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)) {
  // A short buffer would be read past its end by every back end; pad it
  // with transparent pixels instead.
  std::size_t needed = static_cast<std::size_t>(std::max(width_, 0)) *
                       static_cast<std::size_t>(std::max(height_, 0)) * 4u;
  if (rgba_.size() < needed) rgba_.resize(needed, 0);
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromEncoded(const std::uint8_t* data, std::size_t size,
                                              const std::string& name) {
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return nullptr;
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (decoded == nullptr) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (rgba == nullptr) return nullptr;

  const int w = rgba->w;
  const int h = rgba->h;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  if (SDL_LockSurface(rgba) == 0) {
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = static_cast<std::size_t>(w) * 4u;
    for (int y = 0; y < h; ++y) {
      std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row,
                  src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row);
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return std::make_shared<Texture>(w, h, std::move(pixels), name);
}

Texture::BackendData* Texture::backendData(const void* owner) const {
  return owner == backendOwner_ ? backend_.get() : nullptr;
}

void Texture::setBackendData(const void* owner, std::unique_ptr<BackendData> data) const {
  // One back end at a time: a picture drawn by another renderer is simply
  // uploaded again there.
  backend_ = std::move(data);
  backendOwner_ = owner;
}

TexturePtr Texture::solid(int width, int height, Color4B colour, std::string name) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) * 4u);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i + 0] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = colour.a;
  }
  return std::make_shared<Texture>(width, height, std::move(rgba), std::move(name));
}

namespace {

// A missing picture stands in as a plain square, loud enough to be noticed
// on screen without breaking the layout around it.
constexpr int kPlaceholderSide = 64;

TexturePtr makePlaceholder(const std::string& name) {
  auto texture =
      Texture::solid(kPlaceholderSide, kPlaceholderSide, Color4B{255, 0, 255, 255}, name);
  texture->markPlaceholder();
  return texture;
}

std::unordered_map<std::string, TexturePtr>& cacheMap() {
  static std::unordered_map<std::string, TexturePtr> map;
  return map;
}

// Keys of pictures read from a file, which can be read again. Textures that
// were handed in (particle data, render targets) and the stand-ins of
// missing files (reported once) stay for good.
std::unordered_set<std::string>& readFromFile() {
  static std::unordered_set<std::string> keys;
  return keys;
}

}  // namespace

TextureCache& TextureCache::shared() {
  static TextureCache instance;
  static const std::uint64_t hook = addSceneLeftHook([] { instance.removeUnused(); });
  (void)hook;
  return instance;
}

std::size_t TextureCache::removeUnused() {
  auto& map = cacheMap();
  std::size_t dropped = 0;
  for (auto it = map.begin(); it != map.end();) {
    if (it->second.use_count() == 1 && readFromFile().erase(it->first) != 0) {
      it = map.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

std::size_t TextureCache::bytes() const {
  std::size_t total = 0;
  for (const auto& [name, texture] : cacheMap()) total += texture->pixels().size();
  return total;
}

TexturePtr TextureCache::addImage(const std::string& fileName) {
  auto& map = cacheMap();
  if (auto it = map.find(fileName); it != map.end()) return it->second;

  TexturePtr texture;
  if (auto bytes = Files::shared().readBytes(fileName)) {
    texture = Texture::fromEncoded(bytes->data(), bytes->size(), fileName);
    if (!texture) log("TextureCache: cannot decode picture \"%s\"", fileName.c_str());
  } else {
    log("TextureCache: missing picture \"%s\"", fileName.c_str());
  }
  // The placeholder is cached under the same name, so the file is reported once.
  if (!texture) {
    texture = makePlaceholder(fileName);
  } else {
    readFromFile().insert(fileName);
  }
  map.emplace(fileName, texture);
  return texture;
}

void TextureCache::add(const std::string& key, TexturePtr texture) {
  if (!texture) return;
  readFromFile().erase(key);
  cacheMap()[key] = std::move(texture);
}

TexturePtr TextureCache::find(const std::string& key) const {
  const auto& map = cacheMap();
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

void TextureCache::removeAll() {
  cacheMap().clear();
  readFromFile().clear();
}

std::size_t TextureCache::count() const {
  return cacheMap().size();
}

}  // namespace engine
