// The panel and the settings screen on the number and alphabet games: moving
// between the three modes, restarting a game from the settings, and a
// completed game's invitation to the other one.
#include <algorithm>

#include "../sequence/sequence_fixture.h"
#include "engine/scene/transition_scene.h"
#include "game/play/normal_view.h"
#include "game/overlays/setting_panel.h"
#include "game/settings/setting_screen.h"

namespace zeffolo::testing {
namespace {

class PanelModes : public SequenceGame {
 protected:
  std::shared_ptr<SettingPanel> panel() const { return view_->settingPanel(); }

  std::size_t sceneChangesSince(double since) const {
    std::size_t n = 0;
    for (const auto& e : eventsOf("scene"))
      if (e.time > since) ++n;
    return n;
  }
  // Waits out the round fade of a panel button.
  void throughTheFade() { advance(2.0); }
};

TEST_F(PanelModes, NextThenPreviousFromTheNumbersLeavesOnceForTheAlphabetWithItsHint) {
  enter(Game::Numbers);
  auto p = panel();
  ASSERT_NE(p, nullptr);
  EXPECT_GT(p->previousButton()->scaleX(), 0.0f);
  EXPECT_GT(p->nextButton()->scaleX(), 0.0f);
  const double before = now();
  p->ActionOnSettingPanel(*p->nextButton());
  p->ActionOnSettingPanel(*p->previousButton());
  throughTheFade();
  EXPECT_EQ(sceneChangesSince(before), 1u);
  auto alphabet = runningLayer<AtoZView>();
  ASSERT_NE(alphabet, nullptr);
  EXPECT_EQ(Which_Level, 3);
  EXPECT_NE(alphabet->hintBalloon(), nullptr);
}

TEST_F(PanelModes, TheAlphabetHasNoNextModeAndItsPreviousLeadsToTheNumbers) {
  enter(Game::Alphabet);
  auto p = panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->nextButton()->scaleX(), 0.0f);
  p->ActionOnSettingPanel(*p->toggleButton());
  EXPECT_FLOAT_EQ(p->nextButton()->scaleX(), 0.0f);
  p->ActionOnSettingPanel(*p->previousButton());
  throughTheFade();
  ASSERT_NE(runningLayer<NumberView>(), nullptr);
  EXPECT_EQ(Which_Level, 2);
  // And from the numbers back to free play.
  view_ = runningLayer<SequenceScene>();
  panel()->ActionOnSettingPanel(*panel()->previousButton());
  throughTheFade();
  EXPECT_NE(runningLayer<Normal_View>(), nullptr);
  EXPECT_EQ(Which_Level, 1);
}

TEST_F(PanelModes, TheSettingsButtonOfEachGameRestartsThatGame) {
  for (const Game game : {Game::Numbers, Game::Alphabet}) {
    SCOPED_TRACE(gameName(game));
    enter(game, true);
    auto old = view_;
    const engine::Vec2 at = designPointOn(*view_->settingsButton());
    tap(at.x, at.y);
    ASSERT_NE(runningLayer<SettingScreen>(), nullptr);
    EXPECT_TRUE(isSettingScreenOpen);
    EXPECT_FALSE(panel()->toggleButton()->isEnabled());
    advance(0.5);
    back();
    advance(0.5);
    auto fresh = runningLayer<SequenceScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->rules().whichLevel, game == Game::Numbers ? 2 : 3);
    // The child had not tapped the hint yet: the rebuilt game still has it.
    EXPECT_NE(fresh->hintBalloon(), nullptr);
    EXPECT_EQ(director().sceneStackSize(), 1u);
  }
}

TEST_F(PanelModes, ACompletedGameInvitesOnAndLeavingDuringTheCountStopsItsVoices) {
  enter(Game::Numbers);
  playPastTheOpening();
  completeTheGame();
  auto p = panel();
  auto scale = [&] { return p->nextButton()->scaleX(); };
  // The way on pulses on the panel while the count runs: 2.0 s after the
  // last pop, a number every 0.55 s.
  const auto pulse = rangeOver(2.0 + 3 * 0.55, scale);
  EXPECT_GT(pulse.high - pulse.low, 0.05f);
  const double pressed = now();
  p->ActionOnSettingPanel(*p->nextButton());
  // Its press bounce, then it stands still: the pulse ended with the press.
  rangeOver(0.25, scale);
  EXPECT_TRUE(rangeOver(0.5, scale).still());
  throughTheFade();
  for (const auto& f : filesSince(pressed + kFrame)) {
    EXPECT_EQ(f.rfind("numberSnd", 0), std::string::npos) << f << " counted on after leaving";
  }
  for (const auto& v : audio().effects()) {
    if (v.file.rfind("numberSnd", 0) == 0 && v.startedAt <= pressed) {
      EXPECT_LE(v.endsAt(), pressed + kFrame) << v.file;
    }
  }
  EXPECT_NE(runningLayer<AtoZView>(), nullptr);
}

TEST_F(PanelModes, TheToggleStopsACompletedGamesInvitation) {
  enter(Game::Alphabet);
  playPastTheOpening();
  completeTheGame();
  auto p = panel();
  auto scale = [&] { return p->previousButton()->scaleX(); };
  // The last game invites back to the numbers.
  const auto pulse = rangeOver(0.3, scale);
  ASSERT_GT(pulse.high - pulse.low, 0.01f);
  p->ActionOnSettingPanel(*p->toggleButton());
  EXPECT_FLOAT_EQ(p->previousButton()->scaleX(), 1.0f);
  EXPECT_TRUE(rangeOver(1.0, scale).still());
  EXPECT_FLOAT_EQ(p->nextButton()->scaleX(), 0.0f);
}

}  // namespace
}  // namespace zeffolo::testing
