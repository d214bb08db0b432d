// The settings popup as a parent meets it: where a released thumb lands and
// what is stored, the value bubble, contrast, OK and Back, the store's write
// order, and a finger the system takes away.
#include <cmath>

#include "engine/audio/audio_engine.h"
#include "game/core/settings.h"
#include "settings_fixture.h"

namespace zeffolo::testing {
namespace {

class SettingScreenTest : public SettingsFixture {};

TEST_F(SettingScreenTest, AReleasedThumbStoresTheStepUnderTheFingerAndLandsByItsRule) {
  enum class Control { Speed, Size, Contrast };
  struct Case {
    Control control;
    float fingerX;
    int stored;
    float thumbX;  // after the release has settled
  };
  // First run: "Speed" 4 (thumb 417), "Size1" 3 (758), "Contrast" 3 (583).
  // Every drag makes one move, straight to the finger's x.
  const Case cases[] = {
      {Control::Speed, 600, 2, 495},  // beyond the track: Fast, at its end
      {Control::Speed, 476, 2, 495},
      {Control::Speed, 475.5f, 3, 475.5f},  // Normal and Slow stay where dropped
      {Control::Speed, 433, 3, 433},
      {Control::Speed, 432, 4, 432},
      {Control::Speed, 403, 4, 403},
      {Control::Speed, 402, 5, 402},  // Very Slow stays where it is ...
      {Control::Speed, 200, 5, 417},  // ... even left of the track
      {Control::Size, 900, 2, 784},   // Big, at the right end
      {Control::Size, 770, 2, 784},
      {Control::Size, 769, 3, 769},
      {Control::Size, 741, 3, 741},
      {Control::Size, 740, 4, 740},
      {Control::Size, 708, 4, 708},
      {Control::Size, 707, 5, 707},
      {Control::Size, 689, 5, 689},
      {Control::Size, 688, 6, 675},  // Tiny, at the left end
      {Control::Size, 500, 6, 675},
      {Control::Contrast, 615, 2, 653},
      {Control::Contrast, 614, 3, 583},
      {Control::Contrast, 700, 2, 653},
      {Control::Contrast, 100, 3, 583},
  };
  launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "finger at " << c.fingerX);
    settings::store(keys::Speed, 4);
    settings::store(keys::Size1, 3);
    settings::store(keys::Contrast, 3);
    auto popup = showPopup();
    ASSERT_NE(popup, nullptr);
    engine::Sprite* thumb = c.control == Control::Speed  ? popup->speedThumb()
                            : c.control == Control::Size ? popup->sizeThumb()
                                                         : popup->contrastThumb();
    const engine::Vec2 grab = thumb->position();
    drag(grab, {c.fingerX, grab.y});
    advance(0.2);  // the 0.1 s snaps have run
    const StoreKey<int> key = c.control == Control::Speed  ? keys::Speed
                              : c.control == Control::Size ? keys::Size1
                                                           : keys::Contrast;
    EXPECT_EQ(settings::read(key), c.stored);
    EXPECT_FLOAT_EQ(thumb->position().x, c.thumbX);
    // The bubble is gone after every release.
    EXPECT_FALSE(popup->valueBubble()->isVisible());
  }
}

TEST_F(SettingScreenTest, OnAWidePhoneTheThresholdsFollowTheShiftedPopup) {
  launch(1136, 640);
  ASSERT_EQ(I5_Width, 44);
  auto popup = showPopup();
  EXPECT_FLOAT_EQ(popup->position().x, 44.0f);
  // The thumb at 417 in the popup is at 461 on the screen; a release at
  // screen x 521 is 477 in the popup: Fast.
  drag({461, 373}, {521, 373});
  EXPECT_EQ(settings::read(keys::Speed), 2);
  EXPECT_FLOAT_EQ(popup->speedThumb()->position().x, 495.0f);
}

