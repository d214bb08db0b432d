// Sprites drawn by the software renderer: where their corners land under
// the full node transform, and how colour, opacity and blending mix.
#include "engine/scene/sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// The corners of a w x h picture placed by position, anchor, scale, clockwise
// rotation and skew (degrees), worked out by hand.
std::array<Vec2, 4> expectedCorners(Vec2 pos, Vec2 anchor, Size size, float sx, float sy,
                                    float rotDeg, float skewXDeg, float skewYDeg) {
  // Bottom left, bottom right, top right, top left with y up. The results keep this order, though
  // the test below treats the four corners alike.
  std::array<Vec2, 4> local = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height),
                               Vec2(0, size.height)};
  const float t = degreesToRadians(rotDeg);
  std::array<Vec2, 4> out;
  for (int i = 0; i < 4; ++i) {
    // Measured from the anchor, so that skew, scale and rotation all pivot there. With a 40 x 20
    // picture anchored at its middle, (40, 20) becomes (20, 10) and (0, 0) becomes (-20, -10).
    Vec2 p =
        local[static_cast<std::size_t>(i)] - Vec2(anchor.x * size.width, anchor.y * size.height);
    // Both new coordinates are built from the old p, so one skew does not feed the other. Skew
    // comes before scale: in the skewedY case (20, 10) goes to about (20, 19.3) and then (30,
    // 19.3), while scaling first would give (30, 24).
    p = Vec2(p.x + std::tan(degreesToRadians(skewXDeg)) * p.y,
             p.y + std::tan(degreesToRadians(skewYDeg)) * p.x);
    p = Vec2(p.x * sx, p.y * sy);
    // Clockwise with y up: at 90 degrees (1, 0) goes to (0, -1). Turning after scaling keeps the
    // stretch along the picture's own axes.
    p = Vec2(std::cos(t) * p.x + std::sin(t) * p.y, -std::sin(t) * p.x + std::cos(t) * p.y);
    out[static_cast<std::size_t>(i)] = p + pos;
  }
  return out;
}

// One transform, handed both to the sprite and to expectedCorners. The angles are in degrees. The
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct CornerCase {
  const char* name;
  float sx, sy, rotation, skewX, skewY;
};

class SpriteCorners : public ::testing::TestWithParam<CornerCase> {};

}  // namespace

// Draws a red picture on black and probes close to both sides of the corners worked out by hand,
// so a wrong order, sign or pivot in the node transform shows as the wrong colour.
TEST_P(SpriteCorners, LandWhereTheTransformPutsThem) {
  const CornerCase& c = GetParam();
  auto root = Node::create();
  auto sprite = Sprite::createWithTexture(solidTexture(40, 20, kRed));
  ASSERT_NE(sprite, nullptr);
  sprite->setPosition(100, 75);
  sprite->setScale(c.sx, c.sy);
  sprite->setRotation(c.rotation);
  sprite->setSkewX(c.skewX);
  sprite->setSkewY(c.skewY);
  root->addChild(sprite);

  Image image = drawTree(*root);
  auto corners = expectedCorners(Vec2(100, 75), Vec2(0.5f, 0.5f), Size(40, 20), c.sx, c.sy,
                                 c.rotation, c.skewX, c.skewY);
  // The mean of the four corners is the middle of the parallelogram. Since the anchor is the
  // picture's middle too, it stays at (100, 75) whatever the scale, turn or skew.
  Vec2 centre;
  for (auto p : corners) centre += p * 0.25f;
  EXPECT_COLOR(at(image, centre.x, centre.y), kRed);
  for (auto p : corners) {
    Vec2 towards = centre - p;
    // Unit length makes the step below 4 design units, enough to stay clear of blended edge
    // pixels. In the plain case corner (80, 65) is probed at about (83.6, 66.8) inside and (76.4,
    // 63.2) outside. The division needs a corner apart from the centre, so a case must not scale
    // to zero.
    towards = towards / towards.length();
    Vec2 inside = p + towards * 4.0f;
    Vec2 outside = p - towards * 4.0f;
    EXPECT_COLOR(at(image, inside.x, inside.y), kRed)
        << c.name << " inside corner " << p.x << "," << p.y;
    EXPECT_COLOR(at(image, outside.x, outside.y), kBlack)
        << c.name << " outside corner " << p.x << "," << p.y;
  }
}

