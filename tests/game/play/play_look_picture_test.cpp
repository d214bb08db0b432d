// How free play looks at the moments a parent watches most: a pop at three
// instants, an object pop, the day, the night and the morning, and the sky
// half-way between two of them. The pictures land in <build>/shots/look/;
// the checks catch a sky change that dims to grey and a pop that shows
// almost nothing.
#include <algorithm>

#include "free_play_fixture.h"
#include "support/picture_harness.h"

namespace zeffolo::testing {
namespace {

class PlayLook : public SoftwarePictures<FreePlay> {
 protected:
  const char* shotFolder() const override { return "look"; }

  static double meanBrightness(const engine::Image& image) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
      sum += (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3.0;
    }
    return sum / static_cast<double>(image.rgba.size() / 4);
  }

  // Pixels of `after` that differ clearly from `before` inside a box around a
  // design point: what a burst adds to the picture.
  static int changedAround(const engine::Image& before, const engine::Image& after,
                           engine::Vec2 centre, int half) {
    int changed = 0;
    for (int y = -half; y <= half; ++y) {
      for (int x = -half; x <= half; ++x) {
        const int px = static_cast<int>(centre.x) + x, py = 767 - static_cast<int>(centre.y) + y;
        if (px < 0 || py < 0 || px >= 1024 || py >= 768) continue;
        const engine::Color4B a = before.pixel(px, py), b = after.pixel(px, py);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++changed;
      }
    }
    return changed;
  }

  // A colour balloon well inside the screen, away from the sun and the
  // settings button, or 0.
  int balloonInView() {
    for (int n = 1; n <= Normal_View::kBalloons; ++n) {
      engine::SkeletonNode* b = view_->balloon(n);
      const engine::Vec2 p = designPointOn(*b);
      if (b->scaleX() > 0 && p.y > 250 && p.y < 560 && p.x > 200 && p.x < 760) return n;
    }
    return 0;
  }
};

TEST_F(PlayLook, APopThrowsACoupleOfDozenPiecesOfTheBalloon) {
  enter(false);
  advance(3.0);
  int n = 0;
  for (int guard = 0; guard < 3000 && !(n = balloonInView()); ++guard) advanceFrames(1);
  ASSERT_NE(n, 0);
  const engine::Vec2 spot = designPointOn(*view_->balloon(n));
  tap(spot.x, spot.y);  // pops on the first of its two frames
  // The balloon is gone; whatever differs from this later is the burst (and
  // a little of the scene moving on).
  const engine::Image popped = shot("");
  advance(0.05 - 1.0 / 60.0);
  const engine::Image early = shot("pop_0.05s.png");
  advance(0.1);
  const engine::Image middle = shot("pop_0.15s.png");
  advance(0.15);
  shot("pop_0.30s.png");
  // A couple of dozen pieces the size of a fingertip, not three specks:
  // thousands of pixels change around the spot, and still do at 0.15 s as
  // they spread.
  EXPECT_GT(changedAround(popped, early, spot, 220), 6000);
  EXPECT_GT(changedAround(popped, middle, spot, 220), 6000);
}

TEST_F(PlayLook, AnObjectPopThrowsCopiesOfTheObject) {
  enter(false);
  for (int guard = 0; guard < 4000; ++guard) {
    const int c = view_->objectBalloonNumber();
    auto balloon = view_->objectBalloon(c);
    if (view_->objectPicture(c) && balloon->scaleX() > 0) {
      const engine::Vec2 p = designPointOn(*balloon);
      if (p.y > 300 && p.y < 560 && p.x > 200 && p.x < 760) break;
    }
    advanceFrames(2);
  }
  const int c = view_->objectBalloonNumber();
  const engine::Vec2 spot = designPointOn(*view_->objectBalloon(c));
  ASSERT_GT(spot.y, 300.0f);
  const engine::Image before = shot("");
  tap(spot.x, spot.y);
  advance(0.15);
  const engine::Image burst = shot("object_pop_0.15s.png");
  EXPECT_GT(changedAround(before, burst, spot, 220), 6000);
}

TEST_F(PlayLook, TheSkyGoesFromDayToNightToMorningAndNeverDimsToGreyBetween) {
  enter(false);
  // The sky changes every 10 s from the start; each change takes 1.5 s.
  advance(8.0);
  const double day = meanBrightness(shot("sky_1_day.png"));
  advance(2.75);
  const double toNight = meanBrightness(shot("sky_1_to_2.png"));
  advance(2.75);
  const double night = meanBrightness(shot("sky_2_night.png"));
  advance(7.25);
  const double toMorning = meanBrightness(shot("sky_2_to_3.png"));
  advance(2.75);
  const double morning = meanBrightness(shot("sky_3_morning.png"));
  advance(7.25);
  const double toDay = meanBrightness(shot("sky_3_to_1.png"));
  advance(2.75);
  const double dayAgain = meanBrightness(shot(""));

  EXPECT_GT(day, morning);
  EXPECT_GT(morning, night + 40.0);
  // Half-way through a change the scene is as bright as the darker end of
  // it at least (a little is allowed for the balloons and the sun moving).
  EXPECT_GE(toNight, std::min(day, night) - 8.0);
  EXPECT_GE(toMorning, std::min(night, morning) - 8.0);
  EXPECT_GE(toDay, std::min(morning, dayAgain) - 8.0);
}

}  // namespace
}  // namespace zeffolo::testing
