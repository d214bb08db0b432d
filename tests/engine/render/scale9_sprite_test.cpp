// Nine-slice sprites keep their corners when resized.
#include "engine/scene/scale9_sprite.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// 12 x 12: 4-pixel red corners, green edges, a blue 4 x 4 centre.
TexturePtr ninePatch() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool midX = x >= 4 && x < 8;
      const bool midY = y >= 4 && y < 8;
      Color4B c = midX && midY ? kBlue : (midX || midY) ? kGreen : kRed;
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  return std::make_shared<Texture>(12, 12, std::move(rgba), "nine");
}

}  // namespace

TEST(Scale9Sprite, ResizingKeepsTheCorners) {
  auto sprite = Scale9Sprite::createWithTexture(ninePatch(), Rect(4, 4, 4, 4));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), Size(12, 12));
  sprite->setPreferredSize(Size(100, 40));
  sprite->setAnchorPoint(Vec2(0, 0));
  sprite->setPosition(50, 50);
  auto root = Node::create();
  root->addChild(sprite);
  Image image = drawTree(*root);
  // Corners stay 4 x 4 at each end of the 100 x 40 box (x 50..150, y 50..90).
  for (Vec2 p : {Vec2(52, 52), Vec2(148, 52), Vec2(52, 88), Vec2(148, 88)})
    EXPECT_COLOR(at(image, p.x, p.y), kRed);
  EXPECT_COLOR(at(image, 60, 52), kGreen);   // bottom edge, stretched along x
  EXPECT_COLOR(at(image, 140, 88), kGreen);  // top edge
  EXPECT_COLOR(at(image, 52, 70), kGreen);   // left edge, stretched along y
  EXPECT_COLOR(at(image, 100, 70), kBlue);   // centre
  EXPECT_COLOR(at(image, 60, 60), kBlue);
  EXPECT_COLOR(at(image, 152, 70), kBlack);
}

TEST(Scale9Sprite, BoxSmallerThanTheCornersShrinksThem) {
  auto sprite = Scale9Sprite::createWithTexture(ninePatch(), Rect(4, 4, 4, 4));
  ASSERT_NE(sprite, nullptr);
  sprite->setPreferredSize(Size(4, 40));
  sprite->setAnchorPoint(Vec2(0, 0));
  sprite->setPosition(50, 50);
  auto root = Node::create();
  root->addChild(sprite);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 51, 52), kRed);
  EXPECT_COLOR(at(image, 53, 52), kRed);
  EXPECT_COLOR(at(image, 51, 70), kGreen);
  EXPECT_COLOR(at(image, 55, 70), kBlack);
}
