// Free play as a child meets it: the hint and countdown, popping, birds and
// praise, the object balloon, the sun, the settings tables, high contrast,
// wide phones, the Java side's scaling, the Back key, and an hour of taps.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/audio_engine.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/transition_scene.h"
#include "free_play_fixture.h"
#include "game/core/balloon_files.h"
#include "game/core/settings.h"
#include "game/core/skeleton_cache.h"
#include "game/core/vertical_scale.h"
#include "game/menus/level_screen.h"
#include "game/overlays/setting_panel.h"
#include "game/settings/setting_screen.h"
#include "support/case_name.h"

namespace zeffolo::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

bool isBirdSound(const std::string& f) {
  return f == "Bird tap 1.mp3" || f == "Bird 2 tap 1.mp3" || f == "Bird 3 tap 1.mp3";
}
bool isVocal(const std::string& f) {
  return std::find(kAppreciationVocals.begin(), kAppreciationVocals.end(), f) !=
         kAppreciationVocals.end();
}

class FreePlayTest : public FreePlay {
 protected:
  // A point (design space) that hits colour balloon n and nothing tested
  // before it, or nothing.
  std::optional<engine::Vec2> clearSpotOn(int n) {
    engine::SkeletonNode* b = view_->balloon(n);
    if (b->scaleX() == 0) return std::nullopt;
    const engine::Rect box = b->boundingBox();
    const engine::Vec2 local(box.midX(), box.midY());
    const engine::Vec2 p = view_->convertToWorldSpace(local);
    if (p.x < 30 || p.x > 990 || p.y < 30 || p.y > 740) return std::nullopt;
    // Nothing tested before it may cover the spot: balloon 1, the object
    // balloon, then balloons 2 up to n - 1.
    for (int m = 1; m < n; ++m) {
      if (view_->balloon(m)->boundingBox().containsPoint(local)) return std::nullopt;
    }
    const int c = view_->objectBalloonNumber();
    if (n > 1 && c >= 1 && view_->objectBalloon(c)->boundingBox().containsPoint(local))
      return std::nullopt;
    if (view_->sun()->boundingBox().containsPoint(local)) return std::nullopt;
    if (view_->settingsButton()->boundingBox().containsPoint(local)) return std::nullopt;
    return p;
  }

  // Waits for a colour balloon to come into reach; its number, or 0.
  int waitForReach() {
    for (int guard = 0; guard < 6000; ++guard) {
      for (int n = 1; n <= Normal_View::kBalloons; ++n) {
        if (clearSpotOn(n)) return n;
      }
      advanceFrames(1);
    }
    ADD_FAILURE() << "no balloon came into reach";
    return 0;
  }

  // Pops one colour balloon (waiting for one to come into reach); its number.
  int popOne() {
    const int n = waitForReach();
    if (n == 0) return 0;
    const engine::Vec2 p = *clearSpotOn(n);
    tap(p.x, p.y);
    return n;
  }

  // A design point on the settings button or on one of the panel's buttons.
  bool leavesTheScene(engine::Vec2 p) {
    if (view_->settingsButton()->boundingBox().containsPoint(view_->convertToNodeSpace(p)))
      return true;
    auto panel = view_->settingPanel();
    return panel && panel->menu()->itemForTouch(p) != nullptr;
  }

  // Stores the speed and size steps, then enters free play without hint.
  void enterWith(int speed, int size, int contrast = 3) {
    enterAfter([&] {
      settings::store(keys::Speed, speed);
      settings::store(keys::Size1, size);
      settings::store(keys::Contrast, contrast);
    });
  }

  double startOf(const std::string& file) {
    for (const auto& e : audio().effects()) {
      if (e.file == file) return e.startedAt;
    }
    return -1;
  }
};

// ---------------------------------------------------------------- opening

