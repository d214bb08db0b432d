// The mode choice as a player meets it: balloons that rise and bob, touches
// after the intro, the hit areas, choosing a mode, home and Back.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/globals.h"
#include "game/core/round_fade_transition.h"
#include "game/play/normal_view.h"
#include "game/play/sequence/sequence_scene.h"
#include "menus_fixture.h"

namespace zeffolo::menus_test {
namespace {

using engine::Vec2;

constexpr Vec2 kPlaces[3] = {{178, 243}, {516, 211}, {854, 250}};
// Points on the round part of each balloon, inside its hit area.
constexpr Vec2 kBalloonTaps[3] = {{178, 420}, {516, 380}, {854, 360}};
constexpr Vec2 kHome{60, 716};

class LevelScreenTest : public MenusTest {};

TEST_F(LevelScreenTest, BuildsItsSkyAndAsksForTheAdvertisement) {
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(isMainScreen);
  EXPECT_EQ(audio().musicFile(), "LEVEL  SCREEN MUSIC .mp3");
  EXPECT_NE(parLevel.lock(), nullptr);
  EXPECT_TRUE(anyJavaCall("mainScreenFalse"));
  EXPECT_EQ(level->balloon(1), nullptr);
  advanceToScreenTime(1.05);
  EXPECT_TRUE(anyJavaCall("showMore"));
  EXPECT_TRUE(anyJavaCall("showInterstitialAd"));
  ASSERT_NE(level->balloon(1), nullptr);
  EXPECT_FALSE(level->hitArea(1)->isVisible());
  advanceToScreenTime(2.6);
  EXPECT_EQ(level->homeButton()->position(), Vec2(60, 716));
  EXPECT_TRUE(level->languageButton()->boundingBox().isEmpty());
}

TEST_F(LevelScreenTest, BalloonsRiseAndBobBackIntoPlaceAtTheEndOfEveryPass) {
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  // Bobbing passes start at 1.2 s and every 2 s, while the rise runs until
  // 2.9 s; the two add up. Sampled on the frame a pass starts, so one frame
  // (10 units / 60) of the new pass may show.
  for (int pass = 1; pass <= 6; ++pass) {
    advanceToScreenTime(1.2 + 2.0 * pass);
    for (int k = 1; k <= 3; ++k) {
      const Vec2 p = level->balloon(k)->position();
      EXPECT_NEAR(p.x, kPlaces[k - 1].x, 0.2) << "balloon " << k << " pass " << pass;
      EXPECT_NEAR(p.y, kPlaces[k - 1].y, 0.2) << "balloon " << k << " pass " << pass;
    }
  }
  // Halfway through a pass every balloon is 10 units off in each direction.
  advance(1.0);
  for (int k = 1; k <= 3; ++k) {
    const Vec2 p = level->balloon(k)->position();
    EXPECT_NEAR(std::abs(p.x - kPlaces[k - 1].x), 10.0f, 0.2f);
    EXPECT_NEAR(std::abs(p.y - kPlaces[k - 1].y), 10.0f, 0.2f);
  }
}

TEST_F(LevelScreenTest, ABalloonTouchWaitsForTheIntro) {
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  advanceToScreenTime(3.0);
  tap(kBalloonTaps[0].x, kBalloonTaps[0].y);
  back();
  advance(0.2);
  EXPECT_FALSE(logged("Level = "));
  EXPECT_EQ(transition(), nullptr);
  advanceToScreenTime(4.0);
  tap(kBalloonTaps[0].x, kBalloonTaps[0].y);
  EXPECT_TRUE(logged("Level = 1"));
}

TEST_F(LevelScreenTest, TheStringAndTheRimOfABalloonTakeNoTouch) {
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  advanceToScreenTime(4.2);  // in place, between two passes
  const engine::Rect picture = level->balloon(1)->boundingBox();
  // On the picture: low on the string, and the top left corner of it.
  for (Vec2 p : {Vec2(178, 40), Vec2(picture.minX() + 4, picture.maxY() - 4)}) {
    ASSERT_TRUE(picture.containsPoint(p));
    tap(p.x, p.y);
  }
  advance(1.5);
  EXPECT_FALSE(logged("Level = "));
  EXPECT_EQ(Which_Level, 0);
  EXPECT_EQ(runningLayer<Level_Screen>(), level);
  EXPECT_TRUE(level->isTouchEnabled());
}

TEST_F(LevelScreenTest, ChoosingFreePlayFadesIntoItWithItsOpeningHint) {
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  advanceToScreenTime(4.2);
  Go_123_Manage = false;
  const double tapped = now();
  tap(kBalloonTaps[0].x, kBalloonTaps[0].y);
  EXPECT_EQ(Which_Level, 1);
  EXPECT_TRUE(Go_123_Manage);
  EXPECT_TRUE(logged("Level = 1"));
  EXPECT_FALSE(level->isTouchEnabled());
  auto* fade = dynamic_cast<RoundFadeTransition*>(transition());
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->duration(), 1.0f);
  EXPECT_EQ(countEffect("particle.mp3", tapped), 1);
  advance(1.05);
  EXPECT_NE(runningLayer<Normal_View>(), nullptr);
}

struct ModeCase {
  int mode;
  const char* line;
  const char* scene;  // the name the new play scene goes by
};

class LevelScreenModes : public LevelScreenTest, public ::testing::WithParamInterface<ModeCase> {};

// Numbers and the alphabet fade into their own game, which opens with its
// hint and countdown.
TEST_P(LevelScreenModes, ChoosingAModeFadesIntoItsGameWithTheOpeningHint) {
  const ModeCase& c = GetParam();
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  advanceToScreenTime(4.2);
  Go_123_Manage = false;
  tap(kBalloonTaps[c.mode - 1].x, kBalloonTaps[c.mode - 1].y);
  EXPECT_TRUE(Go_123_Manage);
  EXPECT_TRUE(logged(c.line));
  EXPECT_FALSE(level->isTouchEnabled());
  auto* fade = dynamic_cast<RoundFadeTransition*>(transition());
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->duration(), 1.0f);
  ASSERT_NE(fade->incoming(), nullptr);
  EXPECT_EQ(fade->incoming()->children().front()->name(), c.scene);
  advance(1.05);
  auto game = runningLayer<SequenceScene>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->name(), c.scene);
  EXPECT_EQ(Which_Level, c.mode);
  EXPECT_NE(game->hintBalloon(), nullptr);
  EXPECT_FALSE(game->balloonsActive());
  // Back from the game leads to the mode choice again.
  advance(2.0);
  back();
  advance(1.6);
  EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelScreenModes,
                         ::testing::Values(ModeCase{2, "Level = 2", "NumberView"},
                                           ModeCase{3, "Level = 3", "AtoZView"}),
                         [](const ::testing::TestParamInfo<ModeCase>& p) {
                           return "mode" + std::to_string(p.param.mode);
                         });

