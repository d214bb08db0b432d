// The popup and the panel drawn by the software renderer: the pictures land
// in <build>/shots/settings/ for a person to look at, and a few pixels are
// checked so that a popup that draws nothing, or a row that never slides
// out, fails here.

#include "settings_fixture.h"
#include "support/picture_harness.h"

namespace zeffolo::testing {
namespace {

class SettingsPicture : public SoftwarePictures<SettingsFixture> {
 protected:
  const char* shotFolder() const override { return "settings"; }

  static bool same(engine::Color4B a, engine::Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
  }
};

TEST_F(SettingsPicture, ThePopupStandsOverTheSkyWithItsControls) {
  enter(false);
  const engine::Image game = shot("01_free_play.png");
  openSettings();
  const engine::Image popup = shot("02_popup_open.png");
  // The frame covers the middle of the sky; the sky's corner stays.
  EXPECT_FALSE(same(at(popup, 506, 430), at(game, 506, 430)));
  const engine::Color4B corner = at(popup, 20, 20);
  EXPECT_GT(int(corner.r) + corner.g + corner.b, 120);

  // Fast and Big: both thumbs at the right ends of their tracks.
  auto popupLayer = screen();
  drag(popupLayer->speedThumb()->position(), {500, 373});
  drag(popupLayer->sizeThumb()->position(), {790, 373});
  advance(0.2);
  const engine::Image changed = shot("03_popup_fast_big.png");
  EXPECT_FALSE(same(at(changed, 495, 373), at(popup, 495, 373)));
  EXPECT_FALSE(same(at(changed, 784, 373), at(popup, 784, 373)));
}

TEST_F(SettingsPicture, TheOpenPanelShowsItsRowAndTheSettingsButtonBesideIt) {
  enter(false);
  const engine::Image closed = shot("04_panel_closed.png");
  tapItem(*panel()->toggleButton());
  advance(2.1);
  const engine::Image open = shot("05_panel_open.png");
  // Each of the four items now stands where the sky was: its coloured rim,
  // left of its white picture, is not what was there before.
  for (int tag = SettingPanel::kHome; tag <= SettingPanel::kShare; ++tag) {
    const engine::Vec2 p = panel()->item(tag)->position();
    EXPECT_FALSE(same(at(open, p.x - 34, p.y), at(closed, p.x - 34, p.y))) << tag;
  }
  // The settings button left its place for the row's end.
  const engine::Vec2 button = view_->settingsButton()->position();
  EXPECT_GT(button.x, panel()->item(SettingPanel::kShare)->position().x + 88.0f);
  tapItem(*panel()->item(SettingPanel::kMusic));
  shot("06_music_off.png");
}

}  // namespace
}  // namespace zeffolo::testing
