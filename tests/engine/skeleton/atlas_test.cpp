/*
 * Checks that atlas text becomes pages and regions with the right sizes, links and texture
 * coordinates, and that broken text gives an error instead. Some tests read the shared atlas from
 * chainAtlas; the others hand literal text to Atlas::parse, whose result tests as true with a
 * value or as false with an error message. Region corners are compared in one fixed order, lower
 * left, lower right, upper right, upper left, with v growing downwards.
 */
#include "engine/skeleton/atlas.h"

#include <gtest/gtest.h>

#include "skeleton_test_support.h"

using namespace engine;
using skeleton_test::chainAtlas;

namespace {

void expectUv(Vec2 uv, float u, float v) {
  EXPECT_FLOAT_EQ(uv.x, u);
  EXPECT_FLOAT_EQ(uv.y, v);
}

}  // namespace

TEST(Atlas, ReadsPagesAndTheirRegions) {
  auto atlas = chainAtlas();
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->pages().size(), 2u);
  const AtlasPage& first = atlas->pages()[0];
  EXPECT_EQ(first.name, "chain.png");
  EXPECT_EQ(first.width, 64);
  EXPECT_EQ(first.height, 32);
  EXPECT_EQ(first.format, "RGBA8888");
  EXPECT_EQ(first.minFilter, "Linear");
  EXPECT_EQ(first.magFilter, "Linear");
  EXPECT_EQ(first.repeat, "none");
  EXPECT_EQ(atlas->pages()[1].repeat, "xy");

  ASSERT_EQ(atlas->regions().size(), 3u);
  const AtlasRegion* badge = atlas->findRegion("badge");
  ASSERT_TRUE(badge);
  // The page is an index into pages(), so 1 is the second page, the one that repeats in both
  // directions.
  EXPECT_EQ(badge->page, 1);
  EXPECT_EQ(badge->index, 3);
  EXPECT_EQ(badge->x, 4);
  EXPECT_EQ(badge->width, 8);
  EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

TEST(Atlas, PlainRegionMapsItsCornersUpright) {
  auto atlas = chainAtlas();
  const AtlasRegion* arm = atlas->findRegion("arm");
  ASSERT_TRUE(arm);
  EXPECT_FALSE(arm->rotate);
  // Lower left, lower right, upper right, upper left; v = 0 is the top row.
  expectUv(arm->uvs[0], 0.0f, 10.0f / 32.0f);
  // The region is 20 x 10 pixels on a page of 64 x 32, so its right edge is at 20 / 64 and its
  // bottom at 10 / 32.
  expectUv(arm->uvs[1], 20.0f / 64.0f, 10.0f / 32.0f);
  expectUv(arm->uvs[2], 20.0f / 64.0f, 0.0f);
  expectUv(arm->uvs[3], 0.0f, 0.0f);
}

TEST(Atlas, RotatedRegionDrawsUpright) {
  auto atlas = chainAtlas();
  const AtlasRegion* hand = atlas->findRegion("hand");
  ASSERT_TRUE(hand);
  EXPECT_TRUE(hand->rotate);
  // Width and height describe the upright picture even though it is stored turned. The original
  // sizes include the trimmed border: 20 - 16 leaves 4 columns, 2 of them before the picture as
  // offsetX says.
  EXPECT_EQ(hand->width, 16);
  EXPECT_EQ(hand->height, 8);
  EXPECT_EQ(hand->originalWidth, 20);
  EXPECT_EQ(hand->originalHeight, 12);
  EXPECT_EQ(hand->offsetX, 2);
  EXPECT_EQ(hand->offsetY, 1);
  // It lies on its side in an 8 x 16 footprint at (20, 0): the upright
  // picture's top edge runs up the footprint's left side.
  float u0 = 20.0f / 64.0f, u1 = 28.0f / 64.0f, v0 = 0.0f, v1 = 16.0f / 32.0f;
  expectUv(hand->uvs[0], u1, v1);  // lower left
  expectUv(hand->uvs[1], u1, v0);  // lower right
  expectUv(hand->uvs[2], u0, v0);  // upper right
  expectUv(hand->uvs[3], u0, v1);  // upper left
}

