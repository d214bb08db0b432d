// The back end on its own: design space stretched over any pixel size with
// y up, nested scissor clips, untextured triangles, draws that reach no
// pixel left out, a clear left out only under an opaque picture over all,
// pictures copied texel for texel.
#include "engine/render/sdl_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/files.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

void fill(Renderer& r, Rect rect, Color4B c) {
  AffineTransform place{1, 0, 0, 1, rect.minX(), rect.minY()};
  r.drawQuad(nullptr, place, rect.size, Rect(0, 0, 1, 1), c, BlendMode::Alpha);
}

}  // namespace

TEST(SdlRenderer, DesignSpaceIsStretchedOverThePixelsWithYUp) {
  // 1024 x 768 design onto 256 x 96 pixels: x / 4, y / 8, rows counted from the top.
  auto r = SdlRenderer::createSoftware(256, 96, Size(1024, 768));
  ASSERT_NE(r, nullptr);
  r->beginFrame(kBlack);
  fill(*r, Rect(0, 0, 512, 384), kRed);        // lower left quarter
  fill(*r, Rect(512, 384, 512, 384), kGreen);  // upper right quarter
  Image image = r->readPixels();
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 96);
  EXPECT_COLOR(image.pixel(2, 94), kRed);
  EXPECT_COLOR(image.pixel(125, 50), kRed);
  EXPECT_COLOR(image.pixel(130, 50), kBlack);
  EXPECT_COLOR(image.pixel(253, 2), kGreen);
  EXPECT_COLOR(image.pixel(2, 2), kBlack);
}

TEST(SdlRenderer, KeepingTheDesignShapeLeavesBarsInTheClearColour) {
  // 1024 x 768 design in 192 x 108 (16:9): a 144 x 108 picture, 24-pixel bars
  // left and right; a clip is placed inside the picture too.
  auto r = SdlRenderer::createSoftware(192, 108, Size(1024, 768));
  ASSERT_NE(r, nullptr);
  r->setKeepsDesignShape(true);
  r->beginFrame(kBlue);
  EXPECT_EQ(r->designArea().origin, Vec2(24, 0));
  EXPECT_EQ(r->designArea().size, Size(144, 108));
  fill(*r, Rect(0, 0, 1024, 768), kRed);
  r->pushClip(Rect(512, 0, 512, 384));  // the lower right quarter
  fill(*r, Rect(0, 0, 1024, 768), kGreen);
  r->popClip();
  Image image = r->readPixels();
  EXPECT_COLOR(image.pixel(10, 50), kBlue);   // left bar
  EXPECT_COLOR(image.pixel(181, 50), kBlue);  // right bar
  EXPECT_COLOR(image.pixel(25, 2), kRed);     // the picture's top left corner
  EXPECT_COLOR(image.pixel(94, 50), kRed);
  EXPECT_COLOR(image.pixel(100, 60), kGreen);
  EXPECT_COLOR(image.pixel(166, 105), kGreen);
  EXPECT_COLOR(image.pixel(94, 60), kRed);
  // Off again: stretched over the whole output, as under the JVM.
  r->setKeepsDesignShape(false);
  r->beginFrame(kBlack);
  EXPECT_EQ(r->designArea().size, Size(192, 108));
}