TEST_F(FreePlayTest, HintTapCountsDownThreeTwoOneGoAndStartsTheBalloons) {
  auto view = enter(true);
  ASSERT_TRUE(view);
  advance(12.0);  // nothing flies and the sky stays while the hint waits
  EXPECT_FALSE(view->balloonsActive());
  EXPECT_EQ(view->balloon(1)->position(), engine::Vec2(10000, 10000));
  EXPECT_EQ(view->background(1)->opacity(), 255);
  EXPECT_EQ(view->background(2)->opacity(), 0);

  tapHint();
  const double t0 = startOf("Tap Button.mp3");
  ASSERT_GE(t0, 0);
  EXPECT_FALSE(Go_123_Manage);
  EXPECT_EQ(view->hintBalloon()->scaleX(), 0.0f);
  advance(4.0);

  const struct {
    const char* file;
    double at;
  } ticks[] = {{"3.mp3", 0.7}, {"2.mp3", 1.4}, {"1.mp3", 2.1}, {"GO.mp3", 2.8}};
  for (const auto& t : ticks) EXPECT_NEAR(startOf(t.file) - t0, t.at, 1.5 * kFrame) << t.file;
  // The celebration burst over the hint comes with the tap.
  EXPECT_NEAR(startOf("particle.mp3") - t0, 0.0, 1.5 * kFrame);
  EXPECT_TRUE(view->balloonsActive());
  EXPECT_EQ(view->countdownLabel()->scaleX(), 0.0f);
  EXPECT_TRUE(logged("Starrt gameeeeeeeeeee"));
}

TEST_F(FreePlayTest, BalloonsStartThreeSevenSecondsAfterTheHintTap) {
  auto view = enter(true);
  tapHint();
  const double t0 = startOf("Tap Button.mp3");
  advance(t0 + 3.7 - now() - 3 * kFrame);
  EXPECT_FALSE(view->balloonsActive());
  advance(5 * kFrame);
  EXPECT_TRUE(view->balloonsActive());
  EXPECT_EQ(view->countdownLabel()->string(), "GO");
}

TEST_F(FreePlayTest, ASecondHintTapDuringTheCountdownDoesNothing) {
  enter(true);
  tapHint();
  advance(1.0);
  tapHint();
  advance(3.5);
  std::vector<std::string> expected = {"Tap Button.mp3", "particle.mp3", "3.mp3",
                                       "2.mp3",          "1.mp3",        "GO.mp3"};
  std::vector<std::string> files = effectFiles();
  std::sort(expected.begin(), expected.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, expected);
}

TEST_F(FreePlayTest, WithoutTheHintTheBalloonsStartAtOnce) {
  auto view = enter(false);
  EXPECT_TRUE(view->balloonsActive());
  EXPECT_EQ(view->hintBalloon(), nullptr);
  advance(0.1);
  EXPECT_LT(view->balloon(1)->position().y, 0.0f);  // balloon 1 rises at once
}

// ---------------------------------------------------------------- popping

TEST_F(FreePlayTest, FivePopsGiveFourPopSoundsWithPiecesThenABird) {
  auto view = enter(false);
  int lastPopped = 0;
  for (int i = 1; i <= 4; ++i) {
    const double before = now();
    lastPopped = popOne();
    EXPECT_EQ(filesSince(before), std::vector<std::string>{"balloon tap.mp3"}) << "pop " << i;
    auto pieces = view->balloonParticles();
    ASSERT_TRUE(pieces) << "pop " << i;
    EXPECT_EQ(pieces->texture(),
              engine::TextureCache::shared().addImage(withNumber("Normal_%d.png", lastPopped)));
    EXPECT_EQ(view->balloon(lastPopped)->scaleX(), 0.0f);
  }
  const auto lastPieces = view->balloonParticles();
  const double before = now();
  popOne();
  const auto fifth = filesSince(before);
  ASSERT_EQ(fifth.size(), 1u);
  EXPECT_TRUE(isBirdSound(fifth[0])) << fifth[0];
  EXPECT_EQ(view->balloonParticles(), lastPieces);  // no new pieces with the bird
  int birds = 0;
  for (int k = 1; k <= 3; ++k) birds += view->bird(k) != nullptr;
  EXPECT_EQ(birds, 1);
  EXPECT_EQ(view->birdCounter(), 0);
  EXPECT_EQ(view->appreciationCounter(), 4);

  // The next plain pop earns praise, and cuts off a vocal still playing
  // (started once a balloon is in reach, so it cannot end while we wait).
  waitForReach();
  view->randomAppretiation();
  const unsigned previous = view->appreciationSound();
  ASSERT_TRUE(audio().isEffectPlaying(previous));
  advanceFrames(1);
  const double sixth = now();
  popOne();
  const auto praise = filesSince(sixth);
  ASSERT_EQ(praise.size(), 2u);
  EXPECT_EQ(praise[0], "balloon tap.mp3");
  EXPECT_TRUE(isVocal(praise[1])) << praise[1];
  EXPECT_EQ(view->appreciationCounter(), 0);
  EXPECT_FALSE(audio().isEffectPlaying(previous));
  EXPECT_DOUBLE_EQ(audio().effect(previous)->stoppedAt,
                   audio().effect(view->appreciationSound())->startedAt);
}

