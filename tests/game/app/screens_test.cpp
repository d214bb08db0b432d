// The splash, the round-fade transition between screens, the rule every scene
// change follows, and pausing in the background.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "game/app/game_application.h"
#include "game/app/splash_screen.h"
#include "game/core/globals.h"
#include "game/core/round_fade_transition.h"
#include "game/core/settings.h"
#include "game/menus/main_screen.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

using testing_support::GameHarness;

class Screens : public GameHarness {};

// The launch runs the splash first; after 1.5 s the title takes over
// without a transition, with its music and its particles.
TEST_F(Screens, SplashHandsOverToTheTitleAfterOneAndAHalfSecondsWithoutTransition) {
  launch();
  ASSERT_NE(runningLayer<SplashScreen>(), nullptr);
  advance(1.45);
  EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
  advance(0.1);
  EXPECT_NE(runningLayer<Main_Screen>(), nullptr);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_EQ(audio().musicFile(), "MAIN SCREEN MUSIC .mp3");
  EXPECT_TRUE(isMainScreen);
  EXPECT_NE(parOBJ.lock(), nullptr);
}

TEST_F(Screens, SplashIgnoresTheBackKey) {
  launch();
  advance(0.5);
  back();
  advance(0.5);
  EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
  EXPECT_TRUE(eventsOf("java").size() > 0);
  for (const auto& e : eventsOf("java")) EXPECT_NE(e.details.value("method", ""), "getInstance");
}

TEST_F(Screens, SplashShowsItsPictureFullScreen) {
  launch();
  auto splash = runningLayer<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  ASSERT_EQ(splash->childCount(), 1u);
  auto picture = splash->children().front();
  EXPECT_EQ(picture->position(), engine::Vec2(512, 384));
  EXPECT_EQ(picture->boundingBox(), engine::Rect(0, 0, 1024, 768));
}

// An empty scene told apart by its tag.
engine::ScenePtr sceneWithTag(int tag) {
  auto scene = engine::Scene::create();
  scene->setTag(tag);
  return scene;
}

TEST_F(Screens, RoundFadeClosesSwapsAtHalfTimeAndOpens) {
  auto first = sceneWithTag(1);
  run(first);
  auto second = sceneWithTag(2);
  auto fade = RoundFadeTransition::create(1.0f, second);
  ASSERT_NE(fade, nullptr);
  director().replaceScene(fade);
  advanceFrames(1);
  ASSERT_TRUE(director().isInTransition());
  engine::Node* mask = fade->children().back().get();

  EXPECT_FALSE(second->isVisible());
  EXPECT_NEAR(mask->scaleX(), 17.0f, 0.6f);
  advance(0.25);
  EXPECT_NEAR(mask->scaleX(), 9.0f, 0.6f);  // halfway from 17 to 1
  EXPECT_TRUE(first->isVisible());
  advance(0.26);
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_NEAR(mask->scaleX(), 1.0f, 0.6f);
  advance(0.5);
  EXPECT_EQ(director().runningScene(), second.get());
  EXPECT_FALSE(director().isInTransition());
}

TEST_F(Screens, SceneChangesStopTheOutgoingActionsAndApplyTheStoredScale) {
  installSceneReplacementRule();
  settings::store(keys::Scale_Ratio, 0.9f);
  auto first = sceneWithTag(1);
  run(first);
  advanceFrames(1);
  first->setScaleY(0.5f);
  first->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));

  auto pushed = sceneWithTag(2);
  director().pushScene(pushed);
  advanceFrames(1);
  EXPECT_FLOAT_EQ(pushed->scaleY(), 0.9f);
  EXPECT_FLOAT_EQ(first->scaleY(), 1.0f);
  EXPECT_EQ(first->numberOfRunningActions(), 1u);  // a push keeps them

  director().popScene();
  advanceFrames(1);
  auto replacement = sceneWithTag(3);
  director().replaceScene(replacement);
  EXPECT_EQ(first->numberOfRunningActions(), 0u);
  advanceFrames(1);
  EXPECT_FLOAT_EQ(replacement->scaleY(), 0.9f);
}

TEST_F(Screens, BackgroundPausesTheGameAndTheMusic) {
  launch();
  engine::audio().playBackgroundMusic("MAIN SCREEN MUSIC .mp3", true);
  GameApplication app;
  app.applicationDidEnterBackground();
  EXPECT_TRUE(director().isPaused());
  EXPECT_TRUE(audio().isMusicPaused());
  // Paused: the splash does not hand over however long it stays down.
  advance(5.0);
  EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
  app.applicationWillEnterForeground();
  EXPECT_FALSE(director().isPaused());
  EXPECT_FALSE(audio().isMusicPaused());
  advance(1.6);
  EXPECT_NE(runningLayer<Main_Screen>(), nullptr);
}

}  // namespace
}  // namespace zeffolo
