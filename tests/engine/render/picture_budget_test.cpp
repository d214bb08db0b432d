// The picture cache keeps what a screen let go, so that coming back decodes
// nothing, within its budget: over it the least recently used pictures go
// first, and never one that is on screen or listed for the coming screens.
// Decodes are counted, not timed.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

// Every picture here is 10 x 10: 400 bytes of pixels.
constexpr std::size_t kPictureBytes = 10 * 10 * 4;

class PictureBudget : public PictureFolderTest {
 protected:
  void TearDown() override {
    TextureCache::shared().setBudgetBytes(TextureCache::kDefaultBudgetBytes);
    PictureFolderTest::TearDown();
  }
  void writePictures(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      Image image{10, 10, std::vector<std::uint8_t>(kPictureBytes, 90)};
      ASSERT_TRUE(image.savePng((dir_ / name).string()));
    }
  }
  // Asks for a picture as a screen would, and lets it go at once.
  void use(const char* name) { (void)TextureCache::shared().addImage(name); }
  // Looked at last in a test: find counts as a use.
  bool cached(const char* name) { return TextureCache::shared().find(name) != nullptr; }
  std::uint64_t decodes() const { return TextureCache::shared().decodes(); }

};

}  // namespace

TEST_F(PictureBudget, OverTheBudgetTheLeastRecentlyUsedPicturesGoFirst) {
  writePictures({"a.png", "b.png", "c.png", "d.png"});
  auto& cache = TextureCache::shared();
  cache.setBudgetBytes(2 * kPictureBytes);
  use("a.png");
  use("b.png");
  use("c.png");
  EXPECT_EQ(cache.trimToBudget(), 1u);  // a, the oldest
  EXPECT_EQ(cache.count(), 2u);
  // b asked for again (no decode) is now newer than c: d's arrival sends c.
  const auto before = decodes();
  use("b.png");
  EXPECT_EQ(decodes(), before);
  use("d.png");
  EXPECT_EQ(decodes(), before + 1);
  EXPECT_EQ(cache.trimToBudget(), 1u);
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_TRUE(cached("b.png"));
  EXPECT_TRUE(cached("d.png"));
  EXPECT_FALSE(cached("c.png"));
  EXPECT_FALSE(cached("a.png"));
  // Within the budget nothing goes.
  EXPECT_EQ(cache.trimToBudget(), 0u);
}

TEST_F(PictureBudget, PicturesOnScreenOrListedForTheComingScreensNeverGo) {
  writePictures({"shown.png", "coming.png", "old.png"});
  auto& cache = TextureCache::shared();
  cache.setBudgetBytes(0);
  auto screen = Scene::create();
  screen->addChild(Sprite::create("shown.png"));
  Director::shared().runWithScene(screen);
  use("old.png");
  cache.preload({"coming.png"}, [](std::function<void()> task) {
    Director::shared().post(std::move(task));
  });
  cache.waitForPreloads();
  Director::shared().tick(1.0 / 60.0);
  ASSERT_EQ(cache.count(), 2u);  // old.png went with the preload's trim
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(cache.trimToBudget(), 0u);
    Director::shared().tick(1.0 / 60.0);
  }
  EXPECT_TRUE(cached("shown.png"));
  EXPECT_TRUE(cached("coming.png"));
  EXPECT_FALSE(cached("old.png"));
  // Off the screen, and the next preload names other pictures: both may go.
  Director::shared().replaceScene(Scene::create());
  screen.reset();
  cache.preload({}, [](std::function<void()> task) { Director::shared().post(std::move(task)); });
  Director::shared().tick(1.0 / 60.0);
  EXPECT_EQ(cache.count(), 0u);
}

// Two screens and back, as the game's walks go: the way back decodes
// nothing, while the budget holds both; with no room it decodes the first
// screen again, as the game did before it kept pictures.
TEST_F(PictureBudget, AReturnVisitDecodesNothingWhileBothScreensFit) {
  writePictures({"title_1.png", "title_2.png", "game_1.png", "game_2.png", "both.png"});
  auto screenOf = [](std::initializer_list<const char*> names) {
    auto scene = Scene::create();
    for (const char* n : names) scene->addChild(Sprite::create(n));
    return scene;
  };
  struct Case {
    std::size_t budget;
    std::uint64_t decodesOnTheWayBack;
  };
  for (const Case c : {Case{5 * kPictureBytes, 0}, Case{0, 2}}) {
    auto& cache = TextureCache::shared();
    cache.removeAll();
    cache.setBudgetBytes(c.budget);
    auto& director = Director::shared();
    director.reset();
    director.runWithScene(screenOf({"title_1.png", "title_2.png", "both.png"}));
    director.tick(1.0 / 60.0);
    director.replaceScene(screenOf({"game_1.png", "game_2.png", "both.png"}));
    director.tick(1.0 / 60.0);
    const auto before = decodes();
    director.replaceScene(screenOf({"title_1.png", "title_2.png", "both.png"}));
    director.tick(1.0 / 60.0);
    EXPECT_EQ(decodes() - before, c.decodesOnTheWayBack) << "budget " << c.budget;
  }
}
