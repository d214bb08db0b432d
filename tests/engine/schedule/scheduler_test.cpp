// Scheduler rules on the fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "support/harness.h"

namespace {

using namespace engine;
using testing_support::EngineHarness;

// Starts with a running scene and one node in it before any frame has passed, so the frame numbers
// in the tests count from the start: frame n ends n / 60 s in.
class Scheduling : public EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    scene_ = Scene::create();
    run(scene_);
    node_ = Node::create();
    scene_->addChild(node_);
  }
  // Makes a callback that notes the frame it ran in. The vector is captured by reference and must
  // still exist whenever frames are advanced.
  Node::Callback record(std::vector<std::uint64_t>& into) {
    return [this, &into](float) { into.push_back(director().frameCount()); };
  }
  ScenePtr scene_;
  NodePtr node_;
};

TEST_F(Scheduling, CountdownFiresFourTimesAtSevenTenthsOfASecondApart) {
  // Three repeats after the first call make four, and 0.7 s is 42 frames. The numbers are exact,
  // so rounding that left a sum just short of 0.7 would show up as a call at 43.
  std::vector<std::uint64_t> ticks;
  node_->schedule(record(ticks), "StartTimer", 0.7f, 3, 0.7f);
  advance(5.0);
  // 0.7, 1.4, 2.1 and 2.8 s.
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{42, 84, 126, 168}));
  EXPECT_FALSE(node_->isScheduled("StartTimer"));
}

TEST_F(Scheduling, RepeatWithoutDelayStartsAfterOneInterval) {
  std::vector<std::uint64_t> ticks;
  node_->schedule(record(ticks), "k", 0.5f, 1);
  advance(3.0);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{30, 60}));
}

TEST_F(Scheduling, OneShotWithZeroDelayRunsOnTheNextFrame) {
  std::vector<std::uint64_t> ticks;
  node_->scheduleOnce(record(ticks), "now", 0.0f);
  advanceFrames(4);
  // The outer call runs in frame 5 and asks for the inner one from inside it. A zero delay means
  // the next frame, 6, not the frame under way.
  node_->scheduleOnce([&](float) { node_->scheduleOnce(record(ticks), "inner", 0.0f); }, "outer",
                      0.0f);
  advanceFrames(5);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1, 6}));
}

TEST_F(Scheduling, ASecondRequestForAPendingOneShotKeepsTheFirstTime) {
  std::vector<std::string> calls;
  node_->scheduleOnce(
      [&](float) { calls.push_back("first@" + std::to_string(director().frameCount())); },
      "setFlag", 1.0f);
  advanceFrames(30);
  // Asked for at frame 30 under a key still waiting, so it is dropped. Had it replaced the first
  // or restarted the clock, the call would come at frame 90.
  node_->scheduleOnce([&](float) { calls.push_back("second"); }, "setFlag", 1.0f);
  advance(3.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first@60"}));
  // Once it has run, the key is free again.
  node_->scheduleOnce([&](float) { calls.push_back("third"); }, "setFlag", 0.5f);
  advance(1.0);
  EXPECT_EQ(calls.back(), "third");
}

TEST_F(Scheduling, AOneShotMayAskForItselfAgainFromItsCallback) {
  std::vector<std::uint64_t> ticks;
  std::function<void(float)> again = [&](float) {
    ticks.push_back(director().frameCount());
    // The key has to be free before the callback runs; otherwise this request would count as a
    // duplicate of the pending one and the chain would end after frame 15.
    if (ticks.size() < 3) node_->scheduleOnce(again, "loop", 0.25f);
  };
  node_->scheduleOnce(again, "loop", 0.25f);
  advance(2.0);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{15, 30, 45}));
}

