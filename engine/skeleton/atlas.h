// Our text atlas, as tools/art/skeleton.py writes it: page blocks
// (picture file, size, format, filter, repeat) followed by their regions
// (rotate, xy, size, orig, offset, index), pages separated by blank lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/skeleton/read_result.h"

namespace engine {

struct AtlasPage {
  std::string name;  // picture file as written in the atlas
  int width = 0;     // pixels, from "size" (or the picture when absent)
  int height = 0;
  std::string format;  // kept for completeness; pictures are always decoded to RGBA8
  std::string minFilter, magFilter, repeat;
  TexturePtr texture;  // null when the atlas was read without pictures
};

struct AtlasRegion {
  std::string name;
  int page = 0;        // index into Atlas::pages()
  TexturePtr texture;  // the page picture, shared
  // Pixels, in the page with y down. width/height are the packed picture as
  // it stands upright; a rotated region covers height x width in the page.
  int x = 0, y = 0, width = 0, height = 0;
  // Size before whitespace was stripped, and where the packed part sits in
  // it (from the lower left corner, y up).
  int originalWidth = 0, originalHeight = 0;
  int offsetX = 0, offsetY = 0;
  // Stored turned 90 degrees counter-clockwise in the page.
  bool rotate = false;
  int index = -1;
  // Texture coordinates of the upright picture's corners, in the order
  // lower left, lower right, upper right, upper left (v = 0 at the top row).
  Vec2 uvs[4];
};

class Atlas {
 public:
  // Gives the picture of a page; may return null (no texture is drawn then).
  using TextureLoader = std::function<TexturePtr(const AtlasPage& page)>;

  // Parses atlas text. `fileName` only names the file in messages.
  static ReadResult<Atlas> parse(std::string_view text, const std::string& fileName,
                                 const TextureLoader& loader = {});

  // Reads an atlas file through engine::Files; page pictures come from the
  // texture cache, found next to the atlas file first, then on the search path.
  static ReadResult<Atlas> readFile(const std::string& fileName);

  // The file it was read from, as given to parse: a skeleton that misses
  // a region names it, since a cut atlas loses its last regions quietly.
  const std::string& fileName() const { return fileName_; }
  const std::vector<AtlasPage>& pages() const { return pages_; }
  const std::vector<AtlasRegion>& regions() const { return regions_; }
  // The first region of that name, or null.
  const AtlasRegion* findRegion(std::string_view name) const;

 private:
  std::string fileName_;
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
};

}  // namespace engine
