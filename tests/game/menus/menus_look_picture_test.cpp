// How the title screen and the change of screens look: the title at 2.25 s
// (its rays stand at a quarter turn then) and the round fade closing. The
// pictures land in <build>/shots/look/; the check catches a fade whose rim
// shows steps.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/core/round_fade_transition.h"
#include "menus_fixture.h"
#include "support/picture_harness.h"

namespace zeffolo::menus_test {
namespace {

class MenusLook : public zeffolo::testing::SoftwarePictures<MenusTest> {
 protected:
  const char* shotFolder() const override { return "look"; }
};

TEST_F(MenusLook, TheTitleScreenAtTwoAndAQuarterSeconds) {
  ASSERT_NE(openMainScreen(), nullptr);
  advanceToScreenTime(0.6);
  shot("main_0.6s.png");  // the letters still wait behind the clouds
  advanceToScreenTime(2.25);
  const engine::Image image = shot("main_2.25s.png");
  // The rays stand behind the title in one piece: no black shards.
  int black = 0;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    black += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2] < 12;
  }
  EXPECT_LT(black, 50);
}

TEST_F(MenusLook, TheRoundFadeHasASmoothRim) {
  ASSERT_NE(openMainScreen(), nullptr);
  advanceToScreenTime(7.0);
  tap(515, 132);  // play: a 0.5 s press, then the 1.5 s fade
  advance(0.55);
  ASSERT_NE(dynamic_cast<RoundFadeTransition*>(transition()), nullptr);
  // From scale 17 down to 1 in 0.75 s: at 0.56 s the opening is about 280
  // pixels wide, well inside the window.
  advance(0.56);
  const engine::Image closing = shot("round_fade_closing.png");
  advance(0.19);
  shot("round_fade_mid.png");

  // Walk out from the centre along many directions to the first black
  // pixel: on a smooth circle that distance barely changes between
  // neighbouring directions, where a magnified picture's rim jumps by steps.
  std::vector<double> rim;
  for (int k = 0; k < 720; ++k) {
    const double a = k * std::numbers::pi / 360.0;
    for (double r = 120.0; r < 380.0; r += 0.25) {
      const int x = static_cast<int>(std::lround(512.0 + r * std::cos(a)));
      const int y = static_cast<int>(std::lround(384.0 - r * std::sin(a)));
      const engine::Color4B c = closing.pixel(x, y);
      if (c.r + c.g + c.b < 6) {
        rim.push_back(r);
        break;
      }
    }
  }
  ASSERT_EQ(rim.size(), 720u) << "the opening's rim was not found all round";
  double jump = 0.0;
  for (std::size_t k = 0; k < rim.size(); ++k) {
    jump = std::max(jump, std::abs(rim[k] - rim[(k + 1) % rim.size()]));
  }
  EXPECT_LE(jump, 1.5);
}

}  // namespace
}  // namespace zeffolo::menus_test
