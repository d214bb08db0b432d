// The title screen as a player meets it: the intro, the buttons and their
// switches, the title's vocal and wobble, the Back key and the wide phones.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "game/core/globals.h"
#include "game/core/round_fade_transition.h"
#include "game/core/settings.h"
#include "game/core/vertical_scale.h"
#include "menus_fixture.h"

namespace zeffolo::menus_test {
namespace {

using engine::Vec2;

// The three buttons stand at these points once the intro is over, and the intro test checks the
// same numbers on the nodes. They suit the default window; on a wide phone the effects button's
// own x is 44 less.
constexpr Vec2 kPlay{515, 132};
constexpr Vec2 kMusic{713, 132};
constexpr Vec2 kEffects{60, 720};
constexpr Vec2 kTitle{300, 650};  // the big cloud behind the letters, clear of every button

class MainScreenTest : public MenusTest {};

TEST_F(MainScreenTest, PlayButtonWaitsForTheIntroThenLeadsToTheLevelScreen) {
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  advanceToScreenTime(4.0);
  tap(kPlay.x, kPlay.y);
  // This runs to about 7 s, well past the moment touches come on, so an early tap that was merely
  // kept for later would also show up here as a sound or a change of screen.
  advance(3.0);
  EXPECT_EQ(runningLayer<Main_Screen>(), main);
  EXPECT_EQ(countEffect("particle 1.mp3", 0), 0);

  advanceToScreenTime(7.0);  // a while after touches came on at 4.5 s
  // Read before the tap, so that a sound starting with the tap itself falls inside the count.
  const double tapped = now();
  tap(kPlay.x, kPlay.y);
  EXPECT_EQ(countEffect("particle 1.mp3", tapped), 1);
  EXPECT_TRUE(audio().isMusicPaused());
  EXPECT_FALSE(main->isTouchEnabled());
  EXPECT_TRUE(anyJavaCall("hideMore"));
  // The press animation (0.5 s) comes before the fade.
  advance(0.4);
  EXPECT_EQ(transition(), nullptr);
  // Now 0.55 s after the tap: the 0.5 s press is over and the fade has just begun.
  advance(0.15);
  auto* fade = dynamic_cast<RoundFadeTransition*>(transition());
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->duration(), 1.5f);
  EXPECT_FALSE(isMainScreen);
  advance(1.5);
  EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
  // The celebration burst went off where the button is.
  EXPECT_EQ(countEffect("particle.mp3", tapped), 1);
}

TEST_F(MainScreenTest, TitleSaysItsNameAtMostOnceInTwoAndAHalfSeconds) {
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  advanceToScreenTime(5.0);
  const double first = now();
  tap(kTitle.x, kTitle.y);
  EXPECT_EQ(countEffect("ZEFFOLO.mp3", first), 1);
  // Halfway through the first 0.4 s skew, where the layer must be visibly tilted.
  advance(0.2);
  EXPECT_NE(main->skyLayer()->skewX(), 0.0f);

  // One second after the first tap, so still inside the 2.5 s pause. The count keeps running from
  // the first tap and must stay at one.
  advanceToScreenTime(6.0);
  tap(kTitle.x, kTitle.y);
  EXPECT_EQ(countEffect("ZEFFOLO.mp3", first), 1);
  // The first wobble (three 0.4 s skews) is over and no second one started.
  advanceToScreenTime(6.5);
  auto skew = [&] { return main->skyLayer()->skewX(); };
  // A wobble started by the tap at 6.0 s would last until 7.2 s and so fall inside this span.
  // Watching the lowest and highest skew catches it even if it passes through zero; the span ends
  // one frame short of the next tap at 8.0 s.
  const auto quiet = rangeOver(8.0 - 6.5 - kFrame, skew);
  EXPECT_FLOAT_EQ(quiet.low, 0.0f);
  EXPECT_FLOAT_EQ(quiet.high, 0.0f);

  // Three seconds after the first tap, so the pause is over and both the voice and the wobble must
  // come again.
  advanceToScreenTime(8.0);
  tap(kTitle.x, kTitle.y);
  EXPECT_EQ(countEffect("ZEFFOLO.mp3", first), 2);
  advance(0.2);
  EXPECT_NE(skew(), 0.0f);
  // 0.2 + 1.1 = 1.3 s after the tap, just past the 1.2 s that three skews take.
  advance(1.1);
  EXPECT_FLOAT_EQ(main->skyLayer()->skewX(), 0.0f);
}

TEST_F(MainScreenTest, IntroSaysTheNameAndTouchesWaitForIt) {
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  advanceToScreenTime(2.1);
  EXPECT_EQ(countEffect("ZEFFOLO.mp3", 0), 1);
  EXPECT_TRUE(anyJavaCall("mainScreenTrue"));
  // 4.4 s and 4.6 s stand on either side of the 4.5 s at which touches come on, so a shift of more
  // than a tenth of a second fails one of the two checks.
  advanceToScreenTime(4.4);
  EXPECT_FALSE(main->isTouchEnabled());
  advanceToScreenTime(4.6);
  EXPECT_TRUE(main->isTouchEnabled());
  // Everything has come into place.
  EXPECT_EQ(main->playButton()->position(), Vec2(515, 132));
  EXPECT_EQ(main->musicButton()->position(), Vec2(713, 132));
  EXPECT_EQ(main->effectsButton()->position(), Vec2(60, 720));
  // The letters hop in place from 3 s, at most 8 units up.
  for (auto [index, target] : {std::pair{0, Vec2(216, 580)}, std::pair{6, Vec2(844, 552)}}) {
    const Vec2 p = main->titleLetter(index)->position();
    EXPECT_FLOAT_EQ(p.x, target.x);
    // A letter may be anywhere in its hop at this moment, so its height is checked as a range,
    // with a little room below for rounding.
    EXPECT_GE(p.y, target.y - 0.01f);
    EXPECT_LE(p.y, target.y + 8.0f);
  }
  EXPECT_EQ(main->boy()->position(), Vec2(113, -35));
  EXPECT_EQ(main->girl()->position(), Vec2(940, -25));
  EXPECT_LT(main->boy()->scaleX(), 0.0f);  // mirrored
  EXPECT_TRUE(main->languageButton()->boundingBox().isEmpty());
}

TEST_F(MainScreenTest, MusicSwitchedOffStillStartsAtVolumeZero) {
  // Set before the launch, so the screen is built with the music already off. The track must still
  // be playing, just silent, because the switch works through the volume.
  isBackground_SoundOn = false;
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(audio().musicFile(), "MAIN SCREEN MUSIC .mp3");
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
  EXPECT_EQ(main->musicButton()->texture()->name(), "main_soundof.png");
}

struct SwitchCase {
  const char* name;
  Vec2 button;
  // Points at the game's global switch, so the test reads its value afresh after each tap.
  bool* flag;
  const char* onPicture;
  const char* offPicture;
  bool music;  // else the sound effects
};

class MainScreenSwitches : public MainScreenTest,
                           public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MainScreenSwitches, EachTapTogglesTheSwitchItsVolumeAndItsPicture) {
  const SwitchCase& c = GetParam();
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  engine::Sprite* button = c.music ? main->musicButton() : main->effectsButton();
  auto volume = [&] { return c.music ? audio().backgroundMusicVolume() : audio().effectsVolume(); };
  advanceToScreenTime(5.0);
  EXPECT_EQ(button->texture()->name(), c.onPicture);

  const double tapped = now();
  tap(c.button.x, c.button.y);
  EXPECT_FALSE(*c.flag);
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_EQ(button->texture()->name(), c.offPicture);
  EXPECT_EQ(countEffect("Other button.mp3", tapped), 1);

  // Leaves the first press time to finish before the second tap; the end of this test shows a
  // press is over within 0.6 s.
  advance(1.0);
  tap(c.button.x, c.button.y);
  EXPECT_TRUE(*c.flag);
  EXPECT_FLOAT_EQ(volume(), 1.0f);
  EXPECT_EQ(button->texture()->name(), c.onPicture);
  // The press ends back at full size; the screen stays.
  advance(0.6);
  EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
  EXPECT_EQ(runningLayer<Main_Screen>(), main);
}

