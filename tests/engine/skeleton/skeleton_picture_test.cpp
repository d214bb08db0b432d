// What a skeleton node puts on the picture, through the software renderer.
#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/render/sdl_renderer.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_node.h"

using namespace engine;

namespace {

// Pixel under design point (x, y) of a picture whose design space is its pixels.
Color4B at(const Image& image, int x, int y) {
  return image.pixel(x, image.height - 1 - y);
}

}  // namespace

TEST(SkeletonPicture, RotatedRegionDrawsUpright) {
  // Upright the picture is 32 x 16, red above blue. The atlas stored it
  // turned a quarter counter-clockwise: a 16 x 32 page, red left, blue right.
  std::vector<std::uint8_t> rgba;
  for (int row = 0; row < 32; ++row) {
    for (int col = 0; col < 16; ++col) {
      const std::uint8_t red = col < 8 ? 255 : 0;
      for (std::uint8_t v : {red, std::uint8_t(0), std::uint8_t(255 - red), std::uint8_t(255)})
        rgba.push_back(v);
    }
  }
  auto page = std::make_shared<Texture>(16, 32, std::move(rgba), "turned.png");
  auto atlas =
      Atlas::parse("turned.png\nsize: 16, 32\nflag\n  rotate: true\n  xy: 0, 0\n  size: 32, 16\n",
                   "turned.atlas", [&](const AtlasPage&) { return page; });
  ASSERT_TRUE(atlas) << atlas.error;
  auto data = SkeletonJson::parse(
      R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"flag"}],
          "skins":{"default":{"s":{"flag":{"width":80,"height":40}}}}})",
      "flag.json", atlas.value.get());
  ASSERT_TRUE(data) << data.error;
  auto node = SkeletonNode::create(data.value, atlas.value);
  node->setPosition(100, 75);  // the flag spans (60, 55)-(140, 95)

  auto renderer = SdlRenderer::createSoftware(200, 150, Size(200, 150));
  ASSERT_TRUE(renderer);
  renderer->beginFrame(Color4B{0, 0, 0, 255});
  node->visit(*renderer, AffineTransform::identity());
  renderer->endFrame();
  Image image = renderer->readPixels();

  Color4B top = at(image, 100, 90);
  Color4B bottom = at(image, 100, 60);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 60);
  EXPECT_GT(bottom.b, 200);
  EXPECT_LT(bottom.r, 60);
  EXPECT_EQ(at(image, 50, 75), (Color4B{0, 0, 0, 255}));  // nothing outside the flag
}
