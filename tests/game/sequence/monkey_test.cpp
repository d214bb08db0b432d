// A child let loose on the whole game: taps anywhere, Back now and then, and
// (so that games do get won) now and then a balloon carrying a symbol still
// missing. Whatever happens, the screen never goes dead: within a few
// seconds something always answers a finger or the Back key.
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/scene/transition_scene.h"
#include "game/core/settings.h"
#include "sequence_fixture.h"

namespace zeffolo::testing {
namespace {

class Monkey : public SequenceGame {
 protected:
  // The running screen takes a touch or the Back key (or is changing).
  bool answers() const {
    engine::Scene* scene = director().runningScene();
    if (!scene) return false;
    if (dynamic_cast<engine::TransitionScene*>(scene)) return true;
    for (const auto& child : scene->children()) {
      if (auto* layer = dynamic_cast<engine::Layer*>(child.get())) {
        if (layer->isTouchEnabled() || layer->isBackKeyEnabled()) return true;
      }
    }
    return false;
  }
  engine::Director& director() const { return engine::Director::shared(); }
};

TEST_F(Monkey, TwentyMinutesOfAnythingNeverLeaveADeadScreen) {
  launch();
  // The gate keeps a child on the title screen (its own tests hold it
  // there); this child is meant to get into the games and win some.
  settings::store(keys::GrownUpGate, false);
  engine::Random hand;  // the monkey's own draws, apart from the game's
  hand.seed(2024);
  double lastAnswered = now();
  double longestSilence = 0;
  int gamesWon = 0;
  while (now() < 1200.0) {
    const std::uint32_t what = hand.modulo(100);
    auto game = runningLayer<SequenceScene>();
    if (game && what < 35 && game->balloonsActive() && !game->completionShown()) {
      // A symbol still missing, popped as a child would pop it.
      view_ = game;
      for (int j = 1; j <= game->rules().symbols; ++j) {
        if (!game->isPopped(j)) {
          popSymbol(j);
          break;
        }
      }
      gamesWon += skyCleared(*game) ? 1 : 0;
    } else if (what < 36) {
      back();
    } else if (what < 70) {
      // Where children's fingers go: the play button, the mode balloons, the
      // hint, the completion buttons, home, settings.
      static constexpr engine::Vec2 kSpots[] = {{515, 132}, {178, 420}, {516, 380}, {854, 360},
                                                {650, 343}, {432, 247}, {592, 247}, {405, 247},
                                                {577, 247}, {60, 716},  {155, 714}};
      const engine::Vec2 p = kSpots[hand.modulo(std::size(kSpots))];
      tap(p.x, p.y);
    } else {
      tap(20.0f + 984.0f * hand.unit(), 20.0f + 728.0f * hand.unit());
    }
    advance(0.05 + 0.6 * hand.unitClosed());
    if (answers()) {
      lastAnswered = now();
    } else {
      longestSilence = std::max(longestSilence, now() - lastAnswered);
    }
    // The longest quiet stretch of a healthy game: a scene's first 3.5 s
    // (the level screen) after a fade.
    ASSERT_LT(now() - lastAnswered, 6.0) << "dead screen at " << now() << " s";
  }
  EXPECT_GT(gamesWon, 0);
  RecordProperty("longest_silence", std::to_string(longestSilence));
}

}  // namespace
}  // namespace zeffolo::testing
