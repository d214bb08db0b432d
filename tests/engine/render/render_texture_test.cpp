// Render targets draw a node off screen and save the picture as PNG in the
// writable folder.
#include "engine/scene/render_texture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

class RenderTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zeffolo_render_texture_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    saved_ = Files::shared().writablePath();
    Files::shared().setWritablePath(dir_.string());
  }
  void TearDown() override {
    Files::shared().setWritablePath(saved_);
    fs::remove_all(dir_);
  }
  // A layer-like group: blue backdrop, red square at (30, 20), and a child
  // with its own offset and scale.
  NodePtr scene() {
    auto group = Node::create();
    auto back = Sprite::createWithTexture(solidTexture(120, 80, kBlue));
    back->setAnchorPoint(Vec2(0, 0));
    group->addChild(back);
    auto red = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    red->setPosition(30, 20);
    group->addChild(red);
    return group;
  }
  fs::path dir_;
  std::string saved_;
};

}  // namespace

TEST_F(RenderTextureTest, SavedPngShowsTheScene) {
  auto rt = RenderTexture::create(120, 80);
  ASSERT_NE(rt, nullptr);
  auto group = scene();
  rt->begin();
  rt->visitNode(*group);
  rt->end();
  ASSERT_TRUE(rt->saveToFile("Image_Save.png"));
  const fs::path file = dir_ / "Image_Save.png";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(dir_ / "Image_Save.png.part"));

  auto bytes = Files::shared().readBytes(file.string());
  ASSERT_TRUE(bytes.has_value());
  auto picture = Texture::fromEncoded(bytes->data(), bytes->size(), "saved");
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width(), 120);
  ASSERT_EQ(picture->height(), 80);
  Image image{120, 80, picture->pixels()};
  EXPECT_COLOR(at(image, 30, 20), kRed);
  EXPECT_COLOR(at(image, 100, 60), kBlue);
  EXPECT_COLOR(at(image, 36, 20), kBlue);
}

TEST_F(RenderTextureTest, UsesTheNodesOwnTransform) {
  auto rt = RenderTexture::create(100, 100);
  ASSERT_NE(rt, nullptr);
  auto group = scene();
  group->setPosition(10, 5);
  group->setScale(0.5f);
  rt->begin(kBlack);
  rt->visitNode(*group);
  rt->end();
  // The red square's centre (30, 20) lands at (10 + 15, 5 + 10).
  EXPECT_COLOR(at(rt->image(), 25, 15), kRed);
  EXPECT_COLOR(at(rt->image(), 75, 60), kBlack);
}

TEST_F(RenderTextureTest, ShowsItsPictureWhenDrawn) {
  auto rt = RenderTexture::create(40, 40);
  ASSERT_NE(rt, nullptr);
  rt->begin(kGreen);
  rt->end();
  rt->setPosition(100, 75);
  auto root = Node::create();
  root->addChild(rt);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 100, 75), kGreen);
  EXPECT_COLOR(at(image, 70, 75), kBlack);
}

TEST_F(RenderTextureTest, RefusesImpossibleSizes) {
  LogCapture logs;
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
  EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
  EXPECT_EQ(RenderTexture::create(100000, 10), nullptr);
  EXPECT_EQ(logs.lines.size(), 3u);
}

// Drawn onto a transparent target, translucent pictures keep their own
// colour: the picture is straight alpha like every other, so a half-white
// square reads back white at half alpha, not grey, and shows as such when
// the target is drawn over black.
TEST_F(RenderTextureTest, TranslucentDrawingOnATransparentTargetKeepsItsColour) {
  auto rt = RenderTexture::create(60, 40);
  ASSERT_NE(rt, nullptr);
  auto group = Node::create();
  auto white = Sprite::createWithTexture(solidTexture(20, 20, Color4B{255, 255, 255, 128}));
  white->setPosition(20, 20);
  group->addChild(white);
  auto red = Sprite::createWithTexture(solidTexture(20, 20, Color4B{255, 0, 0, 128}));
  red->setPosition(40, 20);
  group->addChild(red);
  auto blue = Sprite::createWithTexture(solidTexture(10, 10, Color4B{0, 0, 255, 128}));
  blue->setPosition(45, 20);
  group->addChild(blue);
  rt->begin();
  rt->visitNode(*group);
  rt->end();

  EXPECT_COLOR(at(rt->image(), 15, 20), (Color4B{255, 255, 255, 128}));
  EXPECT_COLOR(at(rt->image(), 35, 20), (Color4B{255, 0, 0, 128}));
  // Half blue over half red over nothing: a quarter red, half blue, in 3/4.
  EXPECT_COLOR(at(rt->image(), 45, 20), (Color4B{85, 0, 170, 191}));
  EXPECT_COLOR(at(rt->image(), 5, 35), (Color4B{0, 0, 0, 0}));

  rt->setPosition(30, 20);
  auto root = Node::create();
  root->addChild(rt);
  Image shown = drawTree(*root, 60, 40);
  EXPECT_COLOR(at(shown, 15, 20), (Color4B{128, 128, 128, 255}));
}
