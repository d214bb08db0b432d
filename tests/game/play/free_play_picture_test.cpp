// Free play drawn by the software renderer: the pictures land in
// <build>/shots/freeplay/ for a person to look at, and a few pixels are
// checked so that a scene that draws nothing, or draws the wrong layer on
// top, fails here.
#include "free_play_fixture.h"
#include "engine/particles/particle_system.h"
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

  // Saves the picture as `name` and says how many of its pixels `node`
  // paints: the same moment drawn again with the node hidden tells.
  int shotShowing(const std::string& name, engine::Node* node) {
    const engine::Image with = shot(name);
    if (node == nullptr) return 0;
    const bool visible = node->isVisible();
    node->setVisible(false);
    const engine::Image without = shot("");
    node->setVisible(visible);
    int painted = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) painted += with.pixel(x, y) != without.pixel(x, y);
    return painted;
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
  EXPECT_EQ(view_->countdownLabel()->string(), "3");
  EXPECT_GT(shotShowing("02_countdown_3.png", view_->countdownLabel()), 500);
  advance(2.1);
  EXPECT_GT(shotShowing("03_countdown_go.png", view_->countdownLabel()), 500);

  advance(5.0);
  const int flying = balloonOnScreen();
  ASSERT_NE(flying, 0);
  EXPECT_GT(shotShowing("04_flying.png", view_->balloon(flying)), 2000);

  // Pop until a bird flies: pops 1-4 show pieces, pop 5 releases a bird.
  int pops = 0;
  for (int guard = 0; guard < 2000 && pops < 5; ++guard) {
    if (const int n = balloonOnScreen()) {
      tapOn(*view_->balloon(n));
      ++pops;
      if (pops == 4) {
        advance(0.15);
        EXPECT_GT(shotShowing("05_pieces.png", view_->balloonParticles().get()), 100);
      }
    } else {
      advanceFrames(3);
    }
  }
  ASSERT_EQ(pops, 5);
  advance(0.4);
  int birds = 0;
  std::shared_ptr<engine::SkeletonNode> bird;
  for (int k = 1; k <= 3; ++k) {
    if (auto b = view_->bird(k)) {
      bird = b;
      ++birds;
    }
  }
  EXPECT_EQ(birds, 1);
  EXPECT_GT(shotShowing("06_bird.png", bird.get()), 500);

  // An object balloon with its picture, well inside the sky.
  for (int guard = 0; guard < 3000; ++guard) {
    const int c = view_->objectBalloonNumber();
    auto picture = view_->objectPicture(c);
    engine::Node* balloon = view_->objectBalloon(c);
    if (picture && picture->isVisible() && balloon->scaleX() > 0) {
      const engine::Vec2 p = balloon->convertToWorldSpace(picture->position());
      if (p.y > 250 && p.y < 600) break;
    }
    advanceFrames(2);
  }
  const int c = view_->objectBalloonNumber();
  auto picture = view_->objectPicture(c);
  ASSERT_NE(picture, nullptr);
  EXPECT_GT(shotShowing("07_object_balloon.png", picture.get()), 500);
}

TEST_F(FreePlayPicture, HighContrastFliesOverBlack) {
  enterAfter([] { settings::store(keys::Contrast, 2); });
  advance(6.0);
  const engine::Image image = shot("08_high_contrast.png");
  // The top right corner: the in-game panel stands in the top left one.
  const engine::Color4B corner = at(image, 1010, 740);
  EXPECT_LT(int(corner.r) + corner.g + corner.b, 30);
}

}  // namespace
}  // namespace zeffolo::testing