TEST(SdlRenderer, NestedClipsIntersectAndPopBack) {
  auto r = SdlRenderer::createSoftware(200, 100, Size(200, 100));
  ASSERT_NE(r, nullptr);
  r->beginFrame(kBlack);
  r->pushClip(Rect(20, 20, 100, 60));  // x 20..120, y 20..80
  r->pushClip(Rect(60, 0, 100, 50));   // with the outer: x 60..120, y 20..50
  fill(*r, Rect(0, 0, 200, 100), kRed);
  r->popClip();
  fill(*r, Rect(0, 60, 200, 40), kGreen);  // outer clip again: x 20..120, y 60..80
  r->popClip();
  fill(*r, Rect(190, 0, 10, 10), kBlue);  // no clip left
  Image image = r->readPixels();
  EXPECT_COLOR(at(image, 61, 21), kRed);
  EXPECT_COLOR(at(image, 119, 49), kRed);
  EXPECT_COLOR(at(image, 58, 30), kBlack);
  EXPECT_COLOR(at(image, 122, 30), kBlack);
  EXPECT_COLOR(at(image, 90, 52), kBlack);
  EXPECT_COLOR(at(image, 90, 18), kBlack);
  EXPECT_COLOR(at(image, 21, 79), kGreen);
  EXPECT_COLOR(at(image, 18, 70), kBlack);
  EXPECT_COLOR(at(image, 122, 70), kBlack);
  EXPECT_COLOR(at(image, 90, 82), kBlack);
  EXPECT_COLOR(at(image, 195, 5), kBlue);
}

TEST(SdlRenderer, DisjointClipsDrawNothing) {
  auto r = SdlRenderer::createSoftware(100, 100, Size(100, 100));
  ASSERT_NE(r, nullptr);
  r->beginFrame(kBlack);
  r->pushClip(Rect(0, 0, 30, 30));
  r->pushClip(Rect(50, 50, 30, 30));
  fill(*r, Rect(0, 0, 100, 100), kRed);
  r->popClip();
  r->popClip();
  Image image = r->readPixels();
  for (int y = 0; y < 100; y += 5)
    for (int x = 0; x < 100; x += 5) ASSERT_TRUE(near(image.pixel(x, y), kBlack)) << x << "," << y;
}

TEST(SdlRenderer, ADrawThatCanChangeNoPixelIsNotHandedOnAndOneThatCanIsDrawn) {
  // 100 x 100 pixels over a 100 x 100 design: one design unit is one pixel.
  struct Case {
    const char* what;
    Rect rect;
    bool clipped;  // inside a clip of x 20..60, y 20..60
    bool drawn;
  };
  const Case cases[] = {
      {"squashed flat, as at scale 0", Rect(40, 40, 0, 30), false, false},
      {"flat the other way", Rect(40, 40, 30, 0), false, false},
      {"wholly left of the picture", Rect(-30, 10, 30, 30), false, false},
      {"wholly above it", Rect(10, 100, 30, 30), false, false},
      {"outside the clip", Rect(70, 70, 20, 20), true, false},
      {"reaching two pixels past the edge", Rect(-30, 10, 32, 30), false, true},
      {"straddling the clip's edge", Rect(50, 50, 30, 30), true, true},
      {"inside", Rect(30, 30, 10, 10), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = SdlRenderer::createSoftware(100, 100, Size(100, 100));
    ASSERT_NE(r, nullptr);
    r->beginFrame(kBlack);
    if (c.clipped) r->pushClip(Rect(20, 20, 40, 40));
    fill(*r, c.rect, kRed);
    if (c.clipped) r->popClip();
    EXPECT_EQ(r->drawCalls(), c.drawn ? 1 : 0);
    Image image = r->readPixels();
    int red = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) red += near(image.pixel(x, y), kRed) ? 1 : 0;
    EXPECT_EQ(red > 0, c.drawn);
    r->beginFrame(kBlack);
    EXPECT_EQ(r->drawCalls(), 0);  // counted afresh each frame
  }
}