// The first five cases try one kind of change at a time, apart from the stretch in skewedY. The
// last alone joins rotation with skew and uneven scale, where the order of all the steps counts.
INSTANTIATE_TEST_SUITE_P(Transforms, SpriteCorners,
                         ::testing::Values(CornerCase{"plain", 1, 1, 0, 0, 0},
                                           CornerCase{"stretched", 2.0f, 0.75f, 0, 0, 0},
                                           CornerCase{"rotated", 1, 1, 30, 0, 0},
                                           CornerCase{"skewed", 1, 1, 0, 35, 0},
                                           CornerCase{"skewedY", 1.5f, 1, 0, 0, 25},
                                           CornerCase{"everything", 1.8f, 1.3f, -50, 15, 10}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Sprite, ContentSizeAndAnchorComeFromThePicture) {
  auto sprite = Sprite::createWithTexture(solidTexture(30, 12, kRed));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), Size(30, 12));
  EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
  // Swaps wide for tall, so a width or height kept from the first picture would be noticed.
  sprite->setTexture(solidTexture(8, 50, kGreen));
  EXPECT_EQ(sprite->contentSize(), Size(8, 50));
}

TEST(Sprite, ReplacedTextureIsWhatIsDrawn) {
  auto root = Node::create();
  auto sprite = Sprite::createWithTexture(solidTexture(20, 20, kRed));
  sprite->setPosition(50, 50);
  root->addChild(sprite);
  // Same size as the first picture and set after the sprite joined the tree, so only the colour
  // can tell which texture was drawn.
  sprite->setTexture(solidTexture(20, 20, kBlue));
  EXPECT_COLOR(at(drawTree(*root), 50, 50), kBlue);
}

TEST(Sprite, TextureRectPicksPartOfThePicture) {
  // Left half red, right half green; the sprite shows the right half only.
  std::vector<std::uint8_t> rgba(16 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // Rows follow one another with four bytes a texel: texel (8, 0), the first green one, starts
      // at byte 32.
      auto* p = &rgba[static_cast<std::size_t>((y * 16 + x) * 4)];
      p[0] = x < 8 ? 255 : 0;
      p[1] = x < 8 ? 0 : 255;
      p[2] = 0;
      p[3] = 255;
    }
  auto sprite = Sprite::createWithTexture(
      std::make_shared<Texture>(16, 8, std::move(rgba), "halves"), Rect(8, 0, 8, 8));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), Size(8, 8));
  sprite->setPosition(40, 40);
  // The 8 x 8 part now covers 24 to 56 both ways, and the probes sit on either side of its middle.
  // Were the whole picture squeezed in, (30, 30) would be red.
  sprite->setScale(4);
  auto root = Node::create();
  root->addChild(sprite);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 30, 30), kGreen);
  EXPECT_COLOR(at(image, 50, 50), kGreen);
}

// The top picture is always opaque grey 200, changed by tint, opacity and blend mode. The last
// field is the colour expected on screen where it lies over the background.
struct MixCase {
  const char* name;
  Color4B below;
  Color3B tint;
  std::uint8_t opacity;
  BlendMode blend;
  Color4B want;
};

class SpriteMixing : public ::testing::TestWithParam<MixCase> {};

TEST_P(SpriteMixing, OverABackground) {
  const MixCase& c = GetParam();
  auto root = Node::create();
  // As large as drawTree's default frame and anchored at its corner, so it fills the frame. The
  // probe at (10, 10) lies outside the top square, which covers x 80 to 120 and y 55 to 95, and
  // shows that the background keeps its colour.
  auto background = Sprite::createWithTexture(solidTexture(200, 150, c.below));
  background->setAnchorPoint(Vec2(0, 0));
  root->addChild(background);
  auto top = Sprite::createWithTexture(solidTexture(40, 40, Color4B{200, 200, 200, 255}));
  top->setPosition(100, 75);
  top->setColor(c.tint);
  top->setOpacity(c.opacity);
  top->setBlendMode(c.blend);
  root->addChild(top);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 100, 75), c.want);
  EXPECT_COLOR(at(image, 10, 10), c.below);
}

