// A child goes back and forth between the title, the level screen and the
// games all day: once each screen has been seen, going back to any of them
// decodes no picture. Counted in decodes, on the fixed frame clock.
#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "game/core/navigation.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

class PictureCacheWalk : public testing_support::GameHarness {
 protected:
  // Goes to a screen and stays until its fade is over and the pictures
  // read ahead for the screens after it have joined the cache.
  void visit(Screen screen) {
    ASSERT_TRUE(goTo(screen, 1.0f));
    advance(1.5);
    engine::TextureCache::shared().waitForPreloads();
    advanceFrames(2);
  }
  void walk() {
    for (Screen s : {Screen::Level, Screen::FreePlay, Screen::Level, Screen::Numbers,
                     Screen::Level, Screen::Alphabet, Screen::Level, Screen::Main})
      visit(s);
  }
};

TEST_F(PictureCacheWalk, ASecondWalkOverEveryScreenDecodesNothing) {
  launch();
  advance(2.0);  // the splash hands over to the title
  auto& cache = engine::TextureCache::shared();
  walk();
  const auto afterFirst = cache.decodes();
  walk();
  EXPECT_EQ(cache.decodes(), afterFirst);
  // And it stays within its budget.
  EXPECT_LE(cache.bytes(), cache.budgetBytes());
}

}  // namespace
}  // namespace zeffolo
