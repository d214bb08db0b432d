// How the end of the day's play time looks to a parent watching: free play
// as the night comes over it, second by second, and the night screen (as it
// is, under high contrast, with a twinkle, and with the grown-ups' card).
// The pictures land in <build>/shots/rest/; the checks catch a night that
// never comes, a wind-down that leaves balloons in the sky, and a rest
// screen that is not dark and calm.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/base/random.h"
#include "game/core/settings.h"
#include "game/overlays/grown_up_gate.h"
#include "rest_fixture.h"
#include "support/picture_harness.h"

namespace zeffolo::testing {
namespace {

class RestLook : public SoftwarePictures<PlayTimeFixture> {
 protected:
  const char* shotFolder() const override { return "rest"; }

  static double meanBrightness(const engine::Image& image) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
      sum += (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3.0;
    return sum / static_cast<double>(image.rgba.size() / 4);
  }
  int balloonsInSight() {
    int n = 0;
    if (auto scene = play()) {
      scene->forEachBalloon([&n](engine::Node& b) {
        const engine::Vec2 p = b.position();
        if (b.isVisible() && b.scaleX() > 0 && p.y > -250 && p.y < 800) ++n;
      });
    }
    return n;
  }
};

TEST_F(RestLook, FreePlayWindsDownIntoTheNight) {
  // The limit comes in the day sky, before the game's sky turns to night.
  launchWith(5, 5 * 60 - 6);
  enterPlay(PlayMode::FreePlay);
  // Into play until the limit, and the first calm moment after it.
  while (stage() != PlayTimeWatch::Stage::WindingDown && now() < 100) advanceFrames(1);
  ASSERT_EQ(stage(), PlayTimeWatch::Stage::WindingDown);
  const double start = now();
  const double before = meanBrightness(shot("wind_down_0s.png"));
  EXPECT_GT(balloonsInSight(), 0) << "a wind-down with nothing in the sky shows little";
  for (int s : {1, 2, 3, 4, 6}) {
    advance(start + s - now());
    char name[32];
    std::snprintf(name, sizeof name, "wind_down_%ds.png", s);
    shot(name);
  }
  // By six seconds the night has come and the sky is empty.
  EXPECT_EQ(balloonsInSight(), 0);
  const double night = meanBrightness(shot(""));
  EXPECT_LT(night, before * 0.75);
  while (!rest() && now() < start + 9) advanceFrames(1);
  ASSERT_NE(rest(), nullptr);
  advance(1.0);
  const engine::Image rested = shot("rest_night.png");
  EXPECT_LT(meanBrightness(rested), 110.0);
  // The sleeping sun is there, warm against the night.
  const engine::Color4B sun = at(rested, 190, 245);
  EXPECT_GT(sun.r, 200);
  EXPECT_GT(sun.r, sun.b + 60);
}

TEST_F(RestLook, TheNightScreenTwinklesAndShowsTheGrownUpsCard) {
  launchWith(5, 5 * 60 + 1);
  Which_Level = 1;
  director().replaceScene(RestScreen::scene());
  advance(2.0);
  auto screen = rest();
  ASSERT_NE(screen, nullptr);
  const engine::Image still = shot("");
  auto& star = *screen->stars()[3];
  tap(star.position().x, star.position().y);
  advance(0.2);
  const engine::Image lit = shot("rest_twinkle.png");
  int changed = 0;
  for (int y = -40; y <= 40; ++y) {
    for (int x = -40; x <= 40; ++x) {
      const auto a = at(still, star.position().x + x, star.position().y + y);
      const auto b = at(lit, star.position().x + x, star.position().y + y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changed;
    }
  }
  EXPECT_GT(changed, 150) << "a twinkle a child cannot see";
  advance(2.0);
  back();
  advance(1.5);
  shot("rest_gate.png");
  loop().queueTouchBegan(0, {512.0f, 384.0f});
  advance(3.1);
  loop().queueTouchEnded(0, {512.0f, 384.0f});
  advanceFrames(1);
  ASSERT_NE(screen->card(), nullptr);
  shot("rest_grown_ups.png");
}

TEST_F(RestLook, HighContrastPutsTheSunAndStarsOnBlack) {
  launchWith(5, 5 * 60 + 1);
  settings::store(keys::Contrast, 2);
  director().replaceScene(RestScreen::scene());
  advance(2.0);
  const engine::Image image = shot("rest_high_contrast.png");
  const engine::Color4B sky = at(image, 900, 150);
  EXPECT_LT(sky.r + sky.g + sky.b, 30);
  const engine::Color4B sun = at(image, 190, 245);
  EXPECT_GT(sun.r, 200);
}

}  // namespace
}  // namespace zeffolo::testing