TEST(SdlRenderer, TheClearIsLeftOutOnlyWhereAnOpaqueDrawCoversEveryPixel) {
  // Each frame starts over a picture left all red by the frame before, so
  // a clear wrongly left out shows as red.
  auto r = SdlRenderer::createSoftware(192, 108, Size(192, 108));
  ASSERT_NE(r, nullptr);
  const auto opaque = solidTexture(4, 4, kGreen);
  const auto seeThrough = solidTexture(4, 4, Color4B{0, 255, 0, 128});
  auto allRed = [&] {
    r->setKeepsDesignShape(false);
    r->beginFrame(kRed);
    r->endFrame();
  };
  auto place = [](Rect rect) { return AffineTransform{1, 0, 0, 1, rect.minX(), rect.minY()}; };
  const Rect whole(0, 0, 192, 108);

  allRed();
  r->beginFrame(kBlue);
  r->drawQuad(opaque.get(), place(whole), whole.size, Rect(0, 0, 1, 1), kWhite, BlendMode::Alpha);
  Image image = r->readPixels();
  EXPECT_COLOR(image.pixel(0, 0), kGreen);
  EXPECT_COLOR(image.pixel(191, 107), kGreen);

  // See-through over everything: blended with the clear, not with what was there.
  allRed();
  r->beginFrame(kBlue);
  r->drawQuad(seeThrough.get(), place(whole), whole.size, Rect(0, 0, 1, 1), kWhite,
              BlendMode::Alpha);
  image = r->readPixels();
  EXPECT_EQ(image.pixel(96, 54).r, 0);
  EXPECT_GT(image.pixel(96, 54).b, 100);

  // Opaque, but only half of it: one triangle corner to corner.
  allRed();
  r->beginFrame(kBlue);
  const Vertex half[3] = {{Vec2(0, 0), Vec2(0, 1), kWhite},
                          {Vec2(192, 0), Vec2(1, 1), kWhite},
                          {Vec2(192, 108), Vec2(1, 0), kWhite}};
  r->drawTriangles(opaque.get(), half, 3, nullptr, 0, BlendMode::Alpha);
  image = r->readPixels();
  EXPECT_COLOR(image.pixel(180, 100), kGreen);  // lower right: inside
  EXPECT_COLOR(image.pixel(10, 10), kBlue);     // upper left: cleared

  // Opaque over the whole design, with bars: the bars are cleared.
  allRed();
  r->setKeepsDesignShape(true);
  r->setDesignSize(Size(1024, 768));
  r->beginFrame(kBlue);
  r->drawQuad(opaque.get(), place(Rect(0, 0, 1024, 768)), Size(1024, 768), Rect(0, 0, 1, 1), kWhite,
              BlendMode::Alpha);
  image = r->readPixels();
  EXPECT_COLOR(image.pixel(5, 54), kBlue);  // a bar
  EXPECT_COLOR(image.pixel(96, 54), kGreen);
  r->setDesignSize(whole.size);

  // Under a clip, nothing covers the rest.
  allRed();
  r->beginFrame(kBlue);
  r->pushClip(Rect(0, 0, 96, 108));
  r->drawQuad(opaque.get(), place(whole), whole.size, Rect(0, 0, 1, 1), kWhite, BlendMode::Alpha);
  r->popClip();
  image = r->readPixels();
  EXPECT_COLOR(image.pixel(10, 54), kGreen);
  EXPECT_COLOR(image.pixel(180, 54), kBlue);

  // Nothing drawn at all.
  allRed();
  r->beginFrame(kBlue);
  EXPECT_COLOR(r->readPixels().pixel(96, 54), kBlue);
}

TEST(SdlRenderer, SavedPngReadsBackTheSame) {
  auto r = SdlRenderer::createSoftware(40, 30, Size(40, 30));
  ASSERT_NE(r, nullptr);
  r->beginFrame(kBlue);
  fill(*r, Rect(0, 0, 20, 30), kRed);
  Image image = r->readPixels();
  std::string path = std::string(ZEFFOLO_BINARY_DIR) + "/sdl_renderer_roundtrip.png";
  ASSERT_TRUE(image.savePng(path));
  auto bytes = Files::shared().readBytes(path);
  ASSERT_TRUE(bytes.has_value());
  auto texture = Texture::fromEncoded(bytes->data(), bytes->size(), path);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixels(), image.rgba);
}