TEST_F(Scheduling, CancelOneOrAllOfATarget) {
  std::vector<std::uint64_t> a, b, c;
  node_->schedule(record(a), "a", 0.1f);
  node_->schedule(record(b), "b", 0.1f);
  NodePtr other = Node::create();
  scene_->addChild(other);
  other->schedule(record(c), "a", 0.1f);
  advanceFrames(6);
  // Keys belong to their node: the other node also uses "a" and keeps ticking after this, and
  // after unscheduleAll below.
  node_->unschedule("a");
  advanceFrames(6);
  node_->unscheduleAll();
  advanceFrames(6);
  EXPECT_EQ(a, (std::vector<std::uint64_t>{6}));
  EXPECT_EQ(b, (std::vector<std::uint64_t>{6, 12}));
  EXPECT_EQ(c, (std::vector<std::uint64_t>{6, 12, 18}));
}

class Updating : public Node {
 public:
  std::vector<std::string>* order = nullptr;
  void update(float) override { order->push_back("update"); }
};

TEST_F(Scheduling, PerFrameUpdateRunsAfterTheFramesCallbacks) {
  auto n = std::make_shared<Updating>();
  std::vector<std::string> order;
  n->order = &order;
  scene_->addChild(n);
  // Asked for before the timer, yet it runs after it: the order comes from the kind of call, not
  // from the order of requests.
  n->scheduleUpdate();
  n->schedule([&](float) { order.push_back("timer"); }, "every", 0.0f);
  advanceFrames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "update", "timer", "update"}));
  n->unscheduleUpdate();
  advanceFrames(1);
  EXPECT_EQ(order.back(), "timer");
}

TEST_F(Scheduling, CallbacksWaitUnderAPushedSceneAndResumeAfterPop) {
  std::vector<std::uint64_t> ticks;
  node_->schedule(record(ticks), "every", 0.5f);
  advanceFrames(20);  // 20 of the 30 frames to the first call
  director().pushScene(Scene::create());
  advanceFrames(1);  // the push happens at the end of this frame
  advance(5.0);
  EXPECT_TRUE(ticks.empty());
  director().popScene();
  advanceFrames(1);
  EXPECT_TRUE(ticks.empty());
  advanceFrames(9);  // the 10 frames left, counted from the pop
  // This is frame 331. The 300 frames are the 5 s under the pushed scene; had the timer kept
  // counting, it would have fired at frame 30.
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{20 + 1 + 300 + 1 + 9}));
}

TEST_F(Scheduling, ARemovedNodeHasNothingScheduledAndNewRequestsAreIgnored) {
  std::vector<std::uint64_t> ticks;
  NodePtr child = Node::create();
  node_->addChild(child);
  child->schedule(record(ticks), "every", 0.1f);
  node_->scheduleOnce(record(ticks), "once", 1.0f);
  advanceFrames(6);
  node_->removeFromParent();
  EXPECT_FALSE(child->isScheduled("every"));
  EXPECT_FALSE(node_->isScheduled("once"));
  // The child was not removed itself but left along with node_. That is enough for new requests on
  // it to be refused.
  child->scheduleOnce(record(ticks), "late", 0.0f);
  node_->scheduleUpdate();
  advance(2.0);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{6}));
  EXPECT_TRUE(logged("scheduleOnce 'late' ignored: the node has left the scene"));
}

TEST_F(Scheduling, CallbacksSetUpWhileASceneIsBuiltCountFromItsStart) {
  std::vector<std::uint64_t> ticks;
  advanceFrames(10);
  ScenePtr next = Scene::create();
  NodePtr n = Node::create();
  next->addChild(n);
  n->scheduleOnce(record(ticks), "Go321", 0.5f);
  // The new scene starts in frame 31, and 0.5 s later is frame 61. Counting from the request at
  // frame 10 would fire at 40, before the scene had started.
  advanceFrames(20);  // built, not yet running: nothing counts
  director().replaceScene(next);
  advanceFrames(1);
  advanceFrames(30);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{61}));
}

TEST_F(Scheduling, NegativeTimesAreLoggedAndTakenAsZero) {
  std::vector<std::uint64_t> ticks;
  node_->scheduleOnce(record(ticks), "neg", -1.0f);
  advanceFrames(1);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1}));
  EXPECT_TRUE(logged("schedule 'neg': delay -1 s is not allowed"));
}

}  // namespace
