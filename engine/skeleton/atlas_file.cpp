// Reading an atlas from disk: kept apart from the parser so that tools and
// tests can parse atlas text without decoding any picture.
#include <filesystem>

#include "engine/base/files.h"
#include "engine/skeleton/atlas.h"

namespace engine {

ReadResult<Atlas> Atlas::readFile(const std::string& fileName) {
  Files& files = Files::shared();
  auto text = files.readText(fileName);
  if (!text) {
    ReadResult<Atlas> result;
    result.error = fileName + ": the file cannot be read (missing or unreadable)";
    return result;
  }
  std::filesystem::path folder = std::filesystem::path(files.fullPathFor(fileName)).parent_path();
  auto loader = [&folder](const AtlasPage& page) {
    // The page picture normally sits beside its atlas; otherwise the search
    // path finds it by its bare name.
    std::error_code ec;
    std::filesystem::path beside = folder / page.name;
    // Kept under its bare name when that finds the same file, so that it is
    // cached once whichever way a screen asks for it (a preload names it bare).
    if (!folder.empty() && std::filesystem::is_regular_file(beside, ec) &&
        Files::shared().fullPathFor(page.name) != beside.string()) {
      return TextureCache::shared().addImage(beside.string());
    }
    return TextureCache::shared().addImage(page.name);
  };
  return parse(*text, fileName, loader);
}

}  // namespace engine
