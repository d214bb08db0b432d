// Free play drawn by the software renderer: the pictures land in
// <build>/shots/freeplay/ for a person to look at, and a few pixels are
// checked so that a scene that draws nothing, or draws the wrong layer on
// top, fails here.
#include "free_play_fixture.h"
#include "game/core/settings.h"
#include "support/picture_harness.h"

namespace zeffolo::testing {
namespace {

class FreePlayPicture : public SoftwarePictures<FreePlay> {
 protected:
  const char* shotFolder() const override { return "freeplay"; }

  // A colour balloon well inside the screen, or 0.
  int balloonOnScreen() {
    for (int n = 1; n <= Normal_View::kBalloons; ++n) {
      engine::SkeletonNode* b = view_->balloon(n);
      const engine::Vec2 p = designPointOn(*b);
      if (b->scaleX() > 0 && p.y > 150 && p.y < 650 && p.x > 60 && p.x < 960) return n;
    }
    return 0;
  }
};

TEST_F(FreePlayPicture, FromHintThroughCountdownToPopsAndABird) {
  enter(true);
  advance(0.6);
  const engine::Image hint = shot("01_hint.png");
  // The sky's top left corner is not black: the backgrounds draw.
  const engine::Color4B sky = at(hint, 20, 740);
  EXPECT_GT(int(sky.r) + sky.g + sky.b, 120);

  tapHint();
  advance(1.05);  // "3" has grown in
  shot("02_countdown_3.png");
  advance(2.1);
  shot("03_countdown_go.png");

  advance(5.0);
  shot("04_flying.png");

  // Pop until a bird flies: pops 1-4 show pieces, pop 5 releases a bird.
  int pops = 0;
  for (int guard = 0; guard < 2000 && pops < 5; ++guard) {
    if (const int n = balloonOnScreen()) {
      tapOn(*view_->balloon(n));
      ++pops;
      if (pops == 4) {
        advance(0.15);
        shot("05_pieces.png");
      }
    } else {
      advanceFrames(3);
    }
  }
  ASSERT_EQ(pops, 5);
  advance(0.4);
  shot("06_bird.png");
  int birds = 0;
  for (int k = 1; k <= 3; ++k) birds += view_->bird(k) != nullptr;
  EXPECT_EQ(birds, 1);

  // An object balloon with its picture, high in the sky.
  for (int guard = 0; guard < 3000; ++guard) {
    const int c = view_->objectBalloonNumber();
    auto picture = view_->objectPicture(c);
    if (picture && view_->objectBalloon(c)->position().y > 150) break;
    advanceFrames(2);
  }
  shot("07_object_balloon.png");
}

TEST_F(FreePlayPicture, HighContrastFliesOverBlack) {
  launch();
  settings::store(keys::Contrast, 2);
  Go_123_Manage = false;
  director().replaceScene(Normal_View::scene());
  advanceFrames(1);
  view_ = runningLayer<Normal_View>();
  advance(6.0);
  const engine::Image image = shot("08_high_contrast.png");
  // The top right corner: the in-game panel stands in the top left one.
  const engine::Color4B corner = at(image, 1010, 740);
  EXPECT_LT(int(corner.r) + corner.g + corner.b, 30);
}

}  // namespace
}  // namespace zeffolo::testing
