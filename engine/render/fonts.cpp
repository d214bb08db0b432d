/*
 * Maps a font name to a file name: the table is tried first, then a font file extension, and last
 * the fallback.
 */
#include "engine/render/fonts.h"

#include <array>
#include <utility>

namespace engine {

namespace {

constexpr const char* kFallbackFont = "DejaVuSans.ttf";

constexpr std::array<std::pair<const char*, const char*>, 3> kFontTable = {{
    {"Arial Rounded MT Bold", "Comfortaa-Bold.ttf"},
    {"Arial", "DejaVuSans.ttf"},
    {"Arial Bold", "DejaVuSans-Bold.ttf"},
}};

bool endsWith(const std::string& s, const char* suffix) {
  std::string tail(suffix);
  // The size check comes first; on a shorter string the subtraction would wrap and compare would
  // throw.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string fontFileFor(const std::string& fontName) {
  for (const auto& [name, file] : kFontTable) {
    // Only an exact match counts, including case.
    if (fontName == name) return file;
  }
  if (endsWith(fontName, ".ttf") || endsWith(fontName, ".TTF") || endsWith(fontName, ".otf") ||
      endsWith(fontName, ".OTF"))
    return fontName;
  return kFallbackFont;
}

}  // namespace engine