// A link planted where a picture goes (the shots folder, the share picture)
// must not send the picture to where it points.
TEST(SdlRenderer, APictureSavedOverALinkReplacesTheLinkNotItsTarget) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(ZEFFOLO_BINARY_DIR) / "sdl_renderer_link";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "precious.txt";
  { std::ofstream(target) << "keep me"; }
  fs::create_symlink(target, dir / "shot.png");

  auto r = SdlRenderer::createSoftware(8, 8, Size(8, 8));
  ASSERT_NE(r, nullptr);
  r->beginFrame(kRed);
  ASSERT_TRUE(r->readPixels().savePng((dir / "shot.png").string()));

  EXPECT_EQ(Files::shared().readText(target.string()).value_or(""), "keep me");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "shot.png")));
  // Nothing else is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

namespace {

// A long ray-like picture, red at its root and blue at its tip, with a white
// stripe along it, drawn rotated by `degrees` about the middle of the
// picture. 600 x 600 pixels, design space the same.
Image rotatedRay(float degrees) {
  const int w = 64, h = 16;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h) * 4u);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[static_cast<std::size_t>(y * w + x) * 4u];
      const bool stripe = y >= 6 && y < 10;
      p[0] = stripe ? 255 : static_cast<std::uint8_t>(255 - x * 4);
      p[1] = stripe ? 255 : 40;
      p[2] = stripe ? 255 : static_cast<std::uint8_t>(x * 4);
      p[3] = 255;
    }
  }
  Texture texture(w, h, std::move(rgba), "ray");
  auto r = SdlRenderer::createSoftware(600, 600, Size(600, 600));
  r->beginFrame(kBlack);
  const float rad = degrees * 3.14159265f / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const Size size(520, 130);
  // Rotate about the picture's centre, which sits at the middle of the frame.
  AffineTransform world{cs, sn, -sn, cs, 0, 0};
  const Vec2 centre = world.apply(Vec2(size.width / 2, size.height / 2));
  world.tx = 300 - centre.x;
  world.ty = 300 - centre.y;
  r->drawQuad(&texture, world, size, Rect(0, 0, 1, 1), kWhite, BlendMode::Alpha);
  return r->readPixels();
}

// Pixels whose colour differs by more than a quarter of the range.
int differingPixels(const Image& a, const Image& b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!near(a.pixel(x, y), b.pixel(x, y), 64)) ++count;
    }
  }
  return count;
}

}  // namespace

// At exactly a quarter or three quarters of a turn a big textured picture
// is axis-aligned, and must draw as it does a tenth of a degree either side:
// the same picture turned, not scattered shards.
TEST(SdlRenderer, AQuarterTurnDrawsLikeItsNeighbours) {
  for (float quarter : {90.0f, 270.0f}) {
    const Image exact = rotatedRay(quarter);
    const Image before = rotatedRay(quarter - 0.1f);
    const Image after = rotatedRay(quarter + 0.1f);
    // The picture covers 520 x 130 = 67600 pixels; a tenth of a degree moves
    // its far corners by about half a pixel, so only pixels along its edges
    // and its stripe may differ (shards change a sixth of the picture).
    EXPECT_LT(differingPixels(before, after), 2500) << quarter;
    EXPECT_LT(differingPixels(exact, before), 2500) << quarter;
    EXPECT_LT(differingPixels(exact, after), 2500) << quarter;
    // Red root below, blue tip above at 90 degrees; the other way at 270.
    const Color4B low = at(exact, 340, 80), high = at(exact, 340, 520);
    if (quarter == 90.0f) {
      EXPECT_GT(low.r, low.b) << quarter;
      EXPECT_GT(high.b, high.r) << quarter;
    } else {
      EXPECT_GT(low.b, low.r) << quarter;
      EXPECT_GT(high.r, high.b) << quarter;
    }
  }
}

namespace {

// An outline: transparent above, one dark row on top, green below. The top
// row of column x is top(x).
Texture outlinedPicture(int w, int h, int (*top)(int)) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h) * 4u, 0);
  for (int x = 0; x < w; ++x) {
    for (int y = top(x); y < h; ++y) {
      std::uint8_t* p = &rgba[static_cast<std::size_t>(y * w + x) * 4u];
      const bool outline = y == top(x);
      p[0] = outline ? 40 : 120;
      p[1] = outline ? 90 : 220;
      p[2] = outline ? 40 : 100;
      p[3] = 255;
    }
  }
  return Texture(w, h, std::move(rgba), "outlined");
}

// A hill rising and falling over the width; a box's flat top border.
int hillTop(int x) {
  return 20 + static_cast<int>(std::lround(14.0 * std::sin(x / 37.0)));
}
int boxTop(int) {
  return 12;
}

// The first row from the top of column x whose pixel is the outline's dark
// green, or -1.
int outlineRow(const Image& image, int x) {
  for (int y = 0; y < image.height; ++y) {
    const Color4B c = image.pixel(x, y);
    if (c.a == 255 && c.g > 60 && c.g < 120 && c.r < 80) return y;
  }
  return -1;
}

}  // namespace

// A big upright picture keeps its outline where the picture has it, column
// for column, drawn as it is (the hills) or stretched wide (a box's border
// grown to fit): the software renderer once cut large pictures into pieces
// that each mapped their texels a little differently, which left one-pixel
// steps along the outline.
TEST(SdlRenderer, AnUprightPictureKeepsItsOutlineRowForRow) {
  const int w = 512, h = 96;
  struct Case {
    const char* name;
    int (*top)(int);
    float scaleX;
    float left, bottom;  // design point of the picture's bottom left corner
  };
  for (const Case c :
       {Case{"hill", hillTop, 1.0f, 64.0f, 40.0f}, Case{"hill", hillTop, 1.0f, 7.0f, 3.0f},
        Case{"box", boxTop, 1.0f, 30.0f, 20.0f}, Case{"box", boxTop, 3.0f, 0.0f, 10.0f},
        Case{"box", boxTop, 1.7f, 5.0f, 10.0f}}) {
    const Texture picture = outlinedPicture(w, h, c.top);
    const int outW = static_cast<int>(c.left + static_cast<float>(w) * c.scaleX) + 16;
    const int outH = 160;
    auto r = SdlRenderer::createSoftware(outW, outH,
                                         Size(static_cast<float>(outW), static_cast<float>(outH)));
    ASSERT_NE(r, nullptr);
    r->beginFrame(Color4B{160, 210, 250, 255});
    const AffineTransform place{c.scaleX, 0, 0, 1, c.left, c.bottom};
    r->drawQuad(&picture, place, picture.size(), Rect(0, 0, 1, 1), kWhite, BlendMode::Alpha);
    const Image shot = r->readPixels();
    const int topRow = outH - static_cast<int>(c.bottom) - h;  // the picture's top row on screen
    int wrong = 0, first = -1;
    for (int x = 0; x < static_cast<int>(static_cast<float>(w) * c.scaleX); ++x) {
      const int want = c.top(static_cast<int>(static_cast<float>(x) / c.scaleX)) + topRow;
      const int got = outlineRow(shot, static_cast<int>(c.left) + x);
      if (got != want) {
        ++wrong;
        if (first < 0) first = x;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name << " at scale " << c.scaleX << " from " << c.left << ","
                        << c.bottom << ": first wrong column " << first;
  }
}

// Upright, mirrored or turned by quarters, a picture at its own size lands
// texel for texel: every pixel is the texel under its centre. The picture is
// large (it once was drawn cut into pieces) and odd by even, so its middle
// falls between pixels one way.
TEST(SdlRenderer, APictureTurnedByQuartersLandsTexelForTexel) {
  const int w = 301, h = 200;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h) * 4u);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[static_cast<std::size_t>(y * w + x) * 4u];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>((x / 256) * 100 + 50);
      p[3] = 255;
    }
  }
  const Texture picture(w, h, std::move(rgba), "numbered");
  struct Case {
    int quarter;  // counter-clockwise in design space (y up)
    bool mirror;  // left to right, before the turn
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false},
                       Case{0, true}, Case{1, true}}) {
    const int out = 420;
    auto r = SdlRenderer::createSoftware(out, out, Size(out, out));
    ASSERT_NE(r, nullptr);
    r->beginFrame(kBlack);
    const float cs[4] = {1, 0, -1, 0}, sn[4] = {0, 1, 0, -1};
    const float m = c.mirror ? -1.0f : 1.0f;
    // Turned about the origin, then moved so that its lowest left corner
    // sits on (60, 61).
    AffineTransform world{
        cs[c.quarter] * m, sn[c.quarter] * m, -sn[c.quarter], cs[c.quarter], 0, 0};
    float minX = 1e9f, minY = 1e9f;
    for (const Vec2 p : {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)}) {
      minX = std::min(minX, world.apply(p).x);
      minY = std::min(minY, world.apply(p).y);
    }
    world.tx = 60.0f - minX;
    world.ty = 61.0f - minY;
    r->drawQuad(&picture, world, picture.size(), Rect(0, 0, 1, 1), kWhite, BlendMode::Alpha);
    const Image shot = r->readPixels();
    const AffineTransform back = world.inverse();
    int wrong = 0, covered = 0;
    std::string firstWrong;
    for (int py = 0; py < out; ++py) {
      for (int px = 0; px < out; ++px) {
        // The pixel's centre in design space (y up), then in the picture.
        const Vec2 local =
            back.apply(Vec2(static_cast<float>(px) + 0.5f, static_cast<float>(out - py) - 0.5f));
        if (local.x <= 0 || local.y <= 0 || local.x >= w || local.y >= h) continue;
        ++covered;
        const int tx = static_cast<int>(local.x), ty = h - 1 - static_cast<int>(local.y);
        const std::uint8_t* texel = &picture.pixels()[static_cast<std::size_t>(ty * w + tx) * 4u];
        const Color4B want{texel[0], texel[1], texel[2], 255};
        const Color4B got = shot.pixel(px, py);
        if (!near(got, want, 0)) {
          if (wrong++ == 0)
            firstWrong = std::to_string(px) + "," + std::to_string(py) + " " + show(got) + " for " +
                         show(want);
        }
      }
    }
    EXPECT_EQ(covered, w * h) << c.quarter;
    EXPECT_EQ(wrong, 0) << "quarter " << c.quarter << (c.mirror ? " mirrored" : "") << ": first "
                        << firstWrong;
  }
}