TEST_F(SettingScreenTest, TheBubbleShowsOnlyOnceTheFingerRestsForATenthOfASecond) {
  launch();
  auto popup = showPopup();
  engine::Sprite* thumb = popup->speedThumb();
  const engine::Vec2 grab = thumb->position();
  loop().queueTouchBegan(0, grab);
  advanceFrames(1);
  // A steady drag, a move every frame for a second: never a bubble.
  for (int frame = 0; frame < 60; ++frame) {
    const float x = 390.0f + static_cast<float>(frame) * 1.5f;
    loop().queueTouchMoved(0, {x, grab.y});
    advanceFrames(1);
    ASSERT_FALSE(popup->valueBubble()->isVisible()) << "frame " << frame;
  }
  // The finger stops at x 478.5 (Fast): not yet half-way through the pause,
  // there once it is over.
  advance(0.05);
  EXPECT_FALSE(popup->valueBubble()->isVisible());
  advance(0.07);
  EXPECT_TRUE(popup->valueBubble()->isVisible());
  EXPECT_EQ(popup->valueLabel()->string(), "Fast");
  EXPECT_FLOAT_EQ(popup->valueBubble()->position().x, 499.0f);
  EXPECT_FLOAT_EQ(popup->valueBubble()->position().y, 415.0f);
  // The bubble only shows: nothing is stored until the finger lifts.
  EXPECT_EQ(settings::read(keys::Speed), 4);
  loop().queueTouchEnded(0, {478.5f, grab.y});
  advanceFrames(1);
  EXPECT_FALSE(popup->valueBubble()->isVisible());
  EXPECT_EQ(settings::read(keys::Speed), 2);
}

TEST_F(SettingScreenTest, AContrastChangeShowsOnTheNextPlaySceneOnly) {
  enter(false);
  ASSERT_EQ(view_->contrastLayer()->opacity(), 0);
  auto popup = openSettings();
  ASSERT_NE(popup, nullptr);
  const engine::Vec2 grab = popup->contrastThumb()->position();
  drag(grab, {650, grab.y});
  EXPECT_EQ(settings::read(keys::Contrast), 2);
  // The popup itself stays as it was opened.
  EXPECT_EQ(popup->blackOverlay()->opacity(), 0);
  tapNode(*popup->okButton());
  advance(0.5);
  auto fresh = runningLayer<Normal_View>();
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, view_);
  EXPECT_EQ(fresh->contrastLayer()->opacity(), 255);
  // And the next opening of the popup is dark too.
  view_ = fresh;
  popup = openSettings();
  EXPECT_EQ(popup->blackOverlay()->opacity(), 255);
}

// The colour-blind switch sits in the popup's free band, clear of the
// other controls; a tap flips and stores it at once, and the next free play
// wears the patterns.
TEST_F(SettingScreenTest, TheColourBlindSwitchFlipsOnATapAndTheNextFreePlayWearsPatterns) {
  enter(false);
  auto popup = openSettings();
  ASSERT_NE(popup, nullptr);
  const engine::Rect sw = popup->colourSwitch()->boundingBox();
  for (engine::Node* other : {static_cast<engine::Node*>(popup->contrastThumb()),
                              static_cast<engine::Node*>(popup->speedThumb()),
                              static_cast<engine::Node*>(popup->sizeThumb()),
                              static_cast<engine::Node*>(popup->okButton())})
    EXPECT_FALSE(sw.intersects(other->boundingBox()));
  const float off = popup->colourThumb()->position().x;

  const double before = now();
  tapNode(*popup->colourSwitch());
  EXPECT_TRUE(settings::read(keys::ColourBlindBalloons));
  EXPECT_EQ(filesSince(before), std::vector<std::string>{"Tap Button.mp3"});
  advance(0.2);
  EXPECT_FLOAT_EQ(popup->colourThumb()->position().x, off + 70.0f);
  EXPECT_EQ(popup->contrastThumb()->position().x, 583.0f);  // the contrast switch did not move

  tapNode(*popup->okButton());
  advance(0.5);
  auto fresh = runningLayer<Normal_View>();
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, view_);
  EXPECT_TRUE(settings::readBool(keys::SkeletonDataFlag("Patterned_1.atlas")));

  // Reopened, it shows on, and a tap turns it off again.
  view_ = fresh;
  popup = openSettings();
  EXPECT_FLOAT_EQ(popup->colourThumb()->position().x, off + 70.0f);
  tapNode(*popup->colourSwitch());
  EXPECT_FALSE(settings::read(keys::ColourBlindBalloons));
}

