// A shot taken in the window is what the window shows: in a window that is
// not 4:3 the picture sits in the middle with the sky-blue bars beside it,
// read back whole, not the picture alone in one corner and nothing around it.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/sdl_renderer.h"

namespace {

using namespace engine;

constexpr Color4B kBar{92, 184, 240, 255};
constexpr Color4B kRed{220, 30, 30, 255};

struct WindowCase {
  const char* name;
  int width, height;
  int barX, barY;          // a point on a bar
  int pictureX, pictureY;  // a point near the picture's far corner
};

class WindowShot : public ::testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }
};

TEST_P(WindowShot, HoldsTheBarsAndThePictureWhereTheWindowShowsThem) {
  const WindowCase& c = GetParam();
  SDL_Window* window = SDL_CreateWindow("shot", 0, 0, c.width, c.height, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    auto r = SdlRenderer::createForWindow(window, Size(1024, 768), /*vsync=*/false);
    ASSERT_NE(r, nullptr);
    r->setKeepsDesignShape(true);
    r->beginFrame(kBar);
    const AffineTransform place{1, 0, 0, 1, 0, 0};
    r->drawQuad(nullptr, place, Size(1024, 768), Rect(0, 0, 1, 1), kRed, BlendMode::Alpha);
    const Image shot = r->readPixels();
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, c.height);
    if (c.barX >= 0) {
      EXPECT_TRUE(shot.pixel(c.barX, c.barY) == kBar) << "no bar where the window shows one";
    }
    EXPECT_TRUE(shot.pixel(c.pictureX, c.pictureY) == kRed) << "the picture is not where it shows";
    EXPECT_EQ(shot.pixel(c.width - 1, c.height - 1).a, 255)
        << "a see-through corner: the shot is not what the window shows";
  }
  SDL_DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShot,
                         ::testing::Values(WindowCase{"Wide", 1280, 720, 10, 360, 1115, 710},
                                           WindowCase{"Tall", 600, 900, 300, 10, 590, 670},
                                           WindowCase{"FourByThree", 1024, 768, -1, -1, 1020, 760}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