TEST(Atlas, BoundsAndOffsetsLayout) {
  // The compact layout: bounds holds x, y, width and height in one line, and offsets ends with the
  // original size. Nothing is indented, so a line without a colon is what starts the region.
  const char* text =
      "page.png\n"
      "size:32,16\n"
      "filter:Linear,Linear\n"
      "pma:true\n"
      "dot\n"
      "bounds:2,4,6,8\n"
      "offsets:1,1,8,10\n"
      "rotate:90\n";
  auto r = Atlas::parse(text, "page.atlas");
  ASSERT_TRUE(r) << r.error;
  const AtlasRegion* dot = r.value->findRegion("dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->x, 2);
  EXPECT_EQ(dot->y, 4);
  EXPECT_EQ(dot->width, 6);
  EXPECT_EQ(dot->height, 8);
  EXPECT_EQ(dot->originalWidth, 8);
  EXPECT_EQ(dot->originalHeight, 10);
  EXPECT_TRUE(dot->rotate);
}

TEST(Atlas, PageWithoutSizeTakesItFromItsPicture) {
  auto picture =
      std::make_shared<Texture>(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 255), "p.png");
  int calls = 0;
  // The loader is asked once for the page, and its 4 x 2 picture supplies the missing size.
  // Without a loader the same kind of text fails with "has no size", as a case below shows. The
  // region's 2 columns out of 4 give u = 0.5.
  auto r = Atlas::parse("p.png\nformat: RGBA8888\nr\n  xy: 0, 0\n  size: 2, 2\n", "p.atlas",
                        [&](const AtlasPage& page) {
                          ++calls;
                          EXPECT_EQ(page.name, "p.png");
                          return picture;
                        });
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.value->pages()[0].width, 4);
  EXPECT_EQ(r.value->findRegion("r")->texture, picture);
  EXPECT_FLOAT_EQ(r.value->findRegion("r")->uvs[1].x, 0.5f);
}

struct BadAtlas {
  const char* label;
  std::string_view text;
  const char* message;  // part of the error
};

class AtlasBadInput : public ::testing::TestWithParam<BadAtlas> {};

TEST_P(AtlasBadInput, GivesAClearMessageNamingFileAndLine) {
  auto r = Atlas::parse(GetParam().text, "bad.atlas");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("bad.atlas:"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

// The NUL case passes its length, 6 + 11 + 4 = 21 bytes, because a view built from the bare
// literal would stop at the NUL and never show it to the parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasBadInput,
    ::testing::Values(
        BadAtlas{"empty", "", "no page"}, BadAtlas{"blank lines only", "\n\n  \n", "no page"},
        BadAtlas{"zero page size", "p.png\nsize: 0, 10\n", "bad value for \"size\""},
        BadAtlas{"words for numbers", "p.png\nsize: 8, 8\nr\n  xy: a, b\n", "bad value for \"xy\""},
        BadAtlas{"too few numbers", "p.png\nsize: 8, 8\nr\n  size: 4\n", "bad value for \"size\""},
        BadAtlas{"negative size", "p.png\nsize: 8, 8\nr\n  size: -4, 4\n",
                 "bad value for \"size\""},
        BadAtlas{"odd rotation", "p.png\nsize: 8, 8\nr\n  rotate: 45\n", "unsupported rotation"},
        BadAtlas{"page of unknown size", "p.png\nr\n  xy: 0, 0\n  size: 2, 2\n", "has no size"},
        BadAtlas{"NUL byte", std::string_view("p.png\nsize: 8, 8\nr\0x\n", 21), "NUL"}),
    [](const auto& param) {
      std::string n = param.param.label;
      // Test names may hold only letters, digits and underscores. The cast matters because isalnum
      // is undefined for negative char values.
      for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });
