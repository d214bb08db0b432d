// The grown-up gate in front of the title screen's exit offer, the panel's
// share and (when a parent asks) the settings screen: only one finger held
// three seconds on its button opens it, and nothing a child does behind it
// leaves or shares.
#include "game/overlays/grown_up_gate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../menus/menus_fixture.h"
#include "../settings/settings_fixture.h"
#include "engine/base/random.h"
#include "game/core/settings.h"
#include "game/platform/host.h"

namespace zeffolo {
namespace {

namespace fs = std::filesystem;

class GateOnMainScreen : public menus_test::MenusTest {
 protected:
  std::shared_ptr<Main_Screen> mainAfterIntro() {
    auto main = openMainScreen();
    advanceToScreenTime(static_cast<double>(Main_Screen::kTouchesAfter) + 0.5);
    return main;
  }
  std::shared_ptr<GrownUpGate> gate() const { return GrownUpGate::current(); }
  // One finger down on the gate's button for `frames` frames, then lifted.
  void holdButton(int frames) {
    loop().queueTouchBegan(0, {512.0f, 384.0f});
    advanceFrames(static_cast<std::uint64_t>(frames));
    loop().queueTouchEnded(0, {512.0f, 384.0f});
    advanceFrames(1);
  }
  bool exitOffered() const { return anyJavaCall("getInstance"); }
};

TEST_F(GateOnMainScreen, IsOnByDefaultOffTheJavaSideAndBackShowsItInsteadOfTheOffer) {
  auto main = mainAfterIntro();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(GrownUpGate::isOn());
  back();
  advanceFrames(1);
  ASSERT_NE(gate(), nullptr);
  EXPECT_FALSE(exitOffered());
  EXPECT_TRUE(main->isPaused());  // the title screen takes nothing while the gate is up
}

struct HoldCase {
  const char* name;
  int frames;  // at 60 frames a second
  bool opens;
};

class GateHold : public GateOnMainScreen, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(GateHold, OpensOnlyOnceTheRingIsFull) {
  mainAfterIntro();
  back();
  advanceFrames(1);
  ASSERT_NE(gate(), nullptr);
  const double since = now();
  holdButton(GetParam().frames);
  EXPECT_EQ(exitOffered(), GetParam().opens);
  EXPECT_EQ(gate() == nullptr, GetParam().opens);
  int asked = 0;
  for (const auto& v : effectsSince(since)) asked += v.file == GrownUpGate::kAskVoice ? 1 : 0;
  EXPECT_EQ(asked, GetParam().opens ? 0 : 1);
  if (!GetParam().opens) {
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(gate()->litDots(), 0);  // lifting early empties the ring
  }
}

INSTANTIATE_TEST_SUITE_P(Holds, GateHold,
                         ::testing::Values(HoldCase{"ShortTap", 3, false},
                                           HoldCase{"OneSecond", 60, false},
                                           HoldCase{"TwoPointNineSeconds", 174, false},
                                           HoldCase{"ThreeSeconds", 180, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GateOnMainScreen, HalfAHoldFillsHalfTheRing) {
  mainAfterIntro();
  back();
  advanceFrames(1);
  loop().queueTouchBegan(0, {512.0f, 384.0f});
  advanceFrames(90);
  ASSERT_NE(gate(), nullptr);
  EXPECT_EQ(gate()->litDots(), GrownUpGate::kRingDots / 2);
  EXPECT_TRUE(gate()->isHolding());
}

TEST_F(GateOnMainScreen, ATapBesideTheButtonClosesItAndReachesNothingBehind) {
  auto main = mainAfterIntro();
  back();
  advanceFrames(1);
  // Where the play button stands: the tap that closes the gate must not
  // also start the game.
  loop().queueTouchBegan(0, main->playButton()->position());
  advanceFrames(200);
  loop().queueTouchEnded(0, main->playButton()->position());
  advanceFrames(1);
  EXPECT_EQ(gate(), nullptr);
  EXPECT_FALSE(exitOffered());
  EXPECT_TRUE(main->isTouchEnabled());
  EXPECT_EQ(runningLayer<Main_Screen>(), main);
}

TEST_F(GateOnMainScreen, ShiftWithBackHeldOpensItLikeAFinger) {
  mainAfterIntro();
  back();
  advanceFrames(1);
  GrownUpGate::setKeyHeld(true);
  back();  // the keyboard's own Back press while Shift holds must not close it
  advanceFrames(120);
  GrownUpGate::setKeyHeld(false);
  advanceFrames(1);
  EXPECT_FALSE(exitOffered());
  ASSERT_NE(gate(), nullptr);
  GrownUpGate::setKeyHeld(true);
  advanceFrames(181);
  GrownUpGate::setKeyHeld(false);
  EXPECT_TRUE(exitOffered());
  EXPECT_EQ(gate(), nullptr);
}

TEST_F(GateOnMainScreen, BackOrTenQuietSecondsCloseItAndTheScreenPlaysOn) {
  auto main = mainAfterIntro();
  back();
  advanceFrames(1);
  back();
  advanceFrames(1);
  EXPECT_EQ(gate(), nullptr);
  EXPECT_FALSE(main->isPaused());
  back();
  advanceFrames(1);
  ASSERT_NE(gate(), nullptr);
  advance(static_cast<double>(GrownUpGate::kIdleCloseSeconds) + 0.1);
  EXPECT_EQ(gate(), nullptr);
  EXPECT_FALSE(main->isPaused());
  EXPECT_FALSE(exitOffered());
}

TEST_F(GateOnMainScreen, OnTheDesktopTheLeaveBoxWaitsBehindIt) {
  setHost(Host::Desktop);
  auto main = mainAfterIntro();
  back();
  advanceFrames(1);
  ASSERT_NE(gate(), nullptr);
  EXPECT_EQ(main->leaveBox(), nullptr);
  holdButton(180);
  EXPECT_EQ(gate(), nullptr);
  EXPECT_NE(main->leaveBox(), nullptr);
  setHost(Host::JavaActivity);
}

TEST_F(GateOnMainScreen, OffWhenTheSettingSaysSo) {
  mainAfterIntro();
  settings::store(keys::GrownUpGate, false);
  back();
  advanceFrames(1);
  EXPECT_EQ(gate(), nullptr);
  EXPECT_TRUE(exitOffered());
}

// A child's minute on the title screen, on each host's way out (the Java
// side's exit offer, the desktop's leave box): taps anywhere, the gate's own
// button included, each under a second, and Back presses. A tap on Play
// leaves for the mode choice; the child presses Back to come home, and only
// the time on the title screen counts towards the minute.
struct ChildsHost {
  const char* name;
  Host host;
};

class AChildsMinute : public GateOnMainScreen, public ::testing::WithParamInterface<ChildsHost> {
 protected:
  void TearDown() override {
    setHost(Host::JavaActivity);
    GateOnMainScreen::TearDown();
  }
  bool wayOutShown() const {
    if (exitOffered()) return true;
    auto main = runningLayer<Main_Screen>();
    return main && main->leaveBox();
  }
  // Advances frame by frame, counting the frames the title screen runs.
  void play(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
      advanceFrames(1);
      if (runningLayer<Main_Screen>()) ++onTitle_;
      const bool up = GrownUpGate::current() != nullptr;
      gateShown_ += up && !gateWasUp_ ? 1 : 0;
      gateWasUp_ = up;
    }
  }
  std::uint64_t onTitle_ = 0;
  int gateShown_ = 0;
  bool gateWasUp_ = false;
};

TEST_P(AChildsMinute, NeverShowsTheWayOut) {
  setHost(GetParam().host);
  ASSERT_NE(mainAfterIntro(), nullptr);
  engine::Random rng;
  rng.seed(23);
  constexpr std::uint64_t kMinute = 60 * 60;
  int backs = 0;
  for (int step = 0; onTitle_ < kMinute && step < 5000; ++step) {
    if (!runningLayer<Main_Screen>() || rng.unit() < 0.3f) {
      back();
      ++backs;
    } else {
      const float x = 1024.0f * rng.unit(), y = 768.0f * rng.unit();
      loop().queueTouchBegan(0, {x, y});
      play(1 + static_cast<std::uint64_t>(rng.unit() * 40.0f));  // under a second
      loop().queueTouchEnded(0, {x, y});
    }
    play(5);
    ASSERT_FALSE(wayOutShown()) << "after step " << step;
  }
  EXPECT_GE(onTitle_, kMinute);
  // The gate stood in the way many times and was met with taps: without it
  // the first Back press would have shown the way out.
  EXPECT_GT(gateShown_, 30);
  EXPECT_GT(backs, 50);
}

INSTANTIATE_TEST_SUITE_P(Hosts, AChildsMinute,
                         ::testing::Values(ChildsHost{"JavaExitOffer", Host::JavaActivity},
                                           ChildsHost{"DesktopLeaveBox", Host::Desktop}),
                         [](const auto& p) { return std::string(p.param.name); });

class GateOnThePanel : public testing::SettingsFixture {
 protected:
  void startFreePlay() { enter(false); }
};

TEST_F(GateOnThePanel, ShareWaitsForTheGate) {
  ASSERT_NO_FATAL_FAILURE(enterWithOpenPanel());
  tapItem(*panel()->item(SettingPanel::kShare));
  advanceFrames(1);
  ASSERT_NE(GrownUpGate::current(), nullptr);
  EXPECT_FALSE(fs::exists(dataFolder() / SettingPanel::kSharedPicture));
  loop().queueTouchBegan(0, {512.0f, 384.0f});
  advanceFrames(181);
  loop().queueTouchEnded(0, {512.0f, 384.0f});
  advanceFrames(1);
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  EXPECT_TRUE(fs::exists(dataFolder() / SettingPanel::kSharedPicture));
}

TEST_F(GateOnThePanel, TheSettingsScreenWaitsOnlyWhenTheParentAsks) {
  startFreePlay();
  EXPECT_FALSE(GrownUpGate::guardsSettings());
  openSettings();
  EXPECT_NE(screen(), nullptr);
}

TEST_F(GateOnThePanel, TheSettingsScreenWaitsWhenAsked) {
  startFreePlay();
  settings::store(keys::GrownUpGateOnSettings, true);
  openSettings();
  EXPECT_EQ(screen(), nullptr);
  ASSERT_NE(GrownUpGate::current(), nullptr);
  loop().queueTouchBegan(0, {512.0f, 384.0f});
  advanceFrames(181);
  loop().queueTouchEnded(0, {512.0f, 384.0f});
  advance(0.5);
  EXPECT_NE(screen(), nullptr);
}

}  // namespace
}  // namespace zeffolo
