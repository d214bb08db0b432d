// A bitmap font from our text font description (".fnt", one "char" line per
// glyph, as tools/art/fonts.py writes it) and its page
// pictures. Loaded once per file name and kept for the life of the process.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/texture.h"

namespace engine {

class BitmapFont {
 public:
  struct Glyph {
    Rect rect;              // in the page picture's pixels, origin top left
    float xOffset = 0.0f;   // from the pen to the glyph's left edge
    float yOffset = 0.0f;   // from the line's top down to the glyph's top edge
    float xAdvance = 0.0f;  // pen movement after the glyph
    int page = 0;
  };

  // The font of `fileName`, or nothing (after a log line naming the file and
  // what is wrong) when it cannot be read.
  static std::shared_ptr<const BitmapFont> load(const std::string& fileName);
  // Parses the text of a ".fnt" file; page pictures are looked up beside
  // `fileName` first, then on the search path.
  static std::shared_ptr<const BitmapFont> parse(const std::string& text,
                                                 const std::string& fileName);

  float lineHeight() const { return lineHeight_; }
  const Glyph* glyph(std::uint32_t codepoint) const;
  float kerning(std::uint32_t first, std::uint32_t second) const;
  const TexturePtr& page(int index) const;
  std::size_t pageCount() const { return pages_.size(); }

 private:
  float lineHeight_ = 0.0f;
  std::map<std::uint32_t, Glyph> glyphs_;
  std::map<std::uint64_t, float> kerning_;
  std::vector<TexturePtr> pages_;
};

}  // namespace engine
