// Pictures cut short or damaged, as a copy that stopped half way or a card
// that went bad leaves them: decoding one ends (with a reason, never a
// wait), the screen that shows it draws nothing in its place, and the log
// names the file once, wherever it was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/base/files.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lengths a cut may leave: every one inside the header and the first
// chunks, a spread through the pixels, and every one in the last chunks.
std::set<std::size_t> cutLengths(std::size_t size) {
  std::set<std::size_t> cuts;
  for (std::size_t n = 0; n < std::min<std::size_t>(size, 64); ++n) cuts.insert(n);
  for (std::size_t k = 1; k < 8; ++k) cuts.insert(size * k / 8);
  for (std::size_t back = 1; back <= std::min<std::size_t>(size, 16); ++back)
    cuts.insert(size - back);
  return cuts;
}

}  // namespace

// 70 of our pictures once sent the decoder round for ever when cut (it read
// the same chunk header again and again past the end of the file). Every
// cut of every shipped picture now ends as a refusal that says why, and the
// whole file still decodes.
TEST(CutPicture, EveryCutOfEveryShippedPictureIsRefusedWithAReason) {
  std::size_t pictures = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(ZEFFOLO_SOURCE_DIR) / "assets/game")) {
    if (entry.path().extension() != ".png") continue;
    ++pictures;
    const auto bytes = fileBytes(entry.path());
    const std::string name = entry.path().filename().string();
    auto whole = Texture::fromEncoded(bytes.data(), bytes.size(), name);
    ASSERT_NE(whole, nullptr) << name;
    for (std::size_t cut : cutLengths(bytes.size())) {
      std::string why;
      auto texture = Texture::fromEncoded(bytes.data(), cut, name, &why);
      EXPECT_EQ(texture, nullptr) << name << " cut to " << cut << " bytes";
      EXPECT_FALSE(why.empty()) << name << " cut to " << cut << " bytes";
    }
  }
  EXPECT_GT(pictures, 100u);
}

// Damage inside the file rather than at its end: a bit flipped in the
// pixel data, a chunk length that runs past the end, a header asking for
// more pixels than the file could hold.
TEST(CutPicture, DamagedPicturesAreRefusedWithAReason) {
  const auto good =
      fileBytes(fs::path(ZEFFOLO_SOURCE_DIR) / "assets/game/images/Normal_1.png");
  ASSERT_GT(good.size(), 100u);
  struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
  };
  const Damage cases[] = {
      {"a flipped bit in the pixel data", [](auto& b) { b[b.size() - 40] ^= 0x10; }},
      {"a chunk length past the end", [](auto& b) { b[33] = 0x7f; }},
      {"a header asking for 8000 x 8000 pixels",
       [](auto& b) {
         b[16] = 0, b[17] = 0, b[18] = 0x1f, b[19] = 0x40;
         b[20] = 0, b[21] = 0, b[22] = 0x1f, b[23] = 0x40;
       }},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.apply(bytes);
    std::string why;
    EXPECT_EQ(Texture::fromEncoded(bytes.data(), bytes.size(), "damaged.png", &why), nullptr)
        << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

namespace {

class CutPictureInCache : public PictureFolderTest {
 protected:
  // A 40 x 30 picture cut after its header and a few bytes of its pixels.
  void writeCutPng(const std::string& name) {
    Image image{40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 200)};
    const fs::path whole = dir_ / "whole.png";
    ASSERT_TRUE(image.savePng(whole.string()));
    auto bytes = fileBytes(whole);
    fs::remove(whole);
    bytes.resize(51);
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::size_t linesNaming(const LogCapture& logs, const std::string& name) {
    return static_cast<std::size_t>(std::count_if(logs.lines.begin(), logs.lines.end(), [&](const auto& l) {
      return l.find("cannot decode picture \"" + name + "\"") != std::string::npos;
    }));
  }
};

}  // namespace

TEST_F(CutPictureInCache, IsDrawnAsNothingAtItsOwnSizeAndNamedOnce) {
  writeCutPng("cut.png");
  LogCapture logs;
  auto& cache = TextureCache::shared();
  TexturePtr texture = cache.addImage("cut.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isPlaceholder());
  EXPECT_EQ(texture->width(), 40);
  EXPECT_EQ(texture->height(), 30);
  EXPECT_TRUE(std::all_of(texture->pixels().begin(), texture->pixels().end(),
                          [](std::uint8_t v) { return v == 0; }));
  EXPECT_EQ(cache.addImage("cut.png"), texture);
  EXPECT_EQ(linesNaming(logs, "cut.png"), 1u);
  EXPECT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("the file ends early"), std::string::npos) << logs.lines[0];
}

// Read ahead for a screen, by the worker or with the screen's batch, a cut
// picture is named when it is read, though no screen may ever ask for it;
// a screen that asks later gets its blank stand-in without a second line.
TEST_F(CutPictureInCache, ReadAheadAndNeverShownIsStillNamedOnce) {
  writeCutPng("ahead.png");
  writeCutPng("together.png");
  auto& cache = TextureCache::shared();
  LogCapture logs;
  cache.preload({"ahead.png"}, [](std::function<void()> task) {
    Director::shared().post(std::move(task));
  });
  cache.addImages({"together.png"});
  cache.finishImages();
  EXPECT_EQ(linesNaming(logs, "together.png"), 1u);
  // The worker's result joins between frames.
  cache.waitForPreloads();
  Director::shared().tick(1.0 / 60.0);
  ASSERT_EQ(cache.preloadsPending(), 0u);
  EXPECT_EQ(linesNaming(logs, "ahead.png"), 1u);
  EXPECT_TRUE(cache.addImage("ahead.png")->isPlaceholder());
  EXPECT_TRUE(cache.addImage("together.png")->isPlaceholder());
  EXPECT_EQ(logs.lines.size(), 2u);
}
