// A fixture's scene drawn by the software renderer, for tests that look at
// pictures: each shot is saved under <build>/shots/<folder>/ for a person to
// look at, and comes back as an image for the test's own pixel checks.
//
//   class FreePlayPicture : public SoftwarePictures<FreePlay> {
//     const char* shotFolder() const override { return "freeplay"; }
//   };
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/sdl_renderer.h"

namespace zeffolo::testing {

template <class Fixture>
class SoftwarePictures : public Fixture {
 protected:
  // The folder below <build>/shots/ the pictures land in.
  virtual const char* shotFolder() const = 0;

  void SetUp() override {
    Fixture::SetUp();
    renderer_ = engine::SdlRenderer::createSoftware(1024, 768, engine::Size(1024, 768));
    ASSERT_TRUE(renderer_);
    folder_ = std::filesystem::path(ZEFFOLO_BINARY_DIR) / "shots" / shotFolder();
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    renderer_.reset();
    Fixture::TearDown();
  }

  // Draws the running scene; saves it as `name` unless the name is empty.
  engine::Image shot(const std::string& name) {
    renderer_->beginFrame(engine::Color4B{0, 0, 0, 255});
    this->director().drawScene(*renderer_);
    renderer_->endFrame();
    engine::Image image = renderer_->readPixels();
    if (!name.empty()) image.savePng((folder_ / name).string());
    return image;
  }

  // Design point to the picture's pixel (origin top left).
  static engine::Color4B at(const engine::Image& image, float x, float y) {
    return image.pixel(static_cast<int>(x), static_cast<int>(767 - y));
  }

  std::unique_ptr<engine::SdlRenderer> renderer_;
  std::filesystem::path folder_;
};

}  // namespace zeffolo::testing