// The first bird of each kind would otherwise read its skeleton in the frame
// of the pop that frees it; the screen reads them while it is built, with
// the opening hint or without.
TEST_F(FreePlayTest, BirdsFlyWithoutASkeletonReadAfterTheScreenIsBuilt) {
  for (bool hint : {true, false}) {
    SCOPED_TRACE(hint ? "with the hint" : "without the hint");
    auto view = enter(hint);
    const int readsAtBuild = SkeletonDataCache::shared().fileReads();
    if (hint) {
      tapHint();
      advance(4.0);
    }
    ASSERT_TRUE(view->balloonsActive());
    for (int i = 0; i < 15; ++i) popOne();  // three birds
    int birds = 0;
    for (int k = 1; k <= 3; ++k) birds += view->bird(k) != nullptr;
    EXPECT_GE(birds, 1);
    EXPECT_EQ(SkeletonDataCache::shared().fileReads(), readsAtBuild);
  }
}

// With colour-blind-safe balloons on, every colour balloon wears its
// pattern and each pop names its colour, after the pop sound (or with the
// bird); praise due on the same pop waits until the word is over.
TEST_F(FreePlayTest, ColourBlindBalloonsWearPatternsAndEveryPopSaysItsColour) {
  enterAfter([] { settings::store(keys::ColourBlindBalloons, true); });
  ASSERT_TRUE(view_);
  for (int n = 1; n <= Normal_View::kBalloons; ++n) {
    EXPECT_TRUE(settings::readBool(keys::SkeletonDataFlag(balloonFiles(n, true).atlas))) << n;
    EXPECT_FALSE(settings::readBool(keys::SkeletonDataFlag(balloonFiles(n, false).atlas))) << n;
  }

  for (int i = 1; i <= 4; ++i) {
    const double before = now();
    const int n = popOne();
    EXPECT_EQ(filesSince(before), (std::vector<std::string>{"balloon tap.mp3", colourWordSound(n)}))
        << "pop " << i;
    ASSERT_TRUE(view_->balloonParticles());
    EXPECT_EQ(view_->balloonParticles()->texture(),
              engine::TextureCache::shared().addImage(balloonFiles(n, true).popPicture));
  }
  double before = now();
  int n = popOne();
  auto fifth = filesSince(before);
  ASSERT_EQ(fifth.size(), 2u);
  EXPECT_TRUE(isBirdSound(fifth[0])) << fifth[0];
  EXPECT_EQ(fifth[1], colourWordSound(n));

  // The sixth plain pop would praise at once; the word comes first.
  waitForReach();
  advance(1.0);  // every word said so far is over
  before = now();
  n = popOne();
  EXPECT_EQ(filesSince(before), (std::vector<std::string>{"balloon tap.mp3", colourWordSound(n)}));
  const auto word = effectsSince(before);
  ASSERT_EQ(word.size(), 2u);
  advance(static_cast<double>(Normal_View::kColourWordSeconds) + 0.05);
  const auto later = filesSince(before);
  ASSERT_EQ(later.size(), 3u);
  EXPECT_TRUE(isVocal(later[2])) << later[2];
  const auto praise = effectsSince(before).back();
  EXPECT_GE(praise.startedAt, word[1].endsAt());
  EXPECT_EQ(view_->appreciationCounter(), 0);
}

