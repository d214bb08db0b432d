// Small helpers for drawing tests: solid pictures, a software renderer whose
// design space equals its pixels, and pixel look-ups in design coordinates.
#pragma once

#include <gtest/gtest.h>
#include "support/log_capture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace render_test {

inline engine::TexturePtr solidTexture(int w, int h, engine::Color4B c,
                                       const std::string& name = "solid") {
  return engine::Texture::solid(w, h, c, name);
}

// Pixel under the design point (x, y) of a picture whose design space
// equals its pixels (y up).
inline engine::Color4B at(const engine::Image& image, float x, float y) {
  return image.pixel(static_cast<int>(std::floor(x)),
                     static_cast<int>(std::floor(static_cast<float>(image.height) - y)));
}

inline bool near(engine::Color4B got, engine::Color4B want, int tolerance = 3) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

inline std::string show(engine::Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

#define EXPECT_COLOR(got, want) \
  EXPECT_TRUE(render_test::near((got), (want))) << render_test::show(got)

// Draws a tree with the software renderer on opaque black and reads it back.
inline engine::Image drawTree(engine::Node& root, int w = 200, int h = 150) {
  auto renderer = engine::SdlRenderer::createSoftware(
      w, h, engine::Size(static_cast<float>(w), static_cast<float>(h)));
  EXPECT_NE(renderer, nullptr);
  if (!renderer) return {};
  renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
  root.visit(*renderer, engine::AffineTransform::identity());
  renderer->endFrame();
  return renderer->readPixels();
}

using testing_support::LogCapture;

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};

// Pictures in a fresh folder of the test's own, found by name as the game's
// are, with the cache and the director empty before and after.
class PictureFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("zeffolo_pictures_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    std::filesystem::create_directories(dir_);
    savedPaths_ = engine::Files::shared().searchPaths();
    engine::Files::shared().setSearchPaths({dir_.string()});
    engine::TextureCache::shared().removeAll();
    engine::Director::shared().reset();
  }
  void TearDown() override {
    engine::Director::shared().reset();
    engine::TextureCache::shared().removeAll();
    engine::Files::shared().setSearchPaths(savedPaths_);
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::vector<std::string> savedPaths_;
};

}  // namespace render_test
