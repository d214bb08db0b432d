// Pictures read through the file search path: decoded once, and a missing or
// broken one stands in as a placeholder with one log line naming it.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/base/files.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zeffolo_texture_cache_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    savedPaths_ = Files::shared().searchPaths();
    Files::shared().setSearchPaths({dir_.string()});
    TextureCache::shared().removeAll();
    // No room to keep pictures no screen holds: what these tests check is
    // what goes when, and the budget's own tests are in picture_budget_test.
    TextureCache::shared().setBudgetBytes(0);
  }
  void TearDown() override {
    TextureCache::shared().removeAll();
    TextureCache::shared().setBudgetBytes(TextureCache::kDefaultBudgetBytes);
    Files::shared().setSearchPaths(savedPaths_);
    fs::remove_all(dir_);
  }
  // A 3 x 2 PNG: top row red, green, blue; bottom row white, half-transparent black, clear.
  void writePng(const std::string& name) {
    Image image{3, 2, {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                       255, 255, 255, 255, 0, 0,   0, 128, 0, 0, 0,   0}};
    ASSERT_TRUE(image.savePng((dir_ / name).string()));
  }
  fs::path dir_;
  std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(TextureCacheTest, DecodesAPictureOnceWithItsPixels) {
  writePng("tiny.png");
  TexturePtr first = TextureCache::shared().addImage("tiny.png");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->isPlaceholder());
  EXPECT_EQ(first->width(), 3);
  EXPECT_EQ(first->height(), 2);
  const std::vector<std::uint8_t> want = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                                          255, 255, 255, 255, 0, 0,   0, 128, 0, 0, 0,   0};
  EXPECT_EQ(first->pixels(), want);
  EXPECT_EQ(TextureCache::shared().addImage("tiny.png"), first);
  EXPECT_EQ(TextureCache::shared().find("tiny.png"), first);
  EXPECT_EQ(TextureCache::shared().count(), 1u);
}