// The object balloon keeps its own two sounds: it names its object, not a
// colour.
TEST_F(FreePlayTest, TheObjectBalloonSaysNoColour) {
  enterAfter([] { settings::store(keys::ColourBlindBalloons, true); });
  ASSERT_TRUE(view_);
  const int c = view_->objectBalloonNumber();
  ASSERT_GE(c, 1);
  view_->objectBalloon(c)->setPosition(512.0f, 384.0f);
  view_->objectBalloon(c)->stopAllActions();
  for (int m = 1; m <= Normal_View::kBalloons; ++m) view_->balloon(m)->setScale(0.0f);
  const double before = now();
  tapOn(*view_->objectBalloon(c));
  EXPECT_EQ(filesSince(before),
            (std::vector<std::string>{"balloon tap.mp3", withNumber("objSnd%d.mp3", c)}));
}

TEST_F(FreePlayTest, ABirdLeavesTheSceneWhenItsFlightEnds) {
  auto view = enter(false);
  for (int i = 0; i < 5; ++i) popOne();
  std::shared_ptr<engine::SkeletonNode> bird;
  for (int k = 1; k <= 3 && !bird; ++k) bird = view->bird(k);
  ASSERT_TRUE(bird);
  EXPECT_EQ(bird->parent(), view.get());
  advance(2.4);
  EXPECT_EQ(bird->parent(), view.get());
  advance(0.2);
  EXPECT_EQ(bird->parent(), nullptr);
  EXPECT_NEAR(bird->position().y, -700.0f, 0.01f);
  bird.reset();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(view->bird(k), nullptr);
}

TEST_F(FreePlayTest, TheObjectBalloonPlaysTwoSoundsShowsItsPiecesAndCountsForNothing) {
  auto view = enter(false);
  popOne();  // counters at 1 and 1
  engine::Vec2 spot;
  bool found = false;
  for (int guard = 0; guard < 6000 && !found; ++guard) {
    const int c = view->objectBalloonNumber();
    engine::SkeletonNode* b = view->objectBalloon(c);
    const engine::Rect box = b->boundingBox();
    const engine::Vec2 local(box.midX(), box.midY());
    spot = view->convertToWorldSpace(local);
    found = b->scaleX() > 0 && spot.y > 100 && spot.y < 650 &&
            !view->balloon(1)->boundingBox().containsPoint(local) &&
            !view->sun()->boundingBox().containsPoint(local);
    if (!found) advanceFrames(1);
  }
  ASSERT_TRUE(found);
  const int c = view->objectBalloonNumber();
  const int o = view->objectNumber();
  const double before = now();
  tap(spot.x, spot.y);
  EXPECT_EQ(filesSince(before),
            (std::vector<std::string>{"balloon tap.mp3", withNumber("objSnd%d.mp3", c)}));
  EXPECT_EQ(view->objectBalloon(c)->scaleX(), 0.0f);
  auto pieces = view->objectParticles();
  ASSERT_TRUE(pieces);
  EXPECT_EQ(pieces->texture(),
            engine::TextureCache::shared().addImage(withNumber("QZRD_obj%d.png", o)));
  EXPECT_EQ(view->birdCounter(), 1);
  EXPECT_EQ(view->appreciationCounter(), 1);
  // Its picture rides on, unseen, until the top.
  EXPECT_TRUE(view->objectPicture(c));
}

TEST_F(FreePlayTest, TheObjectPictureLeavesWithItsFlightAndTheNextOneIsChosen) {
  auto view = enter(false);
  const int c = view->objectBalloonNumber();
  ASSERT_GE(c, 1);
  ASSERT_LE(c, 7);
  std::weak_ptr<engine::Sprite> picture = view->objectPicture(c);
  ASSERT_FALSE(picture.expired());
  for (int guard = 0; guard < 60 * 40 && !picture.expired(); ++guard) advanceFrames(1);
  EXPECT_TRUE(picture.expired());  // removed from the balloon and gone
  const int next = view->objectBalloonNumber();
  EXPECT_TRUE(view->objectPicture(next));
  for (int n = 1; n <= Normal_View::kBalloons; ++n) {
    EXPECT_EQ(view->objectBalloon(n)->isVisible(), n == next) << n;
    if (n != next) {
      EXPECT_FALSE(view->objectPicture(n)) << n;
    }
  }
}

