// The fixed-clock loop that scripts and tests drive the game through: work
// waits in time order and a frame touches only what is due.
#include "engine/scene/headless_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "support/harness.h"

namespace {

using namespace engine;
using testing_support::EngineHarness;

// Records every touch phase it sees, with the frame it came in.
class TouchLog : public Layer {
 public:
  static std::shared_ptr<TouchLog> create() {
    auto l = makeNode<TouchLog>();
    if (l) l->setTouchEnabled(true);
    return l;
  }
  void onTouchesBegan(const std::vector<Touch>& t) override { record("began", t); }
  void onTouchesMoved(const std::vector<Touch>& t) override { record("moved", t); }
  void onTouchesEnded(const std::vector<Touch>& t) override { record("ended", t); }

  std::vector<std::string> lines;

 private:
  void record(const char* what, const std::vector<Touch>& touches) {
    for (const auto& t : touches) {
      lines.push_back(std::to_string(Director::shared().frameCount()) + " " + what + " " +
                      std::to_string(t.id) + " " +
                      std::to_string(static_cast<int>(t.location.x + 0.5f)));
    }
  }
};

class Loop : public EngineHarness {};

TEST_F(Loop, AFrameRunsWhatIsDueAndTheRestWaitsItsTurn) {
  run(Scene::create());
  HeadlessLoop loop;
  std::vector<int> ran;
  for (int i = 0; i < 10000; ++i) loop.callAt(10.0 + i, [&ran, i] { ran.push_back(i); });
  loop.callAt(0.5, [&ran] { ran.push_back(-1); });
  loop.advanceFrames(100);
  EXPECT_EQ(ran, (std::vector<int>{-1}));
  loop.advance(11.5 - loop.time());
  EXPECT_EQ(ran, (std::vector<int>{-1, 0, 1}));
}

TEST_F(Loop, ADragMakesItsMovesAsItPlaysAndKeepsItsPlaceInTheFrame) {
  auto log = TouchLog::create();
  auto scene = Scene::create();
  scene->addChild(log);
  run(scene);
  HeadlessLoop loop;
  loop.dragAt(0.0, {100, 100}, {400, 100}, 3.0 / 60.0, 1);
  loop.tapAt(1.0 / 60.0, {700, 100}, 2);
  loop.advanceFrames(5);
  const std::vector<std::string> expected = {
      "1 began 1 100", "2 moved 1 200", "2 began 2 700", "3 moved 1 300",
      "3 ended 2 700", "4 moved 1 400", "4 ended 1 400",
  };
  EXPECT_EQ(log->lines, expected);

  // A ten-minute drag moves on every frame and is still down after 1000.
  log->lines.clear();
  loop.dragAt(loop.time(), {0, 0}, {1, 1}, 600.0, 3);
  loop.advanceFrames(1000);
  ASSERT_EQ(log->lines.size(), 1000u);
  EXPECT_EQ(log->lines.front().substr(log->lines.front().find(' ')), " began 3 0");
  for (std::size_t i = 1; i < log->lines.size(); ++i)
    EXPECT_NE(log->lines[i].find(" moved 3 "), std::string::npos) << log->lines[i];
}

}  // namespace
