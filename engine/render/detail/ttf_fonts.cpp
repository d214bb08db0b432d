/*
 * Opens TrueType fonts through SDL_ttf and keeps them in a two-level cache, first by file and then
 * by pixel size. ttfFont starts the library when needed, resolves the name with fontFileFor, and
 * reads or opens only what the cache lacks.
 */
#include "engine/render/detail/ttf_fonts.h"

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/fonts.h"

namespace engine::detail {
namespace {

struct FontFile {
  // SDL_ttf reads the file's bytes lazily, so they stay alive with the fonts.
  std::vector<std::uint8_t> bytes;
  std::map<int, TTF_Font*> bySize;
  // Copying is barred because two copies would close the same fonts twice.
  FontFile() = default;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  // The body runs before the members are destroyed, so the fonts are closed while their bytes
  // still exist.
  ~FontFile() {
    for (auto& [size, font] : bySize) TTF_CloseFont(font);
  }
};

struct FontCache {
  std::map<std::string, std::unique_ptr<FontFile>> files;
  // Files already logged, whether missing or broken. Failed attempts are repeated on later calls,
  // but without another line.
  std::set<std::string> reported;
};

FontCache& cache() {
  static FontCache c;
  return c;
}

}  // namespace

TTF_Font* ttfFont(const std::string& fontName, int pixelSize) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    log("Label: cannot start SDL_ttf: %s", TTF_GetError());
    return nullptr;
  }
  pixelSize = std::max(1, pixelSize);
  const std::string file = fontFileFor(fontName);
  FontCache& c = cache();
  auto it = c.files.find(file);
  if (it == c.files.end()) {
    auto bytes = Files::shared().readBytes(file);
    if (!bytes || bytes->empty()) {
      if (c.reported.insert(file).second)
        log("Label: missing font \"%s\" for \"%s\"", file.c_str(), fontName.c_str());
      return nullptr;
    }
    auto entry = std::make_unique<FontFile>();
    // Moved into its final place before any font is opened, since the fonts will read from this
    // buffer.
    entry->bytes = std::move(*bytes);
    it = c.files.emplace(file, std::move(entry)).first;
  }
  FontFile& entry = *it->second;
  if (auto found = entry.bySize.find(pixelSize); found != entry.bySize.end()) return found->second;
  SDL_RWops* rw = SDL_RWFromConstMem(entry.bytes.data(), static_cast<int>(entry.bytes.size()));
  // The 1 hands rw over to SDL_ttf, which closes it even when opening fails.
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (font == nullptr) {
    if (c.reported.insert(file).second)
      log("Label: broken font \"%s\": %s", file.c_str(), TTF_GetError());
    return nullptr;
  }
  entry.bySize.emplace(pixelSize, font);
  return font;
}

}  // namespace engine::detail