// A fixed seed must replay an object flight: after the balloon number and the
// picture come the pause (v), the height at the top (u), then the flight time
// (v).
TEST_F(FreePlayTest, AnObjectFlightDrawsItsPauseThenItsHeightThenItsTime) {
  enterWith(5, 3);  // slow flights: the highest point is seen within 4 units
  const int previous = view_->objectBalloonNumber();
  view_->objectBalloon(previous)->stopAllActions();
  view_->Ballon_Object_Remove();

  constexpr std::uint32_t kObjectSeed = 4242;
  engine::Random::shared().seed(kObjectSeed);
  engine::Random expected;
  expected.seed(kObjectSeed);
  const int c = static_cast<int>(1.0f + 7.0f * expected.unit());
  expected.modulo(6);
  const double pause = 1.2 + 1.6 * expected.unitClosed();
  const float top = 800.0f + 150.0f * expected.unit();
  const double flight = static_cast<double>(Speed_Ballon) * (0.5 + 0.5 * expected.unitClosed());

  view_->Items_Ballon_RunAction();
  ASSERT_EQ(view_->objectBalloonNumber(), c);
  engine::SkeletonNode* b = view_->objectBalloon(c);
  const double start = now();
  float highest = b->position().y;
  double landed = -1;
  while (now() - start < pause + flight + 1.0) {
    advanceFrames(1);
    const float y = b->position().y;
    if (y < highest - 500.0f) {
      landed = now() - start;
      break;
    }
    highest = std::max(highest, y);
  }
  EXPECT_NEAR(landed, pause + flight, 2 * kFrame);
  EXPECT_LE(highest, top);
  EXPECT_GE(highest, top - 4.0f);
}

// Which balloon a tap pops when several cover the spot.
struct HitCase {
  std::vector<int> covering;  // colour balloon numbers; 0 is the object balloon
  int popped;
};

