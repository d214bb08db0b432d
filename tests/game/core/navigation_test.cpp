// The navigation point: a screen asks for another by name, and gets what the
// shell registered, or nothing (and then nothing changes).
#include "game/core/navigation.h"

#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "game/core/round_fade_transition.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

class NavigationTest : public testing_support::GameHarness {
 protected:
  // The registry outlives a test, and one factory below captures that test's locals by reference.
  // Clearing it here keeps a later call from reaching dead variables.
  void TearDown() override {
    registerScreen(Screen::Numbers, nullptr);
    GameHarness::TearDown();
  }
};

// Registering nullptr empties the entry. goTo must then return false and start no transition.
TEST_F(NavigationTest, AScreenWithoutAFactoryIsNotMadeAndTheRunningSceneStays) {
  launch();
  registerScreen(Screen::Numbers, nullptr);
  EXPECT_EQ(makeScreen(Screen::Numbers), nullptr);
  engine::Scene* before = director().runningScene();
  EXPECT_FALSE(goTo(Screen::Numbers, 1.0f));
  // A scene change shows only once a frame has run, so the check waits for one.
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), before);
  EXPECT_FALSE(director().isInTransition());
}

TEST_F(NavigationTest, GoingToARegisteredScreenFadesIntoANewSceneOfIt) {
  launch();
  int made = 0;
  engine::Scene* last = nullptr;
  registerScreen(Screen::Numbers, [&] {
    ++made;
    auto scene = engine::sceneWith(engine::Layer::create());
    // A bare pointer kept for the comparison at the end; the returned scene pointer carries the
    // ownership.
    last = scene.get();
    return scene;
  });
  ASSERT_TRUE(goTo(Screen::Numbers, 1.0f));
  EXPECT_EQ(made, 1);
  advanceFrames(1);
  // During the change the transition is itself the running scene, and it gives way to the new one
  // after its full second.
  auto* fade = dynamic_cast<RoundFadeTransition*>(director().runningScene());
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->duration(), 1.0f);
  advance(1.0);
  EXPECT_EQ(director().runningScene(), last);
}

// Builds each screen without running it, so a missing registration fails here by its number.
TEST_F(NavigationTest, TheLaunchRegistersEveryScreenThatExists) {
  launch();
  for (Screen s : {Screen::Splash, Screen::Main, Screen::Level, Screen::FreePlay})
    EXPECT_NE(makeScreen(s), nullptr) << static_cast<int>(s);
}

}  // namespace
}  // namespace zeffolo
