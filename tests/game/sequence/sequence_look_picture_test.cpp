// The number game as a parent watches it, frame by frame: a count at night
// and a whole game in high contrast. The pictures land in <build>/shots/look/
// (docs/look shows them halved); the checks catch a found symbol that melts
// into the night or the black, and a counted symbol lost under the burst.
#include <algorithm>

#include "game/core/settings.h"
#include "game/play/sequence/sequence_colours.h"
#include "sequence_fixture.h"
#include "support/picture_harness.h"

namespace zeffolo::testing {
namespace {

class SequenceLook : public SoftwarePictures<SequenceGame> {
 protected:
  const char* shotFolder() const override { return "look"; }

  // The mean colour of the picture inside a node's box, less a margin.
  engine::Color3B meanIn(const engine::Image& image, engine::Node& node, float inset) {
    const engine::Rect b = node.boundingBox();
    const engine::Vec2 lo = node.parent()->convertToWorldSpace({b.minX() + inset, b.minY() + inset});
    const engine::Vec2 hi = node.parent()->convertToWorldSpace({b.maxX() - inset, b.maxY() - inset});
    double r = 0, g = 0, bl = 0;
    int n = 0;
    for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y) {
      for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
        const engine::Color4B p = at(image, static_cast<float>(x), static_cast<float>(y));
        r += p.r;
        g += p.g;
        bl += p.b;
        ++n;
      }
    }
    if (n == 0) return {};
    auto c = [n](double v) { return static_cast<std::uint8_t>(v / n); };
    return {c(r), c(g), c(bl)};
  }

  // How many pixels of the picture inside a node's box are close to `c`.
  int pixelsNear(const engine::Image& image, engine::Node& node, engine::Color3B c) {
    const engine::Rect b = node.boundingBox();
    const engine::Vec2 lo = node.parent()->convertToWorldSpace({b.minX(), b.minY()});
    const engine::Vec2 hi = node.parent()->convertToWorldSpace({b.maxX(), b.maxY()});
    int n = 0;
    for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y) {
      for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
        const engine::Color4B p = at(image, static_cast<float>(x), static_cast<float>(y));
        if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) < 40) ++n;
      }
    }
    return n;
  }

  // Pops symbols 1..symbols (some on the way, `found` first), then films the
  // count: the strip in the middle, and each pulse at its peak for symbols
  // in `peaks`. Returns the picture at the first peak.
  void filmTheCount(const std::string& prefix, const std::vector<int>& peaks) {
    const int n = view_->rules().symbols;
    for (int j = 1; j < n; ++j) popSymbol(j);
    advance(0.4);  // the last jumps have settled
    shot(prefix + "_found.png");
    popSymbol(n);
    const double last = now();
    advance(1.8);
    shot(prefix + "_strip_down.png");
    const double countAt = last + static_cast<double>(view_->rules().countDelay);
    for (int j : peaks) {
      const double peak = countAt + j * static_cast<double>(view_->rules().countStep) + 0.15;
      advance(peak - 0.12 - now());
      // Frame by frame to the top of its pulse.
      engine::LabelBitmapFont* said = view_->stripLabel(j);
      for (int guard = 0; guard < 30; ++guard) {
        const float before = said->scaleX();
        advanceFrames(1);
        if (said->scaleX() < before) break;
      }
      const engine::Image image = shot(prefix + "_count_" + std::to_string(j) + ".png");
      // The symbol being said stands largest, in front of the burst (and of
      // its neighbours), and its own colour shows there, not the confetti.
      EXPECT_GT(said->scaleX(), 1.4f) << j;  // the strip rests at 0.6
      for (int k = 1; k <= n; ++k) {
        if (k != j) {
          EXPECT_LT(view_->stripLabel(k)->scaleX(), said->scaleX()) << j << " " << k;
        }
      }
      EXPECT_GT(said->localZOrder(), 100) << j;
      EXPECT_GT(pixelsNear(image, *said, said->color()), 150) << j;
    }
    advance(last + 2.0 + n * static_cast<double>(view_->rules().countStep) + 1.5 - now());
    shot(prefix + "_buttons.png");
  }
};

TEST_F(SequenceLook, ACountAtNight) {
  enter(Game::Numbers);
  playPastTheOpening();
  // The sky changes every 10 s once play runs; night is the second sky.
  for (int i = 0; i < 60 * 40 && view_->skyStage() != 2; ++i) advanceFrames(1);
  ASSERT_EQ(view_->skyStage(), 2);
  advance(2.0);  // the night has faded in
  shot("night_numbers.png");
  filmTheCount("night", {1, 9, 12, 20});
  // Completion stops the sky: still night.
  EXPECT_EQ(view_->skyStage(), 2);
}

TEST_F(SequenceLook, AHighContrastNumbersGame) {
  launch();
  settings::store(keys::Contrast, 2);
  Go_123_Manage = false;
  rebuild(Game::Numbers);
  ASSERT_EQ(view_->contrastLayer()->opacity(), 255);
  advance(4.0);
  shot("contrast_numbers_start.png");
  playPastTheOpening();
  // Found symbols on black: each stands out from the black and from the
  // white of the symbols not found yet, as drawn.
  for (int j = 1; j <= 6; ++j) popSymbol(j);
  advance(0.5);
  const engine::Image found = shot("contrast_numbers_found_6.png");
  for (int j = 1; j <= 6; ++j) {
    const engine::Color3B c = view_->stripLabel(j)->color();
    EXPECT_GE(contrastRatio(c, {0, 0, 0}), 3.0) << j;
    EXPECT_GE(contrastRatio(c, {255, 255, 255}), 3.0) << j;
    EXPECT_GT(pixelsNear(found, *view_->stripLabel(j), c), 60) << j;
  }
  // An object balloon in flight, in its own bright colour on the black.
  for (int i = 0; i < 60 * 30; ++i) {
    advanceFrames(1);
    const int b = view_->objectBalloonNumber();
    if (b < 1 || !view_->objectPicture(b)) continue;
    const engine::Vec2 p = designPointOn(*view_->objectBalloon(b));
    if (p.y > 250.0f && p.y < 500.0f) break;
  }
  shot("contrast_numbers_object.png");
  filmTheCount("contrast", {1, 10, 20});
}

TEST_F(SequenceLook, StringsHangUnderEveryBalloonAndFollowTheirKnots) {
  enter(Game::Numbers);
  playPastTheOpening();
  advance(3.0);
  shot("");  // strings find their knots as the scene is drawn
  int highestString = -1000, lowestBalloon = 1000;
  for (int k = 1; k <= SequenceScene::kSlots; ++k) {
    engine::SkeletonNode* string = view_->slotString(k);
    engine::SkeletonNode* balloon = view_->slotBalloon(k);
    // In the scene itself, drawn before every balloon.
    EXPECT_EQ(string->parent(), view_.get()) << k;
    highestString = std::max(highestString, string->localZOrder());
    lowestBalloon = std::min(lowestBalloon, balloon->localZOrder());
    // At its knot, as large as its balloon; gone with a popped one.
    EXPECT_NEAR(string->position().x, balloon->position().x - 3.0f * balloon->scaleX(), 0.01f) << k;
    EXPECT_NEAR(string->position().y, balloon->position().y - 5.0f * balloon->scaleY(), 0.01f) << k;
    EXPECT_FLOAT_EQ(string->scaleX(), balloon->scaleX()) << k;
  }
  EXPECT_LT(highestString, lowestBalloon);
  popSymbol(4);
  shot("");
  EXPECT_FLOAT_EQ(view_->slotString(3)->scaleX(), 0.0f);
}

}  // namespace
}  // namespace zeffolo::testing