class HitOrder : public FreePlayTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitOrder, FirstInTheFixedOrderPops) {
  auto view = enter(false);
  advance(0.5);
  const engine::Vec2 spot(500, 400);
  for (int n = 1; n <= Normal_View::kBalloons; ++n) view->balloon(n)->setPosition(-3000, -3000);
  const int c = view->objectBalloonNumber();
  view->objectBalloon(c)->setPosition(-3000, -3000);
  for (int n : GetParam().covering) {
    engine::SkeletonNode* b = n == 0 ? view->objectBalloon(c) : view->balloon(n);
    // Put the middle of its box on the spot.
    b->setPosition(0, 0);
    const engine::Rect box = b->boundingBox();
    b->setPosition(spot.x - box.midX(), spot.y - box.midY());
  }
  tap(spot.x, spot.y);
  for (int n = 0; n <= Normal_View::kBalloons; ++n) {
    engine::SkeletonNode* b = n == 0 ? view->objectBalloon(c) : view->balloon(n);
    EXPECT_EQ(b->scaleX() == 0.0f, n == GetParam().popped) << "balloon " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(FreePlay, HitOrder,
                         ::testing::Values(HitCase{{1, 0}, 1}, HitCase{{0, 3}, 0},
                                           HitCase{{3, 0, 8}, 0}, HitCase{{2, 0}, 0},
                                           HitCase{{3, 5}, 3}, HitCase{{8, 1}, 1}, HitCase{{7}, 7}),
                         [](const auto& each) {
                           return testing_support::paramName(each, [](const HitCase& c) {
                             std::string words = "balloons";
                             for (int n : c.covering) words += " " + std::to_string(n);
                             return words + " pops " + std::to_string(c.popped);
                           });
                         });

// ---------------------------------------------------------------- sun

std::string sunAnimationNow(Normal_View& view) {
  const engine::TrackEntry* e = view.sun()->animationState().current(1);
  return e && e->animation ? e->animation->name : "";
}

TEST_F(FreePlayTest, TheSunTakesOneTapInThreeSeconds) {
  auto view = enter(false);
  advance(1.0);
  const engine::Vec2 sun = designPointOn(*view->sun());
  tap(sun.x, sun.y);
  EXPECT_TRUE(view->sunTapLocked());
  advance(2.0);
  tap(sun.x, sun.y);  // 2 s after the first: locked
  advance(0.9);
  EXPECT_TRUE(view->sunTapLocked());
  advance(0.2);
  EXPECT_FALSE(view->sunTapLocked());
  // One tap animation, queued behind what the track held (the loop under way
  // and the idle queued at 0.2 s): it plays from 4 s.
  const std::string tapped = sunAnimationNow(*view);
  EXPECT_TRUE(tapped == "Tap" || tapped == "Tap2") << tapped;
  EXPECT_TRUE(effectFiles().empty());  // the free-play sun is silent
  // Only one chain drives the sun, however often it was tapped.
  EXPECT_LE(view->sun()->numberOfRunningActions(), 1u);
}

TEST_F(FreePlayTest, TheSunIgnoresTapsUnlessFullyOpaque) {
  auto view = enter(false);
  const engine::Vec2 sun = designPointOn(*view->sun());
  advance(10.3 - now());  // the first sky step has faded the sun out
  EXPECT_EQ(view->skyStage(), 2);
  tap(sun.x, sun.y);
  EXPECT_FALSE(view->sunTapLocked());
  advance(20.5 - now());  // fading back in
  ASSERT_LT(view->sun()->opacity(), 255);
  tap(sun.x, sun.y);
  EXPECT_FALSE(view->sunTapLocked());
  advance(21.2 - now());
  ASSERT_EQ(view->sun()->opacity(), 255);
  EXPECT_EQ(view->skyStage(), 3);
  tap(sun.x, sun.y);
  EXPECT_TRUE(view->sunTapLocked());
}

TEST_F(FreePlayTest, TheSkyCyclesEveryTenSeconds) {
  auto view = enter(false);
  advance(9.9);
  EXPECT_EQ(view->skyStage(), 1);
  advance(2.0);
  EXPECT_EQ(view->skyStage(), 2);
  EXPECT_EQ(view->background(1)->opacity(), 0);
  EXPECT_EQ(view->background(2)->opacity(), 255);
  advance(10.0);
  EXPECT_EQ(view->background(3)->opacity(), 255);
  EXPECT_EQ(view->sun()->opacity(), 255);
  advance(10.0);
  EXPECT_EQ(view->skyStage(), 1);
  EXPECT_EQ(view->background(1)->opacity(), 255);
  EXPECT_EQ(view->background(3)->opacity(), 0);
}

// ---------------------------------------------------------------- settings

struct TableCase {
  int speed, size;
  float speedBallon, sizeBallon;
};

class Tables : public FreePlayTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(Tables, StoredStepsBecomeSpeedAndSize) {
  const TableCase t = GetParam();
  Speed_Ballon = 99.0f;  // whatever an earlier scene left
  Size_Ballon = 0.5f;
  enterWith(t.speed, t.size);
  EXPECT_FLOAT_EQ(Speed_Ballon, t.speedBallon);
  EXPECT_FLOAT_EQ(Size_Ballon, t.sizeBallon);
  EXPECT_FLOAT_EQ(view_->balloon(3)->scaleX(), t.sizeBallon);
  EXPECT_FLOAT_EQ(view_->objectBalloon(3)->scaleY(), t.sizeBallon);
}

INSTANTIATE_TEST_SUITE_P(
    FreePlay, Tables,
    ::testing::Values(TableCase{2, 6, 4.0f, 0.3f}, TableCase{5, 2, 15.0f, 1.0f},
                      TableCase{3, 4, 8.0f, 0.6f}, TableCase{4, 5, 12.0f, 0.45f},
                      TableCase{4, 3, 12.0f, 0.8f},
                      // A step outside the tables (a damaged store, or none
                      // stored) plays as the first run's steps.
                      TableCase{1, 7, 12.0f, 0.8f}, TableCase{6, 1, 12.0f, 0.8f},
                      TableCase{0, 0, 12.0f, 0.8f}),
    [](const auto& each) {
      return testing_support::paramName(each, [](const TableCase& c) {
        return "speed " + std::to_string(c.speed) + " size " + std::to_string(c.size);
      });
    });

struct FlightCase {
  int speed;
  double shortest, longest;  // seconds
};

class FlightTimes : public FreePlayTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightTimes, EveryFlightOfBalloonOneTakesHalfToAllOfTheSpeedValue) {
  enterWith(GetParam().speed, 3);
  // Balloon 1 never pauses: a flight runs from one jump back down to the next.
  double lastJump = now();
  float lastY = view_->balloon(1)->position().y;
  int flights = 0;
  while (now() < 80.0) {
    advanceFrames(1);
    const float y = view_->balloon(1)->position().y;
    if (y < lastY - 500.0f) {
      const double t = now() - lastJump;
      EXPECT_GE(t, GetParam().shortest - 2 * kFrame);
      EXPECT_LE(t, GetParam().longest + 2 * kFrame);
      lastJump = now();
      ++flights;
    }
    lastY = y;
  }
  EXPECT_GE(flights, 4);
}

INSTANTIATE_TEST_SUITE_P(FreePlay, FlightTimes,
                         ::testing::Values(FlightCase{2, 2.0, 4.0}, FlightCase{5, 7.5, 15.0}),
                         [](const auto& each) {
                           return testing_support::paramName(each, [](const FlightCase& c) {
                             return "speed " + std::to_string(c.speed);
                           });
                         });

TEST_F(FreePlayTest, HighContrastBlacksOutTheSkyAndTurnsTheCountdownRed) {
  enterAfter([] { settings::store(keys::Contrast, 2); }, true);
  EXPECT_EQ(view_->contrastLayer()->opacity(), 255);
  EXPECT_EQ(view_->contrastLayer()->localZOrder(), 2);
  tapHint();
  engine::Label* label = view_->countdownLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->color(), (engine::Color3B{255, 0, 0}));
  EXPECT_EQ(label->localZOrder(), 5);
}

