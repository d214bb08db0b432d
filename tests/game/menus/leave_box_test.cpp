// The desktop's way out: with no Java side, Back on the title screen opens
// "Leave Zeffolo?" inside the scene; No or a second Back closes it, Yes ends
// the run with the settings on disk. Under the JVM the exit offer stays the
// Java side's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/storage/settings_store.h"
#include "game/core/settings.h"
#include "game/overlays/leave_box.h"
#include "game/platform/host.h"
#include "menus_fixture.h"

namespace zeffolo::menus_test {
namespace {

using engine::Vec2;

constexpr Vec2 kPlay{515, 132};

class LeaveBoxTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    setHost(Host::Desktop);
    // The box itself, as a grown-up past the gate finds it.
    settings::store(keys::GrownUpGate, false);
  }
  void TearDown() override {
    setHost(Host::JavaActivity);
    MenusTest::TearDown();
  }

  // The title screen with its touches on.
  std::shared_ptr<Main_Screen> titleReady() {
    auto main = openMainScreen();
    if (main) advanceToScreenTime(5.0);
    return main;
  }

  static Vec2 centreOf(engine::Node* button) {
    const engine::Rect box = button->boundingBox();
    return Vec2(box.midX(), box.midY());
  }
};

TEST_F(LeaveBoxTest, BackOpensTheCardOverTheTitleAndBackAgainClosesIt) {
  auto main = titleReady();
  ASSERT_NE(main, nullptr);
  const std::size_t before = events().size();
  back();
  auto box = main->leaveBox();
  ASSERT_NE(box, nullptr);
  // Inside the scene, above the screen layer, not a message box.
  EXPECT_EQ(box->parent(), main->parent());
  EXPECT_GT(box->localZOrder(), main->localZOrder());
  EXPECT_FALSE(anyJavaCall("getInstance", before));

  // Modal: the play button under the card's veil does not answer.
  const double tapped = now();
  tap(kPlay.x, kPlay.y);
  advance(1.0);
  EXPECT_EQ(countEffect("particle 1.mp3", tapped), 0);
  EXPECT_EQ(transition(), nullptr);
  // Nor does the parent's language key open the list under the card.
  EXPECT_FALSE(main->openLanguagePopup());

  back();
  EXPECT_EQ(main->leaveBox(), nullptr);
  EXPECT_EQ(box->parent(), nullptr);
  EXPECT_FALSE(director().isEndRequested());
  advance(0.5);
  EXPECT_EQ(runningLayer<Main_Screen>(), main);

  // The title answers again once the card is gone.
  const double again = now();
  tap(kPlay.x, kPlay.y);
  EXPECT_EQ(countEffect("particle 1.mp3", again), 1);
}

TEST_F(LeaveBoxTest, NoClosesTheCardAndTheTapGoesNoFurther) {
  auto main = titleReady();
  ASSERT_NE(main, nullptr);
  back();
  auto box = main->leaveBox();
  ASSERT_NE(box, nullptr);
  advance(0.3);  // the card has grown in
  const Vec2 no = centreOf(box->noButton());
  const double tapped = now();
  tap(no.x, no.y);
  EXPECT_EQ(main->leaveBox(), nullptr);
  EXPECT_FALSE(director().isEndRequested());
  EXPECT_EQ(countEffect("Other button.mp3", tapped), 1);
  // The lift that closed the card is not a press on the title underneath.
  EXPECT_EQ(countEffect("particle 1.mp3", tapped), 0);
  EXPECT_EQ(countEffect("ZEFFOLO.mp3", tapped), 0);
}

TEST_F(LeaveBoxTest, YesEndsTheRunWithEverySettingOnDisk) {
  auto main = titleReady();
  ASSERT_NE(main, nullptr);
  // A value written but not yet flushed, as a setting changed a moment ago.
  engine::SettingsStore::shared().setIntegerForKey("Speed", 3);
  back();
  auto box = main->leaveBox();
  ASSERT_NE(box, nullptr);
  advance(0.3);

  // A press on Yes that slides off before lifting changes nothing.
  const Vec2 yes = centreOf(box->yesButton());
  loop().dragAt(loop().time(), yes, Vec2(512, 700), 0.2, 5);
  advance(0.3);
  EXPECT_FALSE(director().isEndRequested());
  EXPECT_NE(main->leaveBox(), nullptr);

  tap(yes.x, yes.y);
  EXPECT_TRUE(director().isEndRequested());
  ASSERT_FALSE(eventsOf("leave").empty());
  // No frame runs after the game asked to end.
  const auto frames = director().frameCount();
  advance(1.0);
  EXPECT_EQ(director().frameCount(), frames);

  // What a new process would read.
  engine::SettingsStore reread;
  reread.useFolder(dataFolder().string());
  EXPECT_EQ(reread.getIntegerForKey("Speed"), 3);
}

TEST_F(LeaveBoxTest, UnderTheJavaSideBackStillAsksItForTheExitOffer) {
  setHost(Host::JavaActivity);
  auto main = titleReady();
  ASSERT_NE(main, nullptr);
  const std::size_t before = events().size();
  back();
  EXPECT_EQ(main->leaveBox(), nullptr);
  EXPECT_TRUE(anyJavaCall("getInstance", before));
}

}  // namespace
}  // namespace zeffolo::menus_test
