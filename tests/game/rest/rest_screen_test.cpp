// The night screen after the day's play time: a child's taps and Back
// presses get twinkling stars and never play or the way out; a grown-up's
// hold on the gate gets the card, whose buttons go on playing (ten minutes
// more) or leave.
#include <gtest/gtest.h>

#include <random>

#include "engine/base/random.h"
#include "game/core/play_time.h"
#include "game/core/settings.h"
#include "game/overlays/grown_up_gate.h"
#include "game/platform/host.h"
#include "game/settings/play_time_row.h"
#include "game/settings/setting_screen.h"
#include "rest_fixture.h"

namespace zeffolo::testing {
namespace {

// Puts a test straight on the night screen: launchWith stores a limit and the seconds already
// played, enterRest builds the screen, and the other helpers act as the child or the grown-up.
// launchWith comes first, since it launches the game that enterRest then runs frames of.
class RestTest : public PlayTimeFixture {
 protected:
  void TearDown() override {
    setHost(Host::JavaActivity);  // the process's default, for the tests after
    PlayTimeFixture::TearDown();
  }
  // The night screen, as the end of a game of `level` leaves it.
  std::shared_ptr<RestScreen> enterRest(int level = 1) {
    // Set before the scene is built, because the level says which game the card's "more" button
    // goes back to: 1 is free play, 2 the numbers, 3 the alphabet.
    Which_Level = level;
    director().replaceScene(RestScreen::scene());
    advanceFrames(2);
    return rest();
  }
  // One finger down at `at` for `frames` frames, then lifted.
  void hold(engine::Vec2 at, int frames) {
    loop().queueTouchBegan(0, at);
    advanceFrames(static_cast<std::uint64_t>(frames));
    loop().queueTouchEnded(0, at);
    // The lift is only queued, like the press, so one more frame runs before the caller looks at
    // the outcome.
    advanceFrames(1);
  }
  // The bounding box lies in the parent's space, so its middle is converted through the parent.
  // The node must therefore have one.
  void tapNode(engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 p = node.parent()->convertToWorldSpace({box.midX(), box.midY()});
    tap(p.x, p.y);
  }
  // Back, then the gate's button held its three seconds.
  void grownUpOpens() {
    // At 60 frames a second, 3 * 60 + 2 is 182 frames, two more than the gate asks for. An ASSERT
    // in here ends this helper but not the calling test.
    back();
    advanceFrames(1);
    ASSERT_NE(GrownUpGate::current(), nullptr);
    hold({512.0f, 384.0f}, 3 * 60 + 2);
    ASSERT_EQ(GrownUpGate::current(), nullptr);
  }
  // Any one of three signs is enough, because the way out depends on the host: the desktop ends
  // the director, while the Java side is asked through getInstance and the director runs on.
  bool leftTheGame() const {
    return !eventsOf("leave").empty() || director().isEndRequested() || javaCalled("getInstance");
  }
  // Searches the whole event log, so once the call was made this stays true for the rest of the
  // test.
  bool javaCalled(const std::string& method) const {
    for (const auto& e : events()) {
      if (e.kind == "java" && e.details.value("method", "") == method) return true;
    }
    return false;
  }
  engine::Director& director() const { return engine::Director::shared(); }
};

struct HostCase {
  const char* name;
  Host host;
};

class ChildOnTheNightScreen : public RestTest, public ::testing::WithParamInterface<HostCase> {};

// Plays the same seeded minute under both hosts. Of ten equally likely choices one is Back, one a
// tap on the gate's button and eight are taps anywhere.
TEST_P(ChildOnTheNightScreen, AMinuteOfTapsAndBackNeverReachesPlayOrTheWayOut) {
  setHost(GetParam().host);
  launchWith(5, 5 * 60 + 1);
  auto screen = enterRest(2);
  ASSERT_NE(screen, nullptr);
  // The fixed seed repeats the same taps from run to run, so a slip can be played again.
  std::mt19937 child(2027);
  std::uniform_real_distribution<float> x(0.0f, 1024.0f), y(0.0f, 768.0f);
  std::uniform_int_distribution<int> what(0, 9), pause(1, 20);
  int gates = 0, problems = 0;
  // Every frame of the minute is looked at, not only until the first slip
  // (counted in frames: a game that has ended may stop its clock).
  int frames = 0;
  while (frames < 60 * 60) {
    const int w = what(child);
    if (w == 0) {
      back();
    } else if (w == 1) {
      // A quick tap right on the gate's button, where it would stand.
      tap(512.0f, 384.0f);
    } else {
      tap(x(child), y(child));
    }
    // Pauses average 10.5 frames, which makes about 340 rounds in 3600 frames and some 34 Back
    // presses. The state is checked before each frame runs, so what a tap did at once is seen too.
    // Both counters count frames, not occurrences: a gate standing for 30 frames adds 30.
    for (int f = pause(child); f > 0; --f) {
      if (GrownUpGate::current()) ++gates;
      // Comparing with the first screen also catches a night screen that was replaced by a new
      // one.
      if (!rest() || rest() != screen || play() || screen->card() || leftTheGame()) ++problems;
      advanceFrames(1);
      ++frames;
    }
  }
  EXPECT_EQ(problems, 0);
  EXPECT_NE(rest(), nullptr);
  EXPECT_EQ(screen->card(), nullptr);
  EXPECT_FALSE(leftTheGame());
  EXPECT_GT(gates, 0) << "Back should have brought the gate now and then";
  EXPECT_GT(screen->twinkles(), 20);
  EXPECT_TRUE(playTimeIsUp());
}

INSTANTIATE_TEST_SUITE_P(Hosts, ChildOnTheNightScreen,
                         ::testing::Values(HostCase{"Desktop", Host::Desktop},
                                           HostCase{"JavaActivity", Host::JavaActivity}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RestTest, TheGateStandsEvenWhereAParentSwitchedItOff) {
  launchWith(5, 5 * 60 + 1);
  settings::store(keys::GrownUpGate, false);
  auto screen = enterRest();
  back();
  advanceFrames(1);
  EXPECT_NE(GrownUpGate::current(), nullptr);
  EXPECT_EQ(screen->card(), nullptr);
}

TEST_F(RestTest, AFingerRestingOnTheSkyAsksForTheGate) {
  launchWith(5, 5 * 60 + 1);
  auto screen = enterRest();
  loop().queueTouchBegan(0, {600.0f, 500.0f});
  // Stops 0.2 s short of the limit, then runs 0.3 s more, so the gate has to come within the 0.1 s
  // after it at the latest and not before the first check.
  advance(RestScreen::kRestingFingerSeconds - 0.2f);
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  advance(0.3);
  EXPECT_NE(GrownUpGate::current(), nullptr);
  loop().queueTouchEnded(0, {600.0f, 500.0f});
  advanceFrames(1);
  // The finger that called the gate must not count as the grown-up's hold on it.
  EXPECT_EQ(screen->card(), nullptr);
}

struct GoOnCase {
  const char* name;
  int level;
  const char* layer;  // the play screen that comes
};

class GrownUpGoesOn : public RestTest, public ::testing::WithParamInterface<GoOnCase> {};

// The day is 20 s over its limit, yet close to the full 600 s must be left after the button: the
// overrun is not taken off the added time. The 1.5 s run first cover the change of scene, and part
// of them may already count as play.
TEST_P(GrownUpGoesOn, TenMoreMinutesBackInTheSameGame) {
  launchWith(5, 5 * 60 + 20);
  auto screen = enterRest(GetParam().level);
  grownUpOpens();
  ASSERT_NE(screen->card(), nullptr);
  tapNode(*screen->moreButton());
  advance(1.5);
  ASSERT_NE(play(), nullptr);
  EXPECT_EQ(play()->name(), GetParam().layer);
  EXPECT_FALSE(playTimeIsUp());
  EXPECT_NEAR(playSecondsLeft(), kMorePlayMinutes * 60.0 - 1.0, 1.5);
  // And ten minutes later the night comes again.
  advance(kMorePlayMinutes * 60.0);
  // Waiting and WindingDown both pass, and so does Done, which stage() also gives when no play
  // screen is running.
  EXPECT_NE(stage(), PlayTimeWatch::Stage::Playing);
}

INSTANTIATE_TEST_SUITE_P(Games, GrownUpGoesOn,
                         ::testing::Values(GoOnCase{"FreePlay", 1, "Normal_View"},
                                           GoOnCase{"Numbers", 2, "NumberView"},
                                           GoOnCase{"Alphabet", 3, "AtoZView"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RestTest, GrownUpLeavesOnTheDesktop) {
  setHost(Host::Desktop);
  launchWith(5, 5 * 60 + 1);
  auto screen = enterRest();
  grownUpOpens();
  ASSERT_NE(screen->card(), nullptr);
  tapNode(*screen->leaveButton());
  EXPECT_EQ(eventsOf("leave").size(), 1u);
  // Here the game ends itself; under the Java host the next test expects the opposite.
  EXPECT_TRUE(director().isEndRequested());
}

TEST_F(RestTest, GrownUpLeavesThroughTheJavaSidesOffer) {
  setHost(Host::JavaActivity);
  launchWith(5, 5 * 60 + 1);
  auto screen = enterRest();
  grownUpOpens();
  tapNode(*screen->leaveButton());
  EXPECT_TRUE(javaCalled("getInstance"));
  EXPECT_FALSE(director().isEndRequested());
}

TEST_F(RestTest, BackOnTheCardClosesItAndAnIdleCardGoesByItself) {
  launchWith(5, 5 * 60 + 1);
  auto screen = enterRest();
  grownUpOpens();
  ASSERT_NE(screen->card(), nullptr);
  back();
  EXPECT_EQ(screen->card(), nullptr);
  EXPECT_NE(rest(), nullptr);
  // A closed card leaves nothing unlocked: the second visit needs Back and the full hold again.
  grownUpOpens();
  ASSERT_NE(screen->card(), nullptr);
  advance(RestScreen::kCardIdleSeconds + 0.1f);
  EXPECT_EQ(screen->card(), nullptr);
  // An idle card must fall back to the night, not into play.
  EXPECT_EQ(play(), nullptr);
}

TEST_F(RestTest, CalmModeTwinklesSofter) {
  // The setting is stored before the screen is built, so each call gets a new screen under its own
  // mode. The peak is divided by the star's resting scale, which makes stars of any size
  // comparable: 0.5 growing to 0.9 gives 1.8.
  auto peakOf = [this](bool calm) {
    settings::store(keys::CalmMode, calm);
    auto screen = enterRest();
    auto& star = *screen->stars().front();
    const float base = star.scaleX();
    tap(star.position().x, star.position().y);
    float peak = base;
    for (int f = 0; f < 120; ++f) {
      advanceFrames(1);
      peak = std::max(peak, star.scaleX());
    }
    return peak / base;
  };
  launchWith(5, 5 * 60 + 1);
  const float lively = peakOf(false);
  const float calm = peakOf(true);
  EXPECT_GT(lively, 1.6f);
  EXPECT_LT(calm, 1.4f);
  // The lower bound matters as much as the upper one: calm stars still have to answer a tap
  // visibly.
  EXPECT_GT(calm, 1.1f);
}

// ---------------------------------------------------------------- the parents' row

class PlayTimeRowTest : public RestTest {
 protected:
  // Starts with no limit, which the row shows as "Off", and opens the popup over a running game as
  // a parent would. The half second lets the popup settle before its row is tapped.
  std::shared_ptr<SettingScreen> openPopup() {
    launchWith(0);
    enterPlay(PlayMode::FreePlay);
    play()->openSettingScreen();
    advance(0.5);
    return runningLayer<SettingScreen>();
  }
};

TEST_F(PlayTimeRowTest, AChildsTapAsksForTheGateAndChangesNothing) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->playTimeRow(), nullptr);
  EXPECT_EQ(popup->playTimeRow()->value()->string(), "Off");
  tapNode(*popup->playTimeRow()->pill());
  ASSERT_NE(GrownUpGate::current(), nullptr);
  EXPECT_EQ(settings::read(keys::PlayTimeLimit), 0);
  tap(100, 100);  // beside the gate: it closes
  advanceFrames(2);
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  EXPECT_EQ(settings::read(keys::PlayTimeLimit), 0);
}

// The tap that raised the gate is carried out once the gate is passed, so the first value stored
// is already 5, not 0. Five more taps give 10, 15, 20 and 30 and then wrap round to 0, shown as
// "Off".
TEST_F(PlayTimeRowTest, BehindTheGateEachTapStepsToTheNextChoice) {
  auto popup = openPopup();
  auto* row = popup->playTimeRow();
  tapNode(*row->pill());
  hold({512.0f, 384.0f}, 3 * 60 + 2);
  ASSERT_EQ(GrownUpGate::current(), nullptr);
  std::vector<int> stored{settings::read(keys::PlayTimeLimit)};
  std::vector<std::string> shown{row->value()->string()};
  for (int i = 0; i < 5; ++i) {
    tapNode(*row->pill());
    EXPECT_EQ(GrownUpGate::current(), nullptr);  // opened once for the visit
    stored.push_back(settings::read(keys::PlayTimeLimit));
    shown.push_back(row->value()->string());
  }
  EXPECT_EQ(stored, (std::vector<int>{5, 10, 15, 20, 30, 0}));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"5 min", "10 min", "15 min", "20 min", "30 min", "Off"}));
}

// With 330 s played, the new limit of 10 minutes leaves 600 - 330 = 270 s. Added time that
// outlived the change would show up as more than that.
TEST_F(PlayTimeRowTest, ANewLimitDropsTheDaysAddedTime) {
  launchWith(5, 5 * 60 + 30);
  grantMorePlayTime();
  EXPECT_FALSE(playTimeIsUp());
  setPlayTimeLimitMinutes(10);
  EXPECT_NEAR(playSecondsLeft(), 10 * 60 - (5 * 60 + 30), 0.5);
}

}  // namespace
}  // namespace zeffolo::testing