TEST_F(FreePlayTest, NormalContrastKeepsTheSkyAndABlackCountdown) {
  enter(true);
  EXPECT_EQ(view_->contrastLayer()->opacity(), 0);
  tapHint();
  EXPECT_EQ(view_->countdownLabel()->color(), (engine::Color3B{0, 0, 0}));
  EXPECT_EQ(view_->countdownLabel()->localZOrder(), 0);
}

// ---------------------------------------------------------------- device, Java side

TEST_F(FreePlayTest, WidePhonesShiftTheSceneAndTheirLanes) {
  auto view = enter(false, 1136, 640);
  ASSERT_TRUE(isIphone5);
  EXPECT_FLOAT_EQ(view->position().x, 44.0f);
  EXPECT_FLOAT_EQ(view->sun()->position().x, 997.0f);
  EXPECT_FLOAT_EQ(view->secondSun()->position().x, 997.0f);
  EXPECT_FLOAT_EQ(view->settingsButton()->position().x, 111.0f);
  EXPECT_NEAR(Normal_View::laneX(1), 642.8f, 1e-3f);
  EXPECT_NEAR(Normal_View::laneX(2), 572.8f, 1e-3f);
  EXPECT_FLOAT_EQ(Normal_View::laneX(3), 560.0f);
  EXPECT_FLOAT_EQ(view->balloon(1)->position().x, Normal_View::laneX(1));
  for (int n = 1; n <= Normal_View::kBalloons; ++n) {
    const float x = view->objectBalloon(n)->position().x;
    EXPECT_GE(x, 100.0f);
    EXPECT_LE(x, 600.0f);  // 100 + (r mod 501) with "Size1" 3
  }
}

