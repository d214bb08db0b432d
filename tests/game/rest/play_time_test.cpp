// The day's play time in the three play screens: the end comes when it is
// up, at a calm moment (never in the middle of a count), and runs its eight
// gentle seconds to the night screen; the count holds across a restart on
// the same day, starts again on the next, and leaves hidden time out.
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/audio_engine.h"
#include "game/app/game_application.h"
#include "game/core/play_time.h"
#include "game/core/settings.h"
#include "rest_fixture.h"

namespace zeffolo::testing {
namespace {

using Stage = PlayTimeWatch::Stage;

// What happened when, in game time, while the frames ran.
struct EndTimeline {
  double up = -1;        // the limit reached
  double windDown = -1;  // the end began
  double restAt = -1;    // the night screen runs
  bool balloonRoseInTheEnd = false;
  bool balloonSankInTheEnd = false;
  float musicAtThreeSeconds = -1;
  float musicAtSixSeconds = -1;
  std::uint8_t nightAtFourSeconds = 0;
};

class PlayTimeEnd : public PlayTimeFixture {
 protected:
  // Runs frames until the night screen (or `limit` seconds), and watches the
  // balloons through the end: none that was out of sight comes into it,
  // none comes down.
  EndTimeline runToTheNight(double limit = 200.0) {
    EndTimeline t;
    std::map<engine::Node*, engine::Vec2> seen;
    const double until = now() + limit;
    while (now() < until && !rest()) {
      const Stage before = stage();
      advanceFrames(1);
      if (rest()) {
        t.restAt = now();
        break;
      }
      const Stage after = stage();
      if (before == Stage::Playing && after != Stage::Playing) t.up = now();
      if (before != Stage::WindingDown && after == Stage::WindingDown) {
        t.windDown = now();
        forEachBalloonOfPlay([&](engine::Node& b) {
          if (b.isVisible()) seen[&b] = b.position();
        });
      }
      if (after != Stage::WindingDown) continue;
      forEachBalloonOfPlay([&](engine::Node& b) {
        if (!b.isVisible()) return;
        auto it = seen.find(&b);
        if (it == seen.end()) {
          t.balloonRoseInTheEnd = true;
          return;
        }
        if (b.position().y < it->second.y - 0.01f) t.balloonSankInTheEnd = true;
        it->second = b.position();
      });
      const double in = now() - t.windDown;
      if (t.musicAtThreeSeconds < 0 && in >= 3.0)
        t.musicAtThreeSeconds = engine::audio().backgroundMusicVolume();
      if (t.musicAtSixSeconds < 0 && in >= 6.0)
        t.musicAtSixSeconds = engine::audio().backgroundMusicVolume();
      if (t.nightAtFourSeconds == 0 && in >= 4.0 && play()->nightSky())
        t.nightAtFourSeconds = play()->nightSky()->opacity();
    }
    return t;
  }

