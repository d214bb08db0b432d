// The end of a sequence game: completion on the pop that marks the last
// symbol, the counted strip with every voice heard for its full second, the
// two buttons, and leaving once however the child taps and presses.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/scene/transition_scene.h"
#include "game/menus/level_screen.h"
#include "sequence_fixture.h"

namespace zeffolo::testing {
namespace {

// One order of pops and whether its last pop completes the game. The pops before the last must
// never complete it, so a completing row has to keep one symbol back until the end.
struct CompletionCase {
  const char* name;
  Game game;
  std::vector<int> pops;  // symbols, in the order popped
  bool completes;
};

// Symbols are numbered from 1, so upTo(3) is 1, 2, 3.
std::vector<int> upTo(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  return v;
}
// Makes a row with the right number of pops but one symbol missing: upToThen(19, 7) is twenty pops
// without a 20. It shows that different symbols count, not pops.
std::vector<int> upToThen(int n, int again) {
  auto v = upTo(n);
  v.push_back(again);
  return v;
}
std::vector<int> downFrom(int n) {
  auto v = upTo(n);
  std::reverse(v.begin(), v.end());
  return v;
}

class Completion : public SequenceGame, public ::testing::WithParamInterface<CompletionCase> {
 protected:
  bool complete() const { return skyCleared(*view_); }
};

TEST_P(Completion, ComesOnThePopThatMarksTheLastMissingSymbol) {
  const CompletionCase& c = GetParam();
  auto view = enter(c.game);
  // Pops everything but the last entry. Writing i + 1 < size avoids size() - 1, which would wrap
  // round for an empty unsigned size.
  for (std::size_t i = 0; i + 1 < c.pops.size(); ++i) {
    popSymbol(c.pops[i]);
    ASSERT_FALSE(complete()) << "after pop " << i + 1;
  }
  // Taken just before the last pop, so that a bird released by that pop can be told from those
  // already flying.
  auto birdBefore = std::array{view->bird(1), view->bird(2), view->bird(3)};
  popSymbol(c.pops.back());
  EXPECT_EQ(complete(), c.completes);
  if (!c.completes) {
    EXPECT_TRUE(view->slotBalloon(1)->isVisible());
    return;
  }
  for (int k = 1; k <= SequenceScene::kSlots; ++k) {
    EXPECT_FALSE(view->slotBalloon(k)->isVisible()) << k;
    EXPECT_EQ(view->objectBalloon(k)->opacity(), 0) << k;
  }
  // Twenty pops: the last one is a fifth pop and releases a bird too.
  if (c.pops.size() % 5 == 0) {
    // A bird is new when its place holds one that differs from the snapshot. Twenty pops divide by
    // five and are checked; the alphabet's 26 are not, so that part is skipped there.
    int birds = 0;
    for (int k = 1; k <= 3; ++k) birds += view->bird(k) && view->bird(k) != birdBefore[k - 1];
    EXPECT_EQ(birds, 1);
  }
  // The strip drops to the middle of the sky, label after label.
  advance(0.1 * c.pops.size() + 1.2);
  // The wait above grows with the strip, as its labels drop one after another: 0.1 * 20 + 1.2 is
  // 3.2 s for the numbers, and 3.8 s for the 26 letters.
  for (int j = 1; j <= view->rules().symbols; ++j)
    EXPECT_NEAR(view->stripLabel(j)->position().y, 384.0f, 0.01f) << j;
}

INSTANTIATE_TEST_SUITE_P(
    Pops, Completion,
    ::testing::Values(
        CompletionCase{"numbers_in_order", Game::Numbers, upTo(20), true},
        CompletionCase{"numbers_backwards", Game::Numbers, downFrom(20), true},
        CompletionCase{"numbers_19_and_a_repeat", Game::Numbers, upToThen(19, 7), false},
        CompletionCase{"alphabet_in_order", Game::Alphabet, upTo(26), true},
        CompletionCase{"alphabet_25_and_a_repeat", Game::Alphabet, upToThen(25, 1), false},
        CompletionCase{"alphabet_z_last", Game::Alphabet, downFrom(26), true}),
    [](const ::testing::TestParamInfo<CompletionCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- the count

struct CountCase {
  // Times are in seconds and the two positions are where the buttons must stand. Voice j of the
  // count is due at delay + step * j after the last pop, so the numbers' first comes at 2.55 s and
  // their last at 13 s.
  Game game;
  double delay;  // from the last pop to the count
  double step;
  engine::Vec2 replay;
  engine::Vec2 home;
};

class Count : public SequenceGame, public ::testing::WithParamInterface<CountCase> {};

// Checks the buttons first, while the count is still running, then lets it finish and reads the
// voices back from the audio log.
TEST_P(Count, EveryVoiceIsHeardForItsSecondAndTheButtonsFollow) {
  const CountCase& c = GetParam();
  auto view = enter(c.game);
  const int symbols = view->rules().symbols;
  const double t0 = completeTheGame();
  ASSERT_GT(t0, 0);

  // Stops three frames before the buttons are due and then runs six, which pins their arrival to
  // within three frames of delay + 1 s: 3.0 s for the numbers, 3.5 s for the alphabet.
  advance(t0 + c.delay + 1.0 - 3 * kFrame - now());
  EXPECT_EQ(view->replayButton(), nullptr);
  EXPECT_FALSE(view->completionShown());
  advance(6 * kFrame);
  ASSERT_NE(view->replayButton(), nullptr);
  EXPECT_TRUE(view->completionShown());
  EXPECT_EQ(view->replayButton()->position(), c.replay);
  EXPECT_EQ(view->homeButton()->position(), c.home);
  EXPECT_NE(view->overlay(), nullptr);

  // Long enough for the last voice and its cut, since the time is added to what has already passed
  // since the last pop.
  advance(c.delay + c.step * symbols + 1.5);
  const auto& calls = audio().calls();
  const double countStart = t0 + c.delay;
  double firstVoice = 1e9;
  double lastCut = 0;
  for (int j = 1; j <= symbols; ++j) {
    SCOPED_TRACE(j);
    const std::string file = view->rules().stripVoice(j);
    const engine::EffectVoice* voice = nullptr;
    for (const auto& e : audio().effects()) {
      // Only voices started after the count's start are taken, so the same file played earlier,
      // during the pops, is not mistaken for the count's.
      if (e.file == file && e.startedAt > countStart) voice = &e;
    }
    ASSERT_NE(voice, nullptr);
    EXPECT_NEAR(voice->startedAt - countStart, c.step * j, 2.5 * kFrame);
    // Its own stop comes after one second, and nothing stops it earlier.
    double cut = -1;
    // The stop is matched by voice id, because voices overlap: with a step of 0.55 s the next one
    // starts before the last has had its second. Without a stop, cut stays at -1 and the check
    // below fails.
    for (const auto& call : calls) {
      if (call.name == "stopEffect" && call.id == voice->id) cut = call.time;
    }
    EXPECT_NEAR(cut - voice->startedAt, 1.0, 1.5 * kFrame);
    // A clip shorter than a second may end by itself, a longer one only at its cut: 0.6 s of sound
    // ends after 0.6 s, 1.4 s of sound after 1.0 s.
    EXPECT_GE(voice->endsAt(), std::min(voice->startedAt + voice->length, cut) - 1e-9);
    firstVoice = std::min(firstVoice, voice->startedAt);
    lastCut = std::max(lastCut, cut);
  }
  for (const auto& call : calls) {
    // From the first voice to the last cut a stop of all effects would silence overlapping voices
    // before their second was over.
    if (call.name == "stopAllEffects") {
      EXPECT_FALSE(call.time >= firstVoice && call.time <= lastCut) << call.time;
    }
  }
  // The big burst came, before the count's first voice.
  const double burst = startOf("particle.mp3", t0);
  EXPECT_GT(burst, t0);
  EXPECT_LT(burst, firstVoice);

  // The strip says nothing under the veil.
  const double tapped = now();
  // Once the completion veil is up, a tap on a label must start no sound at all.
  tapStrip(5);
  EXPECT_TRUE(filesSince(tapped).empty());
}

INSTANTIATE_TEST_SUITE_P(
    BothGames, Count,
    ::testing::Values(CountCase{Game::Numbers, 2.0, 0.55, {432, 247}, {592, 247}},
                      CountCase{Game::Alphabet, 2.5, 0.4, {405, 247}, {577, 247}}),
    [](const ::testing::TestParamInfo<CountCase>& p) { return gameName(p.param.game); });

// ---------------------------------------------------------------- leaving

struct LeaveCase {
  // The steps are pressed in order, and the first press alone decides where the game goes. The
  // later ones try to change that or to leave twice.
  const char* name;
  std::vector<std::string> steps;  // "replay", "home", "back", "wait" (0.2 s)
  const char* arrives;             // the scene it ends in
};

class Leaving : public SequenceGame, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  // Anything but "back", "wait" or "replay" presses home. The two buttons exist only after
  // completion, so the test waits for them before the first press.
  void press(const std::string& step) {
    if (step == "back") {
      back();
    } else if (step == "wait") {
      advance(0.2);
    } else {
      engine::Sprite* button = step == "replay" ? view_->replayButton() : view_->homeButton();
      const engine::Vec2 p = designPointOn(*button);
      tap(p.x, p.y);
    }
  }
};

TEST_P(Leaving, TheSceneIsLeftOnceWhateverFollowsTheFirstChoice) {
  const LeaveCase& c = GetParam();
  auto view = enter(Game::Numbers);
  advance(2.0);  // the Back key is on from here
  const double t0 = completeTheGame();
  // The numbers' buttons come 3.0 s after the last pop, so 3.2 s leaves a little room.
  advance(t0 + 3.2 - now());
  ASSERT_TRUE(view->completionShown());
  const double from = now();
  for (const auto& s : c.steps) press(s);
  EXPECT_FALSE(view->isTouchEnabled());
  EXPECT_FALSE(view->isBackKeyEnabled());
  // Runs 2.2 s, so that a second scene change started by a later press would also be in the log
  // when it is counted.
  advance(0.4 + 1.5 + 0.3);
  const auto changes = eventsOf("scene");
  int after = 0;
  std::string last;
  for (const auto& e : changes) {
    // Scene events from before the first press, such as entering the game, are left out of the
    // count.
    if (e.time < from) continue;
    ++after;
    last = e.details.value("name", "");
  }
  EXPECT_EQ(after, 1);
  EXPECT_EQ(last, c.arrives);
  advance(1.0);
  if (std::string(c.arrives) == "NumberView") {
    auto again = runningLayer<SequenceScene>();
    ASSERT_NE(again, nullptr);
    // The old view is still held here, so its address cannot be reused and a different pointer
    // really means a new scene.
    EXPECT_NE(again, view);
    EXPECT_TRUE(again->balloonsActive());  // no second hint after a replay
    EXPECT_EQ(Which_Level, 2);
  } else {
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, Leaving,
    ::testing::Values(LeaveCase{"replay", {"replay"}, "NumberView"},
                      LeaveCase{"home", {"home"}, "Level_Screen"},
                      LeaveCase{"replay_then_home", {"replay", "wait", "home"}, "NumberView"},
                      LeaveCase{"home_then_replay", {"home", "replay"}, "Level_Screen"},
                      LeaveCase{"replay_then_back", {"replay", "back"}, "NumberView"},
                      LeaveCase{"back_twice", {"back", "wait", "back"}, "Level_Screen"}),
    [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.name); });

TEST_F(SequenceGame, BackWaitsTwoSecondsThenLeavesOnceToTheModeChoice) {
  auto view = enter(Game::Alphabet);
  back();
  // This Back came too early and must change nothing, so the latest scene event is still the
  // game's own.
  EXPECT_EQ(eventsOf("scene").back().details.value("name", ""), "AtoZView");
  advance(2.0);
  const double from = now();
  back();
  // The second press comes right after the first, before the change of scene is through; only one
  // change may follow.
  back();
  EXPECT_FALSE(view->isBackKeyEnabled());
  EXPECT_FALSE(view->isTouchEnabled());
  advance(1.6);
  int changes = 0;
  for (const auto& e : eventsOf("scene")) changes += e.time >= from;
  // The loop adds a comparison per event, true counting as 1, so this is the number of scene
  // changes since the first effective Back.
  EXPECT_EQ(changes, 1);
  EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

}  // namespace
}  // namespace zeffolo::testing

namespace zeffolo::testing {
namespace {

// Completes the game while the sun's tap lock is still on. The finish must not leave that lock
// standing, so 3.5 s later the sun has to be free again.
TEST_F(SequenceGame, TheSunStillAnswersAfterACompletionRightAfterASunTap) {
  auto view = enter(Game::Numbers);
  const engine::Vec2 sun = designPointOn(*view->sun());
  tap(sun.x, sun.y);
  ASSERT_TRUE(view->sunTapLocked());
  completeTheGame();
  advance(3.5);
  EXPECT_FALSE(view->sunTapLocked());
}

}  // namespace
}  // namespace zeffolo::testing