TEST_F(FreePlayTest, NegativeScalePixelsAnchorsAtTheBottom) {
  VerticalScale::shared().receive(-80.0f);
  auto view = enter(false);
  EXPECT_EQ(view->anchorPoint(), engine::Vec2(0.5f, 0.0f));
  EXPECT_FLOAT_EQ(view->scaleY(), 0.8f);
  EXPECT_FLOAT_EQ(view->scaleX(), 1.0f);

  // A new value from the Java side is applied with a half-second scale.
  VerticalScale::shared().receive(90.0f);
  advance(0.55);
  EXPECT_FALSE(VerticalScale::shared().hasUpdate());
  EXPECT_EQ(view->anchorPoint(), engine::Vec2(0.5f, 1.0f));
  EXPECT_NEAR(view->scaleY(), 0.9f, 1e-5f);
}

TEST_F(FreePlayTest, BackIsIgnoredForTwoSecondsThenFadesToTheLevelScreen) {
  enter(false);
  advance(1.5);
  back();
  advance(0.1);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_TRUE(runningLayer<Normal_View>());

  advance(0.5);
  const unsigned loop = engine::audio().playEffect("balloon tap.mp3", true);
  back();
  EXPECT_TRUE(director().isInTransition());
  EXPECT_FALSE(audio().isEffectPlaying(loop));
  advance(1.6);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_TRUE(runningLayer<Level_Screen>());
}

TEST_F(FreePlayTest, TheSettingsButtonPushesTheSettingsScreenOverTheScene) {
  auto view = enter(true);
  const engine::Vec2 p = designPointOn(*view->settingsButton());
  tap(p.x, p.y);
  EXPECT_EQ(effectFiles(), std::vector<std::string>{"Tap Button.mp3"});
  EXPECT_TRUE(isSettingScreenOpen);
  EXPECT_EQ(director().sceneStackSize(), 2u);
  EXPECT_NE(runningLayer<SettingScreen>(), nullptr);
  // The free-play scene underneath waits, its hint still up.
  EXPECT_TRUE(Go_123_Manage);
  auto panel = view->settingPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->toggleButton()->isEnabled());
  EXPECT_FALSE(panel->nextButton()->isEnabled());
}

TEST_F(FreePlayTest, TouchesDoNothingWhileTheSettingsScreenIsOpen) {
  auto view = enter(true);
  isSettingScreenOpen = true;
  tapHint();
  EXPECT_TRUE(Go_123_Manage);
  EXPECT_TRUE(effectFiles().empty());
}

// ---------------------------------------------------------------- soak

TEST_F(FreePlayTest, AnHourOfTapsKeepsTheSceneFlat) {
  enterWith(2, 3);  // fast balloons: the most pops, birds and pieces
  const std::size_t atStart = nodeCount();
  std::size_t most = 0;
  engine::Random tapper;  // the taps' own draws, apart from the game's
  tapper.seed(7);
  const engine::Vec2 sun = designPointOn(*view_->sun());
  int taps = 0;
  while (now() < 3600.0) {
    engine::Vec2 p;
    if (taps % 10 == 9) {
      p = sun;
    } else if (auto spot = clearSpotOn(static_cast<int>(tapper.modulo(8)) + 1)) {
      p = *spot;
    } else {
      // Anywhere a child taps at random, but not on the settings button or
      // the panel's buttons, which leave the scene.
      do {
        p = engine::Vec2(40.0f + 940.0f * tapper.unit(), 40.0f + 690.0f * tapper.unit());
      } while (leavesTheScene(p));
    }
    tap(p.x, p.y);
    ++taps;
    advance(0.3 - 2 * kFrame);
    most = std::max(most, nodeCount());
  }
  // A handful of pieces and birds in the air at any time, never a pile.
  EXPECT_LE(most, atStart + 24) << "started with " << atStart;
  std::size_t pops = 0;
  for (const auto& f : effectFiles()) pops += f == "balloon tap.mp3";
  EXPECT_GT(pops, 2000u);  // the taps really popped
  EXPECT_LE(view_->sun()->animationState().queuedCount(1), 2u);
  EXPECT_LE(view_->sun()->numberOfRunningActions(), 2u);
}

}  // namespace
}  // namespace zeffolo::testing
