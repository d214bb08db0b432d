// The bound on decoded effects, with small sounds and a small bound: which go
// when it is passed, and which must stay.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/detail/sound_cache.h"

namespace {

// A sound stands in as a number; the test records which are released and
// which are sounding.
struct Fixture {
  std::set<int> sounding;
  std::vector<int> released;
  engine::detail::SoundCache<int> cache{100, [this](int s) { return sounding.count(s) != 0; },
                                        [this](int s) { released.push_back(s); }};
};

TEST(SoundCache, PastTheBoundThePlayedLongestAgoGoFirst) {
  Fixture f;
  f.cache.add("a", 1, 40);
  f.cache.add("b", 2, 40);
  EXPECT_EQ(f.cache.find("a"), 1);  // a is played again: b is now the oldest
  f.cache.add("c", 3, 40);
  EXPECT_EQ(f.released, std::vector<int>{2});
  EXPECT_FALSE(f.cache.contains("b"));
  EXPECT_EQ(f.cache.find("b"), 0);
  EXPECT_EQ(f.cache.bytes(), 80u);
  // Under the bound nothing more goes.
  f.cache.add("d", 4, 20);
  EXPECT_EQ(f.released, std::vector<int>{2});
  EXPECT_EQ(f.cache.bytes(), 100u);
  // One large sound makes room for itself from the oldest up: a (used at
  // the second step) before c and d.
  f.cache.add("e", 5, 60);
  EXPECT_EQ(f.released, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(f.cache.bytes(), 80u);
}

TEST(SoundCache, ASoundThatIsSoundingIsNeverFreedUnderIt) {
  Fixture f;
  f.cache.add("long music", 1, 60);
  f.sounding.insert(1);
  f.cache.add("blip", 2, 30);
  f.cache.add("pop", 3, 30);  // over the bound: blip goes, the sounding one stays
  EXPECT_EQ(f.released, std::vector<int>{2});
  EXPECT_TRUE(f.cache.contains("long music"));
  // While everything else is sounding too, the bound waits.
  f.sounding.insert(3);
  f.cache.add("cheer", 4, 50);
  EXPECT_EQ(f.released, std::vector<int>{2});
  EXPECT_EQ(f.cache.bytes(), 140u);
  EXPECT_TRUE(f.cache.contains("cheer"));  // the one about to play stays as well
  // Once it has stopped, the next addition brings the total down again.
  f.sounding.clear();
  f.cache.add("tap", 5, 10);
  EXPECT_LE(f.cache.bytes(), 100u);
  EXPECT_TRUE(f.cache.contains("tap"));
  EXPECT_FALSE(f.cache.contains("long music"));
}

TEST(SoundCache, ASoundLargerThanTheBoundStillPlaysAndEachIsReleasedOnce) {
  std::vector<int> released;
  {
    engine::detail::SoundCache<int> cache{100, [](int) { return false; },
                                          [&released](int s) { released.push_back(s); }};
    cache.add("small", 1, 10);
    EXPECT_EQ(cache.add("huge", 2, 500), 2);
    EXPECT_EQ(released, std::vector<int>{1});
    EXPECT_TRUE(cache.contains("huge"));
    // A second decode of a key held already gives the held one back.
    EXPECT_EQ(cache.add("huge", 3, 500), 2);
    EXPECT_EQ(released, (std::vector<int>{1, 3}));
    EXPECT_EQ(cache.bytes(), 500u);
  }
  EXPECT_EQ(released, (std::vector<int>{1, 3, 2}));
}

}  // namespace
