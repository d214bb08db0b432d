/*
 * Turns atlas text into pages and regions in two passes. The first walks the lines with two flags,
 * one for "a page name comes next" and one for "inside a region", and gathers regions that point
 * at their page by index. The second gives pages their pictures and sizes, then checks the
 * gathered regions against them and works out texture coordinates. The order matters, because a
 * page size may come from its picture and a region's coordinates are fractions of that size. The
 * first error ends the parse, and the result then carries a message and no atlas.
 */
#include "engine/skeleton/atlas.h"

#include <charconv>
#include <optional>

#include "engine/base/log.h"

namespace engine {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text. Dropping "\r"
// lets files with Windows line ends parse the same way.
std::string_view trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// "a, b, c" into ints; nothing when a part is not a plain integer or the
// count is wrong.
std::optional<std::vector<int>> parseInts(std::string_view value, size_t count) {
  std::vector<int> out;
  while (true) {
    // Without a comma, find gives npos and substr(0, npos) takes all that is left, which makes
    // this the last part. A trailing comma, as in "1, 2,", leaves an empty last part and is
    // refused.
    size_t comma = value.find(',');
    std::string_view part = trim(value.substr(0, comma));
    int n = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // The pointer test refuses trailing text: "12px" stops at "p" with 12 already read. Numbers
    // too large for an int come back as an error code.
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    out.push_back(n);
    if (comma == std::string_view::npos) break;
    value = value.substr(comma + 1);
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

// What the first pass must remember about a region for the checks of the second, and which the
// finished region has no use for.
struct ParsedRegion {
  AtlasRegion region;
  bool hasOrig = false;
  bool hasSize = false;  // "size" or "bounds" seen: a region cut off before them has none
  int line = 0;
};

}  // namespace

// The pointer goes into the atlas's own list, so it is good only while the atlas lives.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (const auto& r : regions_) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

ReadResult<Atlas> Atlas::parse(std::string_view text, const std::string& fileName,
                               const TextureLoader& loader) {
  auto atlas = std::make_shared<Atlas>();
  atlas->fileName_ = fileName;
  std::vector<ParsedRegion> parsed;
  ReadResult<Atlas> result;
  int lineNumber = 0;
  // Returns a copy of the result whose value is still null. It reads lineNumber when called, so
  // that must name the line at fault by then.
  auto fail = [&](const std::string& what) {
    result.error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
    return result;
  };

  bool expectPage = true;  // at the start and after a blank line
  bool inRegion = false;
  size_t pos = 0;
  // With <=, text that ends in a newline yields one more, empty line, which is harmless. At the
  // end pos becomes size + 1 and the loop stops.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;

    if (line.empty()) {
      expectPage = true;
      inRegion = false;
      continue;
    }
    if (line.find('\0') != std::string_view::npos) return fail("unexpected NUL byte");
    size_t colon = line.find(':');
    // Skipping a property here leaves expectPage set, so the search for the first page name goes
    // on. After a later blank line the same kind of line is an error.
    if (expectPage) {
      // A file may open with a blank line or with properties of the whole
      // atlas before the first page; a page name has no colon.
      if (colon != std::string_view::npos && atlas->pages_.empty()) continue;
      if (colon != std::string_view::npos)
        return fail("expected a page file name, got \"" + std::string(line) + "\"");
      AtlasPage page;
      page.name = std::string(line);
      atlas->pages_.push_back(std::move(page));
      expectPage = false;
      inRegion = false;
      continue;
    }
    // expectPage is cleared only once a page has been added, so there is a last page for this
    // region to belong to.
    if (colon == std::string_view::npos) {
      ParsedRegion r;
      r.region.name = std::string(line);
      r.region.page = static_cast<int>(atlas->pages_.size()) - 1;
      r.line = lineNumber;
      parsed.push_back(std::move(r));
      inRegion = true;
      continue;
    }

    std::string key(trim(line.substr(0, colon)));
    std::string_view value = trim(line.substr(colon + 1));
    auto ints = [&](size_t count) { return parseInts(value, count); };
    auto badValue = [&]() {
      return fail("bad value for \"" + key + "\": \"" + std::string(value) + "\"");
    };

    // "size" means the page's size until the first region name and the region's size after it, so
    // the flag decides who owns the key.
    if (!inRegion) {
      AtlasPage& page = atlas->pages_.back();
      if (key == "size") {
        auto v = ints(2);
        // A page size is later a divisor, so zero is refused here, while a region may be zero wide
        // or high.
        if (!v || (*v)[0] <= 0 || (*v)[1] <= 0) return badValue();
        page.width = (*v)[0];
        page.height = (*v)[1];
      } else if (key == "format") {
        page.format = std::string(value);
      } else if (key == "filter") {
        size_t comma = value.find(',');
        if (comma == std::string_view::npos) return badValue();
        page.minFilter = std::string(trim(value.substr(0, comma)));
        page.magFilter = std::string(trim(value.substr(comma + 1)));
      } else if (key == "repeat") {
        page.repeat = std::string(value);
      }
      // Other page keys (pma, scale) change nothing in how we draw.
      continue;
    }

    ParsedRegion& pr = parsed.back();
    AtlasRegion& r = pr.region;
    if (key == "rotate") {
      // Only upright and a quarter turn are accepted, because the coordinates below are laid out
      // for just these two.
      if (value == "true" || value == "90") {
        r.rotate = true;
      } else if (value == "false" || value == "0") {
        r.rotate = false;
      } else {
        return fail("unsupported rotation \"" + std::string(value) + "\" of region \"" + r.name +
                    "\"");
      }
    } else if (key == "xy") {
      auto v = ints(2);
      if (!v || (*v)[0] < 0 || (*v)[1] < 0) return badValue();
      r.x = (*v)[0];
      r.y = (*v)[1];
    } else if (key == "size") {
      auto v = ints(2);
      if (!v || (*v)[0] < 0 || (*v)[1] < 0) return badValue();
      r.width = (*v)[0];
      r.height = (*v)[1];
      pr.hasSize = true;
    } else if (key == "bounds") {
      auto v = ints(4);
      if (!v || (*v)[0] < 0 || (*v)[1] < 0 || (*v)[2] < 0 || (*v)[3] < 0) return badValue();
      r.x = (*v)[0];
      r.y = (*v)[1];
      r.width = (*v)[2];
      r.height = (*v)[3];
      pr.hasSize = true;
    } else if (key == "orig") {
      auto v = ints(2);
      if (!v || (*v)[0] < 0 || (*v)[1] < 0) return badValue();
      r.originalWidth = (*v)[0];
      r.originalHeight = (*v)[1];
      pr.hasOrig = true;
    } else if (key == "offset") {
      auto v = ints(2);
      // Offsets, unlike sizes and positions, may be negative.
      if (!v) return badValue();
      r.offsetX = (*v)[0];
      r.offsetY = (*v)[1];
    } else if (key == "offsets") {
      auto v = ints(4);
      if (!v || (*v)[2] < 0 || (*v)[3] < 0) return badValue();
      r.offsetX = (*v)[0];
      r.offsetY = (*v)[1];
      r.originalWidth = (*v)[2];
      r.originalHeight = (*v)[3];
      pr.hasOrig = true;
    } else if (key == "index") {
      auto v = ints(1);
      if (!v) return badValue();
      r.index = (*v)[0];
    }
    // split / pad (nine-patch data) are not used by skeletons.
  }

  if (atlas->pages_.empty()) {
    lineNumber = 0;
    return fail("no page in the atlas");
  }

  for (auto& page : atlas->pages_) {
    // Runs after the whole text has parsed, so a syntax error loads no picture.
    if (loader) page.texture = loader(page);
    // A size given in the text wins over the picture's own.
    if ((page.width <= 0 || page.height <= 0) && page.texture) {
      page.width = page.texture->width();
      page.height = page.texture->height();
    }
  }

  atlas->regions_.reserve(parsed.size());
  for (auto& pr : parsed) {
    AtlasRegion& r = pr.region;
    const AtlasPage& page = atlas->pages_[static_cast<size_t>(r.page)];
    // Puts the region's name line back, so that the messages below point at the region and not at
    // the end of the file.
    lineNumber = pr.line;
    if (page.width <= 0 || page.height <= 0) return fail("page \"" + page.name + "\" has no size");
    // A cut or damaged file leaves regions without their place, or with
    // one that runs off the page.
    if (!pr.hasSize) return fail("region \"" + r.name + "\" has no size");
    // Without an original size the region counts as untrimmed, and the packed size stands in for
    // it.
    if (!pr.hasOrig) {
      r.originalWidth = r.width;
      r.originalHeight = r.height;
    }
    r.texture = page.texture;
    // Footprint in the page: a rotated region lies on its side.
    float pw = static_cast<float>(r.rotate ? r.height : r.width);
    // A picture 30 wide and 50 high, when rotated, covers 50 x 30 in the page. The sums are done
    // in float, so huge values from the file cannot overflow an int.
    float ph = static_cast<float>(r.rotate ? r.width : r.height);
    if (static_cast<float>(r.x) + pw > static_cast<float>(page.width) ||
        static_cast<float>(r.y) + ph > static_cast<float>(page.height))
      return fail("region \"" + r.name + "\" lies outside page \"" + page.name + "\"");
    // In a 256 x 128 page, an upright 64 x 32 region at (64, 32) gets u from 0.25 to 0.5 and v
    // from 0.25 to 0.5.
    float u0 = static_cast<float>(r.x) / static_cast<float>(page.width);
    float v0 = static_cast<float>(r.y) / static_cast<float>(page.height);
    float u1 = (static_cast<float>(r.x) + pw) / static_cast<float>(page.width);
    float v1 = (static_cast<float>(r.y) + ph) / static_cast<float>(page.height);
    if (!r.rotate) {
      // v grows downwards, so the lower corners take v1.
      r.uvs[0] = {u0, v1};
      r.uvs[1] = {u1, v1};
      r.uvs[2] = {u1, v0};
      r.uvs[3] = {u0, v0};
    } else {
      // Turned a quarter counter-clockwise: the picture's top edge runs up
      // the footprint's left side.
      r.uvs[0] = {u1, v1};
      r.uvs[1] = {u1, v0};
      r.uvs[2] = {u0, v0};
      r.uvs[3] = {u0, v1};
    }
    atlas->regions_.push_back(std::move(r));
  }
  // Set only here, so a failed parse never hands out a half-built atlas.
  result.value = std::move(atlas);
  return result;
}

}  // namespace engine