// The "mic" pictures belong to the effects button and the "sound" pictures to the music button;
// swapping them to match their names would break both rows.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MainScreenSwitches,
    ::testing::Values(SwitchCase{"effects", kEffects, &isEffect_SoundOn, "main_micon.png",
                                 "main_micof.png", false},
                      SwitchCase{"music", kMusic, &isBackground_SoundOn, "main_soundon.png",
                                 "main_soundof.png", true}),
    [](const ::testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

TEST_F(MainScreenTest, BackFromTheLanguagePopupClearsTheFlagInsteadOfOfferingTheExit) {
  // The steps of openMainScreen are written out here so that the flag can be set between the
  // launch and the building of the screen. The screen's start time is not recorded this way, so
  // the test waits with advance and not with advanceToScreenTime.
  launch();
  isMultiLanguagePopupOpen = true;  // as the popup leaves it when it builds this screen
  for (int i = 0; i < 200 && !runningLayer<Main_Screen>(); ++i) advanceFrames(1);
  ASSERT_NE(runningLayer<Main_Screen>(), nullptr);
  advance(0.2);
  // Java calls made while the screen was opening lie before this index and stay out of the
  // comparison.
  const std::size_t before = events().size();
  back();
  EXPECT_FALSE(isMultiLanguagePopupOpen);
  std::vector<std::string> calls;
  for (std::size_t i = before; i < events().size(); ++i) {
    if (events()[i].kind == "java") calls.push_back(events()[i].details.value("method", ""));
  }
  // Compares the whole list, so an extra call, such as the exit offer's getInstance, or another
  // order fails too.
  EXPECT_EQ(calls, (std::vector<std::string>{"mainScreenTrue", "showMore"}));
  EXPECT_FALSE(logged("Open Web View......"));
}

TEST_F(MainScreenTest, BackOffersTheExitThroughTheJavaSideOnceTheGateIsOff) {
  auto main = openMainScreen();
  // The gate is on by default and would take the Back press. Storing the setting after the screen
  // is up is enough, since it is looked up when Back comes.
  settings::store(keys::GrownUpGate, false);
  ASSERT_NE(main, nullptr);
  advanceToScreenTime(1.0);
  // Log lines in the order they come, each with the number of events before it.
  std::vector<std::pair<std::string, std::size_t>> lines;
  // The sink holds references to this test's locals, so it has to be taken out again before they
  // go away.
  engine::setLogSink(
      [&](std::string_view line) { lines.emplace_back(std::string(line), events().size()); });
  back();
  engine::setLogSink(nullptr);
  auto find = [&](const std::string& text) {
    for (const auto& l : lines) {
      if (l.first == text) return static_cast<long>(l.second);
    }
    return -1L;
  };
  const long open = find("Open Web View......");
  const long click = find("Back Key Click");
  ASSERT_GE(open, 0);
  // Exactly one event may lie between the two lines. If the first line came after 12 events and
  // the second after 13, that event has index 12, which is the first line's own count.
  ASSERT_EQ(click, open + 1);
  const auto& between = events()[static_cast<std::size_t>(open)];
  EXPECT_EQ(between.kind, "java");
  EXPECT_EQ(between.details.value("method", ""), "getInstance");
  advance(2.0);
  EXPECT_EQ(runningLayer<Main_Screen>(), main);  // the game never quits by itself
}

TEST_F(MainScreenTest, WidePhonesShiftTheLayerAndSpreadTheChildren) {
  auto main = openMainScreen(1136, 640);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(isIphone5);
  // Children's positions add to this shift: the boy ends at 44 + 69 = 113, where he stands on
  // other screens, while the girl ends at 44 + 984 = 1028.
  EXPECT_EQ(main->position(), Vec2(44, 0));
  EXPECT_EQ(main->background()->texture()->name(), "main_bg_i-phone.png");
  advanceToScreenTime(4.6);
  EXPECT_EQ(main->boy()->position(), Vec2(113 - 44, -35));
  EXPECT_EQ(main->shadowBoy()->position(), Vec2(111 - 44, -33));
  EXPECT_EQ(main->girl()->position(), Vec2(940 + 44, -25));
  EXPECT_EQ(main->shadowGirl()->position(), Vec2(937 + 44, -23));
  EXPECT_EQ(main->effectsButton()->position(), Vec2(60 - 44, 720));
}

TEST_F(MainScreenTest, ANewVerticalScaleShrinksTheScreenTowardsItsTop) {
  // Received before the screen exists, so this covers the value being picked up at creation; the
  // second value below covers a change while the screen is running.
  VerticalScale::shared().receive(90.0f);
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_FLOAT_EQ(main->scaleY(), 0.9f);
  EXPECT_EQ(main->anchorPoint(), Vec2(0.5f, 1.0f));

  // -80.6 is cut to -80 and used as 80 percent, giving 0.8. The anchor stays at the top here,
  // although a negative value at creation moves it to the bottom.
  VerticalScale::shared().receive(-80.6f);  // the menus cut it to whole percent and drop the sign
  advance(0.6);
  EXPECT_FALSE(VerticalScale::shared().hasUpdate());
  EXPECT_FLOAT_EQ(main->scaleY(), 0.8f);
  EXPECT_FLOAT_EQ(main->scaleX(), 1.0f);
  EXPECT_EQ(main->anchorPoint(), Vec2(0.5f, 1.0f));
}

TEST_F(MainScreenTest, NegativeScaleAtCreationAnchorsAtTheBottom) {
  // The sign picks the anchor and the size gives the scale: -100 means full height, held at the
  // bottom edge.
  VerticalScale::shared().receive(-100.0f);
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->anchorPoint(), Vec2(0.5f, 0.0f));
  EXPECT_FLOAT_EQ(main->scaleY(), 1.0f);
}

TEST_F(MainScreenTest, ChildrenChangeExpressionEveryThreeSeconds) {
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  // Over a minute some draw must give a move other than the idles.
  bool moved = false;
  for (int pass = 0; pass < 20 && !moved; ++pass) {
    // The readings fall at 2.05 s, 5.05 s and so on up to 59.05 s. The draws are random, so a
    // single move among the twenty is enough and ends the loop.
    advanceToScreenTime(2.05 + 3.0 * pass);
    // Track 1 may have nothing playing at a reading; such a reading counts as no move.
    const auto* track = main->boy()->animationState().current(1);
    if (track && track->animation && track->animation->name != "Idle_Eb") moved = true;
  }
  EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace zeffolo::menus_test
