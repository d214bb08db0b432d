// Reads our skeleton JSON, as tools/art/skeleton.py writes it: a "skeleton"
// header (our format "version", size), "bones", "slots", "skins" (object or
// array form) with region attachments, and "animations" with rotate / translate / scale bone
// timelines and attachment / color slot timelines. Events, other timeline
// kinds and other attachment kinds are skipped with one log line each.
#pragma once

#include <string>
#include <string_view>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/read_result.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class SkeletonJson {
 public:
  // `scale` multiplies lengths, positions and sizes. Region attachments are
  // matched with `atlas`; with a null atlas they keep their size and carry
  // no picture. `fileName` names the file in messages. The error names the
  // file, what is wrong and where (a JSON path, or line and column).
  static ReadResult<SkeletonData> parse(std::string_view json, const std::string& fileName,
                                        const Atlas* atlas, float scale = 1.0f);
  // Reads the file through engine::Files.
  static ReadResult<SkeletonData> readFile(const std::string& fileName, const Atlas* atlas,
                                           float scale = 1.0f);
};

}  // namespace engine