// A turned picture is smoothed as the window's renderer smooths it: a hard
// edge inside it, turned off the pixel grid, passes through in-between
// shades instead of a staircase of pure ones (the spinning music button).
TEST(SdlRenderer, ATurnedPictureIsSmoothed) {
  const int w = 160, h = 160;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h) * 4u);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[static_cast<std::size_t>(y * w + x) * 4u];
      const std::uint8_t v = x < w / 2 ? 255 : 0;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  const Texture picture(w, h, std::move(rgba), "half");
  auto r = SdlRenderer::createSoftware(300, 300, Size(300, 300));
  ASSERT_NE(r, nullptr);
  r->beginFrame(Color4B{0, 0, 255, 255});
  const float rad = 30.0f * 3.14159265f / 180.0f;
  AffineTransform world{std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 0, 0};
  const Vec2 middle = world.apply(Vec2(w / 2.0f, h / 2.0f));
  world.tx = 150 - middle.x;
  world.ty = 150 - middle.y;
  r->drawQuad(&picture, world, picture.size(), Rect(0, 0, 1, 1), kWhite, BlendMode::Alpha);
  const Image shot = r->readPixels();
  // Along the inner edge, well inside the picture: the pixels within 40 of
  // the middle that are grey, neither white nor black.
  int between = 0, inside = 0;
  for (int y = 110; y < 190; ++y) {
    for (int x = 110; x < 190; ++x) {
      const Color4B c = shot.pixel(x, y);
      if (c.b != c.r) continue;  // the blue around it
      ++inside;
      if (c.r > 40 && c.r < 215) ++between;
    }
  }
  EXPECT_GT(inside, 6000);
  // The edge crosses the 80 x 80 square, about 90 pixels long.
  EXPECT_GT(between, 60);
}