// Tint multiplies the picture's colour and opacity sets its weight. At 128 the weight is 128 /
// 255, about 0.502: alpha blending gives blue 200 x 0.502 + 255 x 0.498, about 227. Additive keeps
// the background whole, so additiveHalf gives 100 over black, and 200 + 100 stops at 255 in
// additiveSaturates.
INSTANTIATE_TEST_SUITE_P(
    Blending, SpriteMixing,
    ::testing::Values(
        MixCase{"opaque",
                {0, 0, 255, 255},
                {255, 255, 255},
                255,
                BlendMode::Alpha,
                {200, 200, 200, 255}},
        MixCase{"tinted", {0, 0, 255, 255}, {255, 0, 0}, 255, BlendMode::Alpha, {200, 0, 0, 255}},
        MixCase{"halfOpacity",
                {0, 0, 255, 255},
                {255, 255, 255},
                128,
                BlendMode::Alpha,
                {100, 100, 227, 255}},
        MixCase{
            "invisible", {0, 0, 255, 255}, {255, 255, 255}, 0, BlendMode::Alpha, {0, 0, 255, 255}},
        MixCase{"additive",
                {0, 100, 0, 255},
                {255, 0, 255},
                255,
                BlendMode::Additive,
                {200, 100, 200, 255}},
        MixCase{"additiveSaturates",
                {100, 100, 0, 255},
                {255, 255, 255},
                255,
                BlendMode::Additive,
                {255, 255, 200, 255}},
        MixCase{"additiveHalf",
                {0, 0, 0, 255},
                {255, 255, 255},
                128,
                BlendMode::Additive,
                {100, 100, 100, 255}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Sprite, OpacityIsTheNodesOwnNotItsChildrens) {
  auto root = Node::create();
  auto parent = Sprite::createWithTexture(solidTexture(20, 20, kWhite));
  parent->setPosition(50, 50);
  parent->setOpacity(0);
  auto child = Sprite::createWithTexture(solidTexture(10, 10, kGreen));
  // Child positions count from the parent's lower left corner, here (40, 40), not from its anchor.
  // The child lies clear of the parent, so the two probes are independent.
  child->setPosition(60, 10);  // in the parent's space: design (100, 50)
  parent->addChild(child);
  root->addChild(parent);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 50, 50), kBlack);
  EXPECT_COLOR(at(image, 100, 50), kGreen);
}

TEST(Sprite, HiddenParentHidesChildren) {
  auto root = Node::create();
  auto parent = Sprite::createWithTexture(solidTexture(20, 20, kWhite));
  parent->setPosition(50, 50);
  auto child = Sprite::createWithTexture(solidTexture(10, 10, kGreen));
  child->setPosition(60, 10);
  parent->addChild(child);
  root->addChild(parent);
  // Unlike opacity 0 above, hiding cuts off the whole subtree. The layout is the same, so the
  // probe at (100, 50) tells the two apart.
  parent->setVisible(false);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 50, 50), kBlack);
  EXPECT_COLOR(at(image, 100, 50), kBlack);
}

// A full-screen picture must show every part of itself where it belongs: the
// software rasteriser misplaces texels on triangles this large unless they are
// cut into pieces first.
TEST(LargeSprite, FullScreenPictureKeepsEveryTexelInPlace) {
  // These sizes let the position codes fill a byte without wrapping: 1023 / 4 and 767 / 3 both
  // round down to 255.
  constexpr int kW = 1024, kH = 768;
  // Each texel encodes where it is: red = x / 4, green = y / 3 (rows from the top).
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
      p[0] = static_cast<std::uint8_t>(x / 4);
      p[1] = static_cast<std::uint8_t>(y / 3);
      p[2] = 0;
      p[3] = 255;
    }
  }
  auto root = Node::create();
  auto sprite =
      Sprite::createWithTexture(std::make_shared<Texture>(kW, kH, std::move(rgba), "gradient"));
  ASSERT_NE(sprite, nullptr);
  // With its middle here the picture fills the 1024 x 768 frame exactly, one texel to a pixel.
  sprite->setPosition(512, 384);
  root->addChild(sprite);
  Image image = drawTree(*root, kW, kH);
  // Points on both sides of the quad's diagonal (design y is up, rows go down).
  const Vec2 probes[] = {{100, 700}, {900, 100}, {800, 600}, {300, 200}, {512, 384}, {1000, 20}};
  for (Vec2 p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // Texture rows run down while design y runs up. Probe (100, 700) is row 68, so red should be
    // near 25 and green near 22.7. The tolerance of 2 allows a shift of roughly 8 columns or 6
    // rows.
    const float row = static_cast<float>(kH) - p.y;
    Color4B got = at(image, p.x, p.y);
    EXPECT_NEAR(got.r, p.x / 4.0f, 2.0f);
    EXPECT_NEAR(got.g, row / 3.0f, 2.0f);
  }
}