TEST_F(SettingScreenTest, OkAndBackBothRestartTheModeAndBackStoresNothing) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Back");
    enter(false);
    auto old = view_;
    auto popup = openSettings();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(isSettingScreenOpen);
    const double closedAt = now();
    if (ok) {
      tapNode(*popup->okButton());
    } else {
      back();
    }
    // The popup shrinks; 0.4 s later the mode starts again, no transition.
    advance(0.3);
    EXPECT_EQ(runningLayer<SettingScreen>(), popup);
    advance(0.2);
    auto fresh = runningLayer<Normal_View>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(director().sceneStackSize(), 1u);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(isSettingScreenOpen);
    const auto writes = storeEventsSince(closedAt);
    if (ok) {
      EXPECT_FALSE(writes.empty());
    } else {
      EXPECT_TRUE(writes.empty()) << writes.front();
    }
  }
}

TEST_F(SettingScreenTest, OkWritesSizeThenSpeedBetweenFlushes) {
  enter(false);
  auto popup = openSettings();
  const double before = now();
  tapNode(*popup->okButton());
  EXPECT_EQ(storeEventsSince(before),
            (std::vector<std::string>{"flush", "Size1=3", "flush", "flush", "Speed=4", "flush"}));
}

TEST_F(SettingScreenTest, FastAndBigMakeTheNextFreePlayFasterAndBigger) {
  enter(false);
  const engine::Vec2 before = view_->normalScale();
  auto popup = openSettings();
  drag(popup->speedThumb()->position(), {495, 373});
  drag(popup->sizeThumb()->position(), {784, 373});
  tapNode(*popup->okButton());
  advance(0.5);
  auto fresh = runningLayer<Normal_View>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FLOAT_EQ(Speed_Ballon, 4.0f);
  EXPECT_FLOAT_EQ(Size_Ballon, 1.0f);
  EXPECT_GT(fresh->normalScale().x, before.x);
  EXPECT_FLOAT_EQ(fresh->balloon(1)->scaleX(), 1.0f);
  // Survives a restart of the game.
  relaunch();
  EXPECT_EQ(Speed, 2);
  EXPECT_EQ(Size1, 2);
}

TEST_F(SettingScreenTest, ACancelledTouchStoresNothingAndOkNeverStoresTheHeldMarker) {
  enter(false);
  auto popup = openSettings();
  engine::Sprite* size = popup->sizeThumb();
  const engine::Vec2 grab = size->position();
  const double before = now();
  loop().queueTouchBegan(0, grab);
  advanceFrames(1);
  loop().queueTouchMoved(0, {690, grab.y});
  advance(0.3);  // the bubble shows "Normal"
  ASSERT_TRUE(popup->valueBubble()->isVisible());
  loop().queueTouchCancelled(0, {690, grab.y});
  advanceFrames(1);
  EXPECT_TRUE(storeEventsSince(before).empty());
  EXPECT_EQ(Size1, 3);  // back from the store
  EXPECT_FLOAT_EQ(size->position().x, 758.0f);
  EXPECT_FALSE(popup->valueBubble()->isVisible());

  // A finger held on the speed thumb while another taps OK: the held marker
  // is not a speed, so "Speed" keeps what it had.
  loop().queueTouchBegan(1, popup->speedThumb()->position());
  advanceFrames(1);
  ASSERT_EQ(Speed, SettingScreen::kHeld);
  tapNode(*popup->okButton());
  EXPECT_EQ(settings::read(keys::Speed), 4);
  EXPECT_EQ(settings::read(keys::Size1), 3);
  advance(0.5);
  ASSERT_NE(runningLayer<Normal_View>(), nullptr);
  EXPECT_FLOAT_EQ(Speed_Ballon, 12.0f);
}

TEST_F(SettingScreenTest, ARebuiltSceneKeepsItsHintUntilTheChildHasTappedIt) {
  // Settings opened before the hint was tapped: the hint and its countdown
  // come back; opened after, the game goes straight on.
  for (const bool tappedFirst : {false, true}) {
    SCOPED_TRACE(tappedFirst ? "hint tapped first" : "hint not tapped yet");
    enter(true);
    ASSERT_NE(view_->hintBalloon(), nullptr);
    if (tappedFirst) {
      tap(650, 343);
      advance(4.5);
      ASSERT_TRUE(view_->balloonsActive());
    }
    const bool before = Go_123_Manage;
    EXPECT_EQ(before, !tappedFirst);
    openSettings();
    back();
    advance(0.5);
    EXPECT_EQ(Go_123_Manage, before);
    auto fresh = runningLayer<Normal_View>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->hintBalloon() != nullptr, !tappedFirst);
    EXPECT_EQ(fresh->balloonsActive(), tappedFirst);
  }
}

}  // namespace
}  // namespace zeffolo::testing