struct LeaveCase {
  const char* name;
  bool home;  // else the Back key
  float seconds;
};

class LevelScreenLeaving : public LevelScreenTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LevelScreenLeaving, GoesBackToTheTitleThroughItsFade) {
  const LeaveCase& c = GetParam();
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  advanceToScreenTime(4.0);
  if (c.home) {
    tap(kHome.x, kHome.y);
    EXPECT_FALSE(level->isTouchEnabled());
  } else {
    back();
    EXPECT_FALSE(level->isBackKeyEnabled());
  }
  auto* fade = dynamic_cast<RoundFadeTransition*>(transition());
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->duration(), c.seconds);
  ASSERT_NE(fade->incoming(), nullptr);
  EXPECT_EQ(fade->incoming()->children().front()->name(), "Main_Screen");
  advance(static_cast<double>(c.seconds) + 0.05);
  EXPECT_NE(runningLayer<Main_Screen>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, LevelScreenLeaving,
                         ::testing::Values(LeaveCase{"home", true, 1.5f},
                                           LeaveCase{"back", false, 1.0f}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(LevelScreenTest, BackWithTheLanguageFlagOnlyClearsIt) {
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  advanceToScreenTime(4.0);
  isMultiLanguagePopupOpen = true;
  const std::size_t before = events().size();
  back();
  EXPECT_FALSE(isMultiLanguagePopupOpen);
  EXPECT_TRUE(anyJavaCall("showMore", before));
  EXPECT_EQ(transition(), nullptr);
  EXPECT_TRUE(level->isBackKeyEnabled());
}

TEST_F(LevelScreenTest, WidePhonesShiftTheLayerAndTheHomeButton) {
  auto level = openLevelScreen(1136, 640);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(isIphone5);
  EXPECT_EQ(level->position(), Vec2(44, 0));
  EXPECT_EQ(level->background()->texture()->name(), "bg-i-phone.png");
  advanceToScreenTime(4.0);
  EXPECT_EQ(level->homeButton()->position(), Vec2(60 - 44, 716));
  // The home button takes touches where it is drawn: 44 right of its place.
  tap(60, 716);
  EXPECT_NE(transition(), nullptr);
}

}  // namespace
}  // namespace zeffolo::menus_test
