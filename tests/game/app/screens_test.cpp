// The splash, the round-fade transition between screens, the rule every scene
// change follows, and pausing in the background.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/transition_scene.h"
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

// Moves the harness clock in small known steps and checks which scene the director shows at each
// point. Tests that launch go through the real splash, while the transition and replacement tests
// use bare tagged scenes, so that nothing else changes their scale, visibility or actions.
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
  // Without at least one recorded event the loop below would pass without having compared
  // anything.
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
  // The mask is the last child of the transition. The raw pointer stays usable because the local
  // fade keeps the transition alive.
  engine::Node* mask = fade->children().back().get();

  EXPECT_FALSE(second->isVisible());
  // The scale falls by 16 in half a second, so the 0.6 tolerance allows for about 0.019 s, roughly
  // one frame at 60 per second.
  EXPECT_NEAR(mask->scaleX(), 17.0f, 0.6f);
  advance(0.25);
  EXPECT_NEAR(mask->scaleX(), 9.0f, 0.6f);  // halfway from 17 to 1
  EXPECT_TRUE(first->isVisible());
  // This brings the fade to just over 0.51 s of its 1 s, right after the swap.
  advance(0.26);
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_NEAR(mask->scaleX(), 1.0f, 0.6f);
  advance(0.5);
  EXPECT_EQ(director().runningScene(), second.get());
  EXPECT_FALSE(director().isInTransition());
}

// Each batch of triangles with the clip it was drawn in.
class ClipRecordingRenderer : public engine::Renderer {
 public:
  struct Batch {
    std::vector<engine::Vertex> vertices;
    std::optional<engine::Rect> clip;
  };
  std::vector<Batch> batches;

  void drawTriangles(const engine::Texture*, const engine::Vertex* vertices, int vertexCount,
                     const int*, int, engine::BlendMode) override {
    batches.push_back({std::vector<engine::Vertex>(vertices, vertices + vertexCount),
                       clips_.empty() ? std::nullopt : std::optional(clips_.back())});
  }
  void pushClip(const engine::Rect& rect) override {
    clips_.push_back(clips_.empty() ? rect : clips_.back().intersection(rect));
  }
  void popClip() override { clips_.pop_back(); }

 private:
  std::vector<engine::Rect> clips_;
};

// A scene that draws one triangle of its own colour over the whole screen.
class MarkedScene : public engine::Scene {
 public:
  explicit MarkedScene(engine::Color4B colour) : colour_(colour) {}
  void draw(engine::Renderer& renderer, const engine::AffineTransform&) override {
    const engine::Vertex v[3] = {{{-1000, -1000}, {}, colour_},
                                 {{3000, -1000}, {}, colour_},
                                 {{-1000, 3000}, {}, colour_}};
    renderer.drawTriangles(nullptr, v, 3, nullptr, 0, engine::BlendMode::Alpha);
  }

 private:
  engine::Color4B colour_;
};

bool alphaIs(const std::vector<engine::Vertex>& vertices, std::uint8_t alpha) {
  for (const auto& v : vertices)
    if (v.color.a != alpha) return false;
  return true;
}

// Under the fade's black cover the scenes would be drawn for nothing (on a
// software rasterizer that is the fade's late frames): they are drawn
// clipped to the square round the opening, and the cover's solid black is
// a batch of its own at full opacity, so that it can be drawn unblended.
TEST_F(Screens, TheRoundFadeDrawsTheScenesOnlyWhereItsOpeningShowsThem) {
  const engine::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255};
  auto first = engine::makeNode<MarkedScene>(red);
  run(first);
  auto second = engine::makeNode<MarkedScene>(green);
  auto fade = RoundFadeTransition::create(1.0f, second);
  ASSERT_NE(fade, nullptr);
  director().replaceScene(fade);
  advanceFrames(1);
  ASSERT_TRUE(director().isInTransition());
  struct Moment {
    double after;  // seconds since the last moment
    engine::Color4B shown;
    bool openingCoversTheScreen;
  };
  const Moment moments[] = {
      {0.0, red, true}, {0.25, red, false}, {0.27, green, false}, {0.2, green, false},
      {0.2, green, true}};
  for (const Moment& m : moments) {
    advance(m.after);
    ASSERT_TRUE(director().isInTransition());
    const float scale = fade->children().back()->scaleX();
    SCOPED_TRACE(testing::Message() << "opening at scale " << scale);
    ClipRecordingRenderer renderer;
    director().drawScene(renderer);
    // The scene shown, then the cover's soft edge and its solid black.
    ASSERT_EQ(renderer.batches.size(), 3u);
    const auto& scene = renderer.batches[0];
    const auto& edge = renderer.batches[1];
    const auto& cover = renderer.batches[2];
    EXPECT_EQ(scene.vertices[0].color.g, m.shown.g);
    ASSERT_TRUE(scene.clip.has_value());
    EXPECT_FALSE(edge.clip.has_value());
    EXPECT_FALSE(cover.clip.has_value());
    // Every point of the opening and of its soft edge is inside the clip.
    for (const auto& v : edge.vertices) EXPECT_TRUE(scene.clip->containsPoint(v.position));
    EXPECT_TRUE(alphaIs(cover.vertices, 255));
    EXPECT_FALSE(alphaIs(edge.vertices, 255));
    // The clip is the opening's square (radius 56 at scale 1, and a few
    // units of soft edge), centred on the window.
    EXPECT_NEAR(scene.clip->midX(), 512.0f, 0.5f);
    EXPECT_NEAR(scene.clip->midY(), 384.0f, 0.5f);
    EXPECT_GE(scene.clip->size.width, 2.0f * 56.0f * scale);
    EXPECT_LE(scene.clip->size.width, 2.0f * 56.0f * scale + 8.0f);
    EXPECT_FLOAT_EQ(scene.clip->size.height, scene.clip->size.width);
    EXPECT_EQ(scene.clip->containsPoint({0, 0}) && scene.clip->containsPoint({1024, 768}),
              m.openingCoversTheScreen);
  }
}

TEST_F(Screens, APlainTransitionDrawsItsScenesUnclipped) {
  auto first = engine::makeNode<MarkedScene>(engine::Color4B{255, 0, 0, 255});
  run(first);
  auto second = engine::makeNode<MarkedScene>(engine::Color4B{0, 255, 0, 255});
  director().replaceScene(engine::TransitionScene::create(1.0f, second));
  advanceFrames(1);
  ASSERT_TRUE(director().isInTransition());
  ClipRecordingRenderer renderer;
  director().drawScene(renderer);
  ASSERT_EQ(renderer.batches.size(), 2u);  // both scenes, neither hidden
  for (const auto& b : renderer.batches) EXPECT_FALSE(b.clip.has_value());
}

TEST_F(Screens, SceneChangesStopTheOutgoingActionsAndApplyTheStoredScale) {
  installSceneReplacementRule();
  settings::store(keys::Scale_Ratio, 0.9f);
  auto first = sceneWithTag(1);
  run(first);
  advanceFrames(1);
  // Set to something other than 1 so that the check after the push proves the outgoing scene's
  // scale was reset.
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
  // Checked before another frame runs, so the actions must stop within replaceScene itself.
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
  // The 5 s spent paused must not count, so the splash still needs its full 1.5 s here.
  advance(1.6);
  EXPECT_NE(runningLayer<Main_Screen>(), nullptr);
}

}  // namespace
}  // namespace zeffolo
