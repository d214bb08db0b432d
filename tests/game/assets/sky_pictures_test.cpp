// The play scenes' three skies tell a day: the bright day, then the night
// (the sun has faded out), then the morning (it comes back). Their mean
// brightness keeps that order, on the 4:3 pictures and the wide-phone ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;

// Mean of (r + g + b) / 3 over the picture, 0-255; -1 if it cannot be read.
double meanBrightness(const std::string& file) {
  const fs::path path = fs::path(ZEFFOLO_SOURCE_DIR) / "assets" / "game" / "images" / file;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  auto picture = engine::Texture::fromEncoded(bytes.data(), bytes.size(), file);
  if (!picture) return -1.0;
  const std::vector<std::uint8_t>& px = picture->pixels();
  double sum = 0.0;
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) sum += (px[i] + px[i + 1] + px[i + 2]) / 3.0;
  return sum / static_cast<double>(px.size() / 4);
}

TEST(SkyPictures, DayIsBrighterThanMorningWhichIsBrighterThanNight) {
  for (const std::string prefix : {"QZRD_BG", "IPHONE_QZRD_BG"}) {
    const double day = meanBrightness(prefix + "1.png");
    const double night = meanBrightness(prefix + "2.png");
    const double morning = meanBrightness(prefix + "3.png");
    ASSERT_GE(night, 0.0) << prefix;
    EXPECT_GT(day, morning + 10.0) << prefix;
    EXPECT_GT(morning, night + 40.0) << prefix;
    // A night a child can still play in: dark, not black.
    EXPECT_GT(night, 25.0) << prefix;
  }
}

}  // namespace
