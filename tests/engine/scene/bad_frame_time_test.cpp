// A host that sends a frame time that cannot be one (NaN, negative, hours)
// on every frame, as a Java side gone wrong may: the game goes on, and the
// log gets the first such frame and then a count, not a line per frame.
#include <cmath>
#include <limits>
#include <string>

#include "engine/scene/scene.h"
#include "support/harness.h"

namespace {

using testing_support::EngineHarness;

class BadFrameTimes : public EngineHarness {
 protected:
  int tickLines() const {
    int n = 0;
    for (const auto& l : logs()) n += l.rfind("tick: ", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(BadFrameTimes, TheFirstIsLoggedThenOnlyACount) {
  run(engine::Scene::create());
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), -1.0, 1e9,
                        std::numeric_limits<double>::infinity()};
  const double before = now();
  for (int i = 0; i < 10000; ++i) {
    director().tick(bad[i % 4]);
    director().tick(1.0 / 60.0);  // good frames between do not start the lines again
  }
  // Of the four kinds, 1e9 and infinity carry the longest frame; NaN and -1
  // carry none.
  EXPECT_NEAR(now() - before, 10000 * (1.0 / 60.0) + 5000 * engine::Director::kLongestFrame, 1e-6);
  EXPECT_TRUE(logged("tick: a frame of nan s counts as 0 s"));
  EXPECT_TRUE(logged("tick: 10000 frames so far came with a frame time that cannot be one"));
  EXPECT_EQ(tickLines(), 5);  // the first, then 10, 100, 1000 and 10000
}

}  // namespace
