/*
 * Reads a text font description and its page pictures into a BitmapFont that answers lookups by
 * codepoint, codepoint pair and page number. load keeps a process-wide table by file name and
 * calls parse on the first request. parse splits each line into a tag and its values, collects
 * glyphs, kerning and page names, and requests the pictures from TextureCache only once the whole
 * text has proved usable.
 */
#include "engine/render/bitmap_font.h"

#include <filesystem>
#include <sstream>
#include <unordered_map>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// One line of a ".fnt" file: a tag followed by key=value pairs, where a
// value may be a quoted string with blanks.
struct FntLine {
  std::string tag;
  std::unordered_map<std::string, std::string> values;

  // A missing key, a value without leading digits and one too large for an int all give the
  // fallback. stoi stops at the first character that is no digit, so "12px" reads as 12.
  int integer(const char* key, int fallback = 0) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    try {
      return std::stoi(it->second);
    } catch (...) {
      return fallback;
    }
  }
};

// Splits a line such as: page id=0 file="my font.png" into the tag page and the values id -> 0 and
// file -> my font.png. Each pass of the main loop consumes at least one character, so it ends on
// any input.
FntLine splitLine(const std::string& line) {
  FntLine out;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  skipBlanks();
  while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
    out.tag += line[i++];
  while (true) {
    skipBlanks();
    if (i >= line.size()) break;
    std::string key;
    while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
    std::string value;
    // A key without an equals sign is kept with an empty value.
    if (i < line.size() && line[i] == '=') {
      ++i;
      if (i < line.size() && line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') value += line[i++];
        // Steps over the closing quote. If there is none, the value has run to the end of the line
        // and nothing is left to skip.
        if (i < line.size()) ++i;
      } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
          value += line[i++];
      }
    }
    // A stray equals sign gives an empty key and is dropped; of a repeated key the last value
    // stays.
    if (!key.empty()) out.values[key] = value;
  }
  return out;
}

// Puts the first codepoint in the upper 32 bits, so the order counts: (65, 86) gives 65 * 2^32 +
// 86 = 279172874326, and (86, 65) gives another key.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fileName) {
  static std::unordered_map<std::string, std::shared_ptr<const BitmapFont>> loaded;
  // A remembered failure is found here as well and returned as null, without reading the file
  // again.
  if (auto it = loaded.find(fileName); it != loaded.end()) return it->second;
  auto text = Files::shared().readText(fileName);
  std::shared_ptr<const BitmapFont> font;
  if (!text) {
    log("BitmapFont: missing font \"%s\"", fileName.c_str());
  } else {
    // The resolved path is passed on because parse looks for the pictures in its folder.
    font = parse(*text, Files::shared().fullPathFor(fileName));
  }
  // A failure is remembered too, so it is reported once.
  loaded.emplace(fileName, font);
  return font;
}

std::shared_ptr<const BitmapFont> BitmapFont::parse(const std::string& text,
                                                    const std::string& fileName) {
  auto font = std::make_shared<BitmapFont>();
  std::istringstream in(text);
  std::string raw;
  bool sawCommon = false;
  // Pages can be named in any order; keep them by id.
  std::map<int, std::string> pageFiles;
  while (std::getline(in, raw)) {
    FntLine line = splitLine(raw);
    if (line.tag == "common") {
      font->lineHeight_ = static_cast<float>(line.integer("lineHeight"));
      sawCommon = true;
    } else if (line.tag == "page") {
      int id = line.integer("id", -1);
      auto file = line.values.find("file");
      // The upper limit also bounds the page vector, which is sized by the highest id below.
      if (id >= 0 && id < 256 && file != line.values.end()) pageFiles[id] = file->second;
    } else if (line.tag == "char") {
      int id = line.integer("id", -1);
      // Must come before the cast to unsigned, which would turn -1 into a huge codepoint.
      if (id < 0) continue;
      Glyph g;
      g.rect = Rect(static_cast<float>(line.integer("x")), static_cast<float>(line.integer("y")),
                    static_cast<float>(std::max(0, line.integer("width"))),
                    static_cast<float>(std::max(0, line.integer("height"))));
      g.xOffset = static_cast<float>(line.integer("xoffset"));
      g.yOffset = static_cast<float>(line.integer("yoffset"));
      g.xAdvance = static_cast<float>(line.integer("xadvance"));
      // Not compared with the pages here, as page lines may come later; page() answers an unknown
      // number with an empty texture.
      g.page = line.integer("page");
      font->glyphs_[static_cast<std::uint32_t>(id)] = g;
    } else if (line.tag == "kerning") {
      int first = line.integer("first", -1);
      int second = line.integer("second", -1);
      if (first >= 0 && second >= 0) {
        font->kerning_[pairKey(static_cast<std::uint32_t>(first),
                               static_cast<std::uint32_t>(second))] =
            static_cast<float>(line.integer("amount"));
      }
    }
  }
  // Kerning lines are optional, but without any one of these three the font is refused.
  if (!sawCommon || pageFiles.empty() || font->glyphs_.empty()) {
    log("BitmapFont: \"%s\" is not a text bitmap-font file (no common line, page or glyph)",
        fileName.c_str());
    return nullptr;
  }
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  // The map is sorted, so its last key is the highest id. Pages 0 and 2 make a vector of three
  // whose slot 1 stays null, which keeps ids usable as indices.
  const int lastPage = pageFiles.rbegin()->first;
  font->pages_.resize(static_cast<std::size_t>(lastPage) + 1);
  for (const auto& [id, file] : pageFiles) {
    std::string name = file;
    if (!folder.empty()) {
      std::string beside = (folder / file).string();
      // Kept under its bare name when that finds the same file, so that it
      // is cached once whichever way a screen asks for it (a preload names
      // it bare).
      if (Files::shared().exists(beside) && Files::shared().fullPathFor(file) != beside)
        name = beside;
    }
    font->pages_[static_cast<std::size_t>(id)] = TextureCache::shared().addImage(name);
  }
  return font;
}

// The pointer belongs to the font and is valid only while the font is held.
const BitmapFont::Glyph* BitmapFont::glyph(std::uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
  auto it = kerning_.find(pairKey(first, second));
  return it == kerning_.end() ? 0.0f : it->second;
}

const TexturePtr& BitmapFont::page(int index) const {
  // Gives the returned reference a lasting target when the index is out of range.
  static const TexturePtr none;
  if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return none;
  return pages_[static_cast<std::size_t>(index)];
}

}  // namespace engine
