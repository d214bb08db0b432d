// The colour-blind-safe balloons: every colour has a patterned skeleton and
// pop picture, and each differs from the plain one in its pattern only. The
// outline, the size and every transparent pixel stay those of the plain
// picture, so a patterned balloon is hit exactly where a plain one is, and
// the skeletons carry the same bones, slots and boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(ZEFFOLO_SOURCE_DIR) / "assets" / "game";

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::shared_ptr<engine::Texture> picture(const std::string& file) {
  const std::string bytes = readText(kGame / "images" / file);
  return engine::Texture::fromEncoded(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size(), file);
}

// Where a patterned picture differs from the plain one, pixel by pixel.
struct Comparison {
  int alphaChanged = 0;    // pixels whose transparency differs by more than rounding
  int opaque = 0;          // pixels of the plain picture's body
  int colourChanged = 0;   // body pixels whose colour differs clearly
  std::vector<bool> mask;  // which pixels changed colour
};

Comparison compare(const engine::Texture& plain, const engine::Texture& patterned) {
  Comparison c;
  const auto& a = plain.pixels();
  const auto& b = patterned.pixels();
  c.mask.assign(a.size() / 4, false);
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    if (std::abs(a[i + 3] - b[i + 3]) > 2) ++c.alphaChanged;
    if (a[i + 3] < 250) continue;
    ++c.opaque;
    const int d =
        std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
    if (d > 45) {
      ++c.colourChanged;
      c.mask[i / 4] = true;
    }
  }
  return c;
}

std::string numbered(const char* stem, int n, const char* tail) {
  return stem + std::to_string(n) + tail;
}

TEST(PatternedBalloons, EveryColourDiffersFromThePlainOneInItsPatternOnly) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("balloon " + std::to_string(n));
    for (const auto& [plainName, patternedName, share] :
         {std::tuple{numbered("Normal_", n, "_atlas.png"), numbered("Patterned_", n, "_atlas.png"),
                     0.08},
          std::tuple{numbered("Normal_", n, ".png"), numbered("Patterned_", n, ".png"), 0.05}}) {
      auto plain = picture(plainName);
      auto patterned = picture(patternedName);
      ASSERT_TRUE(plain && patterned) << patternedName;
      ASSERT_EQ(patterned->width(), plain->width()) << patternedName;
      ASSERT_EQ(patterned->height(), plain->height()) << patternedName;
      const Comparison c = compare(*plain, *patterned);
      EXPECT_EQ(c.alphaChanged, 0) << patternedName << ": the outline moved";
      ASSERT_GT(c.opaque, 0);
      // The pattern covers a good part of the body, so it shows at a glance.
      EXPECT_GT(c.colourChanged, static_cast<int>(share * c.opaque))
          << patternedName << ": " << c.colourChanged << " of " << c.opaque << " pixels";
    }
  }
}

TEST(PatternedBalloons, SkeletonsAreThePlainOnesOnTheirOwnPages) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("balloon " + std::to_string(n));
    const fs::path skeletons = kGame / "skeletons";
    // Same bones, slots, attachments, boxes and animations.
    EXPECT_EQ(readText(skeletons / numbered("Patterned_", n, ".json")),
              readText(skeletons / numbered("Normal_", n, ".json")));
    // Same regions, on a page of its own.
    std::string plain = readText(skeletons / numbered("Normal_", n, ".atlas"));
    std::string patterned = readText(skeletons / numbered("Patterned_", n, ".atlas"));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(patterned.substr(0, patterned.find('\n')), numbered("Patterned_", n, "_atlas.png"));
    EXPECT_EQ(patterned.substr(patterned.find('\n')), plain.substr(plain.find('\n')));
  }
}

TEST(PatternedBalloons, NoTwoColoursWearTheSamePattern) {
  // Balloons 1-7 share one outline, so their patterns can be laid over one
  // another: where one changes the picture, another must mostly not.
  std::vector<std::vector<bool>> masks;
  for (int n = 1; n <= 7; ++n) {
    auto plain = picture(numbered("Normal_", n, "_atlas.png"));
    auto patterned = picture(numbered("Patterned_", n, "_atlas.png"));
    ASSERT_TRUE(plain && patterned);
    masks.push_back(compare(*plain, *patterned).mask);
  }
  for (std::size_t i = 0; i < masks.size(); ++i) {
    for (std::size_t j = i + 1; j < masks.size(); ++j) {
      if (masks[i].size() != masks[j].size()) continue;
      int both = 0, either = 0;
      for (std::size_t k = 0; k < masks[i].size(); ++k) {
        both += masks[i][k] && masks[j][k];
        either += masks[i][k] || masks[j][k];
      }
      EXPECT_LT(both, either * 7 / 10) << "balloons " << i + 1 << " and " << j + 1;
    }
  }
}

}  // namespace