TEST_F(TextureCacheTest, MissingPictureGivesPlaceholderAndOneLogLine) {
  LogCapture logs;
  TexturePtr first = TextureCache::shared().addImage("no such balloon.png");
  TexturePtr again = TextureCache::shared().addImage("no such balloon.png");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isPlaceholder());
  EXPECT_EQ(again, first);
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("no such balloon.png"), std::string::npos) << logs.lines[0];

  // A sprite of it still draws: a plain square of the placeholder's size.
  auto sprite = Sprite::create("no such balloon.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->contentSize(), first->size());
  sprite->setPosition(100, 75);
  auto root = Node::create();
  root->addChild(sprite);
  EXPECT_COLOR(at(drawTree(*root), 100, 75), (Color4B{255, 0, 255, 255}));
  EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(TextureCacheTest, BrokenPictureGivesPlaceholderAndNamesTheFile) {
  {
    std::ofstream out(dir_ / "broken.png", std::ios::binary);
    out << "\x89PNG\r\n\x1a\n this is not really a picture";
  }
  LogCapture logs;
  TexturePtr texture = TextureCache::shared().addImage("broken.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isPlaceholder());
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("broken.png"), std::string::npos) << logs.lines[0];
}

TEST_F(TextureCacheTest, RegisteredTexturesAreFoundAndRemoved) {
  auto texture = solidTexture(4, 4, kRed, "made");
  TextureCache::shared().add("made", texture);
  EXPECT_EQ(TextureCache::shared().find("made"), texture);
  EXPECT_EQ(TextureCache::shared().find("other"), nullptr);
  TextureCache::shared().removeAll();
  EXPECT_EQ(TextureCache::shared().count(), 0u);
}

TEST(Texture, FromEncodedRejectsWhatIsNotAPicture) {
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(Texture::fromEncoded(junk, sizeof junk, "junk"), nullptr);
  EXPECT_EQ(Texture::fromEncoded(nullptr, 0, "empty"), nullptr);
}

// Over hours of play every screen's pictures would pile up: when a screen is
// let go, the pictures only the cache still holds go with it; those the next
// screen shows, those handed in, and the stand-ins of missing files stay.
TEST_F(TextureCacheTest, AScreenLeftBehindTakesItsPicturesAlongUnlessTheNextShowsThem) {
  writePng("old_only.png");
  writePng("shared.png");
  auto& cache = TextureCache::shared();
  auto& director = Director::shared();
  director.reset();
  auto oldScreen = Scene::create();
  oldScreen->addChild(Sprite::create("old_only.png"));
  oldScreen->addChild(Sprite::create("shared.png"));
  oldScreen->addChild(Sprite::create("missing.png"));
  cache.add("handed-in", solidTexture(2, 2, kRed));
  director.runWithScene(oldScreen);
  oldScreen.reset();
  auto next = Scene::create();
  next->addChild(Sprite::create("shared.png"));
  director.replaceScene(next);
  next.reset();
  EXPECT_EQ(cache.count(), 4u);
  director.tick(1.0 / 60.0);

  EXPECT_EQ(cache.find("old_only.png"), nullptr);
  EXPECT_NE(cache.find("shared.png"), nullptr);
  EXPECT_NE(cache.find("missing.png"), nullptr);
  EXPECT_NE(cache.find("handed-in"), nullptr);
  // Asked for again, it is read again.
  EXPECT_FALSE(cache.addImage("old_only.png")->isPlaceholder());
  director.reset();
}

// Pictures decoded ahead on a worker join the cache only through the
// director's tasks, between frames, and what a screen gets is the same
// picture it would have read itself.
namespace {

// Runs frames until every preloaded picture has come back (the worker runs
// on its own clock; the frames stay on the fixed one).
void framesUntilPreloaded() {
  for (int i = 0; i < 5000 && TextureCache::shared().preloadsPending() != 0; ++i) {
    Director::shared().tick(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(TextureCache::shared().preloadsPending(), 0u);
}

void postToDirector(std::function<void()> task) {
  Director::shared().post(std::move(task));
}

}  // namespace

TEST_F(TextureCacheTest, PreloadedPictureIsTheOneAScreenWouldReadAndJoinsOnlyBetweenFrames) {
  writePng("ahead.png");
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  cache.preload({"ahead.png", "not there.png"}, postToDirector);
  // Nothing reaches the cache from the worker itself: once it has decoded
  // the picture and handed it back, the cache still lacks it until a frame
  // runs the hand-back.
  cache.waitForPreloads();
  EXPECT_EQ(cache.find("ahead.png"), nullptr);
  framesUntilPreloaded();
  TexturePtr ahead = cache.find("ahead.png");
  ASSERT_NE(ahead, nullptr);
  // Gone from the disk, the screen still gets the decoded picture, and the
  // same pixels as a read of its own.
  fs::remove(dir_ / "ahead.png");
  EXPECT_EQ(cache.addImage("ahead.png"), ahead);
  const std::vector<std::uint8_t> want = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                                          255, 255, 255, 255, 0, 0,   0, 128, 0, 0, 0,   0};
  EXPECT_EQ(ahead->pixels(), want);
  // A missing file is left to addImage, which reports it as always.
  EXPECT_EQ(cache.find("not there.png"), nullptr);
  LogCapture logs;
  EXPECT_TRUE(cache.addImage("not there.png")->isPlaceholder());
  EXPECT_EQ(logs.lines.size(), 1u);
}

// A screen lists pictures that a visit may never show (a pop's pieces of a
// colour never popped): a missing one is still named, once, when it is listed.
TEST_F(TextureCacheTest, AMissingPictureListedForPreloadIsNamedOnceWhenListed) {
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  LogCapture logs;
  cache.preload({"never popped.png"}, postToDirector);
  cache.preload({"never popped.png"}, postToDirector);
  framesUntilPreloaded();
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("missing picture \"never popped.png\""), std::string::npos)
      << logs.lines[0];
  EXPECT_EQ(cache.find("never popped.png"), nullptr);
}

TEST_F(TextureCacheTest, APictureReadBeforeItsPreloadLandsKeepsTheOneRead) {
  writePng("raced.png");
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  cache.preload({"raced.png"}, postToDirector);
  TexturePtr read = cache.addImage("raced.png");
  framesUntilPreloaded();
  EXPECT_EQ(cache.find("raced.png"), read);
  EXPECT_EQ(cache.count(), 1u);
}

TEST_F(TextureCacheTest, PreloadedPicturesOutliveTheSweepUntilTheNextPreloadNamesOthers) {
  writePng("next_screen.png");
  writePng("other_screen.png");
  writePng("shown.png");
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  cache.preload({"next_screen.png"}, postToDirector);
  framesUntilPreloaded();
  EXPECT_EQ(cache.removeUnused(), 0u);
  EXPECT_NE(cache.find("next_screen.png"), nullptr);
  // The child went elsewhere: the new screen's preload lets the unused
  // picture go at once, not at the end of the fade, while what a screen
  // still shows stays.
  TexturePtr shown = cache.addImage("shown.png");
  cache.preload({"other_screen.png"}, postToDirector);
  EXPECT_EQ(cache.find("next_screen.png"), nullptr);
  EXPECT_EQ(cache.find("shown.png"), shown);
  framesUntilPreloaded();
  EXPECT_NE(cache.find("other_screen.png"), nullptr);
  EXPECT_EQ(cache.removeUnused(), 0u);
}

// A screen that asks for pictures still on their way from the worker takes
// them over: none waits for a later frame, and none is read a second time
// beside the worker's copy (two of each picture at once, in the fade).
TEST_F(TextureCacheTest, AScreenAskingForPicturesOnTheirWayTakesThemOver) {
  const std::vector<std::string> names = {"way_1.png", "way_2.png", "way_3.png", "way_4.png"};
  for (const auto& n : names) writePng(n);
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  cache.preload(names, postToDirector);
  ASSERT_EQ(cache.preloadsPending(), names.size());
  std::vector<TexturePtr> read;
  for (const auto& n : names) read.push_back(cache.addImage(n));
  EXPECT_EQ(cache.preloadsPending(), 0u);
  // Whatever the worker still decodes is handed back by now, and the frames
  // after run it: a second copy would show here.
  cache.waitForPreloads();
  for (int i = 0; i < 3; ++i) Director::shared().tick(1.0 / 60.0);
  EXPECT_EQ(cache.count(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(read[i]->isPlaceholder()) << names[i];
    EXPECT_EQ(cache.find(names[i]), read[i]) << names[i];
    EXPECT_EQ(read[i]->width(), 3) << names[i];
  }
  // They are the screen's now, not preloads kept past the sweep.
  read.clear();
  EXPECT_EQ(cache.removeUnused(), names.size());
}

TEST_F(TextureCacheTest, APictureTheLeavingScreenHoldsIsKeptForTheNextScreen) {
  writePng("both_screens.png");
  writePng("leaving_only.png");
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  TexturePtr shown = cache.addImage("both_screens.png");
  TexturePtr gone = cache.addImage("leaving_only.png");
  // The next screen wants one of the pictures the leaving one shows.
  cache.preload({"both_screens.png"}, postToDirector);
  framesUntilPreloaded();
  shown.reset();
  gone.reset();
  // The leaving screen's sweep: only the picture nobody wants goes.
  EXPECT_EQ(cache.removeUnused(), 1u);
  EXPECT_EQ(cache.find("leaving_only.png"), nullptr);
  ASSERT_NE(cache.find("both_screens.png"), nullptr);
  // Read by the next screen from the cache, with the file gone.
  fs::remove(dir_ / "both_screens.png");
  EXPECT_FALSE(cache.addImage("both_screens.png")->isPlaceholder());
}

// The sweep runs in the frame that lets a screen go; the pictures it drops
// are freed at the starts of the next frames instead, not all in that one,
// and at least one at each, so a screen's pictures are all gone after as
// many frames as it had pictures.
TEST_F(TextureCacheTest, SweptPicturesAreFreedAtTheNextFrameStarts) {
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  std::vector<std::weak_ptr<Texture>> swept;
  for (const char* name : {"swept_1.png", "swept_2.png", "swept_3.png"}) {
    writePng(name);
    swept.push_back(cache.addImage(name));
  }
  EXPECT_EQ(cache.removeUnused(), 3u);
  EXPECT_EQ(cache.find("swept_1.png"), nullptr);
  for (const auto& t : swept) EXPECT_FALSE(t.expired());
  for (int frame = 0; frame < 3; ++frame) Director::shared().tick(1.0 / 60.0);
  for (const auto& t : swept) EXPECT_TRUE(t.expired());
  // removeAll frees at once.
  std::weak_ptr<Texture> dropped = cache.addImage("swept_1.png");
  EXPECT_EQ(cache.removeUnused(), 1u);
  cache.removeAll();
  EXPECT_TRUE(dropped.expired());
}

TEST_F(TextureCacheTest, PreloadsStartedBeforeRemoveAllAreDropped) {
  writePng("stale.png");
  auto& cache = TextureCache::shared();
  Director::shared().reset();
  cache.preload({"stale.png"}, postToDirector);
  cache.removeAll();
  // The worker's hand-back has been given to the director, and the frames
  // run it: the stale picture must not join.
  cache.waitForPreloads();
  for (int i = 0; i < 3; ++i) Director::shared().tick(1.0 / 60.0);
  EXPECT_EQ(cache.find("stale.png"), nullptr);
}

// A screen about to be built reads the pictures the worker did not get to,
// several at once while it is built: each is the picture addImage would have
// read, one by one, whether the build asks for it before it is read or after,
// and one the worker still has queued is read once, not twice.
TEST_F(TextureCacheTest, PicturesReadTogetherAreTheOnesReadOneByOne) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    names.push_back("together_" + std::to_string(i) + ".png");
    writePng(names.back());
  }
  // A 2 x 1 PNG without alpha, (10, 20, 30) and (40, 50, 60): the decoder
  // gives it as RGB, not RGBA, like our skies.
  {
    const unsigned char rgbPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b,
        0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0,
        0x12, 0x91, 0xd3, 0x30, 0xb2, 0x01, 0x00, 0x02, 0x37, 0x00, 0xd3, 0x5b, 0x56, 0x51, 0xd8,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    std::ofstream out(dir_ / "opaque.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(rgbPng), sizeof rgbPng);
  }
  names.push_back("opaque.png");
  auto& cache = TextureCache::shared();
  Director::shared().reset();

  std::vector<std::vector<std::uint8_t>> oneByOne;
  for (const auto& n : names) oneByOne.push_back(cache.addImage(n)->pixels());
  EXPECT_EQ(oneByOne.back(), (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
  cache.removeAll();

  cache.preload({names[3], names[4]}, postToDirector);
  cache.addImages(names);
  // Asked for during the build: the one asked for, whether a thread has
  // read it yet or not.
  TexturePtr shown = cache.addImage(names[0]);
  EXPECT_EQ(shown->pixels(), oneByOne[0]);
  ASSERT_NE(cache.find(names[12]), nullptr);
  EXPECT_EQ(cache.find(names[12])->pixels(), oneByOne[12]);
  cache.finishImages();
  for (std::size_t i = 0; i < names.size(); ++i) {
    TexturePtr texture = cache.find(names[i]);
    if (texture == nullptr) {
      // Only one the worker had in hand is left to its hand-back.
      framesUntilPreloaded();
      texture = cache.find(names[i]);
    }
    ASSERT_NE(texture, nullptr) << names[i];
    EXPECT_FALSE(texture->isPlaceholder()) << names[i];
    EXPECT_EQ(texture->pixels(), oneByOne[i]) << names[i];
  }
  framesUntilPreloaded();
  EXPECT_EQ(cache.count(), names.size());
  // Kept past the sweep like preloaded pictures, until a preload names
  // others; the one the screen shows stays as long as it does.
  EXPECT_EQ(cache.removeUnused(), 0u);
  cache.preload({}, postToDirector);
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.find(names[0]), shown);
}

// A broken picture read with a screen's batch is named when it is read,
// whether the screen ever shows it or not, and only then; a missing one is
// left to addImage, which reports it when the screen asks.
TEST_F(TextureCacheTest, BrokenPicturesReadTogetherAreNamedWhenReadAndMissingOnesWhenAsked) {
  writePng("fine.png");
  {
    std::ofstream out(dir_ / "broken.png", std::ios::binary);
    out << "\x89PNG\r\n\x1a\n not a picture";
  }
  auto& cache = TextureCache::shared();
  LogCapture logs;
  cache.addImages({"fine.png", "broken.png", "gone.png", "fine.png"});
  cache.finishImages();
  EXPECT_EQ(cache.count(), 2u);
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("cannot decode picture \"broken.png\""), std::string::npos)
      << logs.lines[0];
  EXPECT_TRUE(cache.addImage("broken.png")->isPlaceholder());
  EXPECT_TRUE(cache.addImage("gone.png")->isPlaceholder());
  EXPECT_EQ(logs.lines.size(), 2u);
}

// `--assets assets` gives search paths relative to the working folder: the
// paths the main thread resolves are relative too, and the worker and the
// threads that read a build's pictures must read them as they stand, not
// look them up in the search paths a second time.
TEST_F(TextureCacheTest, PicturesUnderARelativeAssetFolderAreReadAheadToo) {
  writePng("relative_ahead.png");
  writePng("relative_together.png");
  const fs::path saved = fs::current_path();
  fs::current_path(dir_.parent_path());
  Files::shared().setSearchPaths({dir_.filename().string()});
  auto& cache = TextureCache::shared();
  Director::shared().reset();

  cache.preload({"relative_ahead.png"}, postToDirector);
  framesUntilPreloaded();
  cache.addImages({"relative_together.png"});
  cache.finishImages();
  fs::current_path(saved);
  // Both were read off the main thread: in the cache before any screen asked.
  for (const char* name : {"relative_ahead.png", "relative_together.png"}) {
    TexturePtr texture = cache.find(name);
    ASSERT_NE(texture, nullptr) << name;
    EXPECT_FALSE(texture->isPlaceholder()) << name;
    EXPECT_EQ(texture->width(), 3) << name;
  }
}
