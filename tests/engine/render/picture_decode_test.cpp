// Every kind of PNG decodes to the same straight-alpha RGBA pixels, whichever
// way it is read (the quick way for clean 8-bit pictures, libpng for the
// rest): each row filter, palettes with and without alphas, grey, grey with
// alpha, a transparent colour, small and deep samples, pixel data split over
// chunks. The pixels are those SDL_image gave for the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/texture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Kind {
  const char* file;
  std::vector<std::uint8_t> rgba;  // 3 x 2, rows top to bottom
};

const Kind kKinds[] = {
    {"rgba_sub_paeth.png",
     {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 200, 100, 50, 255, 7, 7, 7, 7}},
    {"rgba_up_avg_split.png",
     {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 200, 100, 50, 255, 7, 7, 7, 7}},
    {"rgb_avg_paeth.png", {255, 0,   0,  255, 0, 255, 0, 255, 0, 0, 255, 255,
                           10,  20,  30, 255, 200, 100, 50, 255, 7, 7, 7, 255}},
    {"rgb_trns.png", {255, 0,   0,  255, 0, 255, 0, 0,   0, 0, 255, 255,
                      10,  20,  30, 255, 200, 100, 50, 255, 7, 7, 7, 255}},
    {"gray_sub.png",
     {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255}},
    {"gray_alpha_paeth.png",
     {0, 0, 0, 255, 128, 128, 128, 0, 255, 255, 255, 128, 1, 1, 1, 2, 3, 3, 3, 4, 5, 5, 5, 6}},
    {"palette_trns_up.png", {255, 0, 0,   255, 0, 255, 0, 128, 0,   0, 255, 255,
                             255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0,   255}},
    {"palette4.png", {255, 0,   0,   255, 0,   255, 0, 255, 0, 0, 255, 255,
                      255, 255, 255, 255, 0, 0,   255, 255, 255, 0, 0, 255}},
    {"rgb16.png", {255, 0,   0,  255, 0, 255, 0, 255, 0, 0, 255, 255,
                   10,  20,  30, 255, 200, 100, 50, 255, 7, 7, 7, 255}},
};

std::vector<std::uint8_t> fixture(const char* file) {
  std::ifstream in(fs::path(ZEFFOLO_SOURCE_DIR) / "tests/engine/render/fixtures/png" / file,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(PictureDecode, EveryKindOfPngGivesItsPixels) {
  for (const Kind& k : kKinds) {
    const auto bytes = fixture(k.file);
    ASSERT_FALSE(bytes.empty()) << k.file;
    std::string why;
    auto texture = Texture::fromEncoded(bytes.data(), bytes.size(), k.file, &why);
    ASSERT_NE(texture, nullptr) << k.file << ": " << why;
    EXPECT_EQ(texture->width(), 3) << k.file;
    EXPECT_EQ(texture->height(), 2) << k.file;
    EXPECT_EQ(texture->pixels(), k.rgba) << k.file;
  }
}

// A damaged checksum sends a clean-looking file the careful way, which
// refuses a damaged pixel chunk and steps over a damaged optional one.
TEST(PictureDecode, ADamagedChecksumIsJudgedByTheChunkItSpoils) {
  auto pixels = fixture("rgba_sub_paeth.png");
  ASSERT_GT(pixels.size(), 50u);
  // The IDAT's checksum is the 4 bytes before IEND's 12.
  pixels[pixels.size() - 13] ^= 0xff;
  std::string why;
  EXPECT_EQ(Texture::fromEncoded(pixels.data(), pixels.size(), "bad idat", &why), nullptr);
  EXPECT_FALSE(why.empty());

  auto withText = fixture("rgb_avg_paeth.png");
  // A tEXt chunk with a wrong checksum, after the header (8 + 25 bytes).
  const std::uint8_t text[] = {0, 0, 0, 1, 't', 'E', 'X', 't', 'x', 1, 2, 3, 4};
  withText.insert(withText.begin() + 33, std::begin(text), std::end(text));
  auto texture = Texture::fromEncoded(withText.data(), withText.size(), "bad text", &why);
  ASSERT_NE(texture, nullptr) << why;
  EXPECT_EQ(texture->pixels(), kKinds[2].rgba);
}