  void forEachBalloonOfPlay(const std::function<void(engine::Node&)>& visit) {
    if (auto scene = play()) scene->forEachBalloon(visit);
  }
};

class LimitInEachGame : public PlayTimeEnd, public ::testing::WithParamInterface<PlayMode> {};

TEST_P(LimitInEachGame, EndsAtTheLimitGentlyAndReachesTheNight) {
  // Five minutes a day, ten seconds of them left.
  launchWith(5, 5 * 60 - 10);
  auto scene = enterPlay(GetParam());
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(watch(), nullptr);
  engine::audio().setBackgroundMusicVolume(1.0f);
  const double entered = now();

  const EndTimeline t = runToTheNight();
  ASSERT_GT(t.up, 0);
  EXPECT_NEAR(t.up - entered, 10.0, 0.05);
  ASSERT_GE(t.windDown, t.up);
  EXPECT_LE(t.windDown - t.up, PlayTimeWatch::kLongestWait + 0.02f);
  ASSERT_GT(t.restAt, 0) << "the night screen never came";
  EXPECT_NEAR(t.restAt - t.windDown, PlayTimeWatch::kWindDownSeconds, 0.05);

  EXPECT_FALSE(t.balloonRoseInTheEnd);
  EXPECT_FALSE(t.balloonSankInTheEnd);
  EXPECT_NEAR(t.musicAtThreeSeconds, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(t.musicAtSixSeconds, 0.0f);
  EXPECT_EQ(t.nightAtFourSeconds, 255);
  const double voice = startOfVoice(PlayTimeWatch::kRestVoice, t.windDown);
  EXPECT_NEAR(voice - t.windDown, PlayTimeWatch::kVoiceAt, 0.05);
  EXPECT_FALSE(engine::audio().isBackgroundMusicPlaying());
  // The whole limit was counted, and the end's own seconds on top of it
  // were not.
  EXPECT_NEAR(playedSecondsToday(), 5 * 60 + (t.windDown - t.up), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Games, LimitInEachGame,
                         ::testing::Values(PlayMode::FreePlay, PlayMode::Numbers,
                                           PlayMode::Alphabet),
                         [](const auto& p) { return std::string(modeName(p.param)); });

TEST_F(PlayTimeEnd, InTheNumbersTheEndWaitsForTheCountToFinish) {
  // The limit comes 5 s after the screen is entered: the last number is
  // popped at once, so it comes in the middle of the finish's count.
  launchWith(5, 5 * 60 - 5);
  enterPlay(PlayMode::Numbers);
  const double lastPop = completeTheGame();
  ASSERT_LT(lastPop - entered_, 2.0);

  const EndTimeline t = runToTheNight();
  ASSERT_GT(t.up, 0);
  ASSERT_GT(t.windDown, 0);
  ASSERT_GT(t.restAt, 0);
  // Every number of the count was said before the end began, and the
  // last had its whole second.
  double lastCounted = -1;
  int counted = 0;
  for (int j = 1; j <= 20; ++j) {
    const double at = startOf(view_->rules().stripVoice(j), lastPop + 0.5);
    if (at < 0) continue;
    ++counted;
    lastCounted = std::max(lastCounted, at);
  }
  EXPECT_EQ(counted, 20);
  EXPECT_GT(t.windDown, t.up + 5.0) << "the end did not wait for the count";
  EXPECT_GE(t.windDown, lastCounted + 1.0 - 0.02);
  EXPECT_LE(t.windDown - t.up, PlayTimeWatch::kLongestWait);
}

TEST_F(PlayTimeEnd, PopsHoldTheEndBackForAtMostAMinute) {
  // A child who never stops popping: the end starts a minute after the
  // limit all the same.
  launchWith(5, 5 * 60 - 1);
  auto scene = enterPlay(PlayMode::FreePlay);
  auto view = std::dynamic_pointer_cast<Normal_View>(scene);
  ASSERT_NE(view, nullptr);
  // A burst always in the air, as a pop leaves it.
  auto popping = [&] {
    if (!view->balloonParticles()) view->Ballon_Particle_Show();
    advanceFrames(1);
  };
  while (stage() == Stage::Playing && now() < 10) popping();
  const double up = now();
  ASSERT_EQ(stage(), Stage::Waiting);
  while (stage() == Stage::Waiting && now() < up + 90) popping();
  EXPECT_EQ(stage(), Stage::WindingDown);
  EXPECT_NEAR(now() - up, PlayTimeWatch::kLongestWait, 0.05);
}

// ---------------------------------------------------------------- the day's count

struct RestartCase {
  const char* name;
  int dayAfter;       // the day of the second process
  double playedFrom;  // what the second process finds counted
  double playedTo;
};

class Restart : public PlayTimeFixture, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, TheSameDayKeepsTheCountAndTheNextDayStartsAgain) {
  launchWith(30);
  enterPlay(PlayMode::FreePlay);
  advance(42.0);
  EXPECT_NEAR(playedSecondsToday(), 42.0, 0.1);
  // The process ends without a word (no background first).
  relaunch();
  setDay(GetParam().dayAfter);
  EXPECT_GE(playedSecondsToday(), GetParam().playedFrom);
  EXPECT_LE(playedSecondsToday(), GetParam().playedTo);
  // And it counts on from there.
  const double before = playedSecondsToday();
  enterPlay(PlayMode::Alphabet);
  advance(10.0);
  EXPECT_NEAR(playedSecondsToday() - before, 10.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Days, Restart,
    ::testing::Values(RestartCase{"SameDay", PlayTimeFixture::kFirstDay, 42.0 - 5.0, 42.0},
                      RestartCase{"NextDay", PlayTimeFixture::kFirstDay + 1, 0.0, 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayTimeEnd, ARestartAfterTheLimitEndsTheNextPlayAtOnce) {
  launchWith(5, 5 * 60 + 30);
  relaunch();
  enterPlay(PlayMode::Numbers);
  const EndTimeline t = runToTheNight(20.0);
  EXPECT_LT(t.up, 0.1 + entered_ + 0.1);
  ASSERT_GT(t.restAt, 0);
  EXPECT_NEAR(t.restAt - entered_, PlayTimeWatch::kWindDownSeconds, 0.1);
}

TEST_F(PlayTimeFixture, HiddenAndPausedTimeIsNotCounted) {
  launchWith(30);
  auto scene = enterPlay(PlayMode::FreePlay);
  advance(12.0);
  const double played = playedSecondsToday();
  EXPECT_NEAR(played, 12.0, 0.05);

  // In the background for ten minutes.
  GameApplication app;
  app.applicationDidEnterBackground();
  advance(600.0);
  app.applicationWillEnterForeground();
  EXPECT_NEAR(playedSecondsToday(), played, 1e-6);
  // What the background found counted is on disk.
  EXPECT_EQ(settings::read(keys::PlayTimeSeconds), 12);

  // The settings popup over the game for a minute: the game is paused.
  scene->openSettingScreen();
  advance(60.0);
  EXPECT_NEAR(playedSecondsToday(), played, 1.5 * kFrame);  // the frame that pushes it
}

TEST_F(PlayTimeFixture, NoLimitNeverEndsAndKeepsNoRecord) {
  launchWith(0, 40 * 60);
  enterPlay(PlayMode::FreePlay);
  const double since = now();
  advance(30.0);
  EXPECT_EQ(stage(), Stage::Playing);
  EXPECT_FALSE(playTimeIsUp());
  EXPECT_NEAR(playedSecondsToday(), 40 * 60, 1e-9);
  for (const auto& e : eventsOf("store")) {
    if (e.time < since) continue;
    EXPECT_NE(e.details.value("key", ""), keys::PlayTimeSeconds.name);
  }
}

TEST_F(PlayTimeFixture, ADamagedLimitReadsAsNone) {
  launchWith(7);  // not a choice
  EXPECT_EQ(playTimeLimitMinutes(), 0);
  EXPECT_FALSE(playTimeIsUp());
}

}  // namespace
}  // namespace zeffolo::testing
