// Action timings and easing on the fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/scene/layer.h"
#include "support/harness.h"

namespace {

using namespace engine;
using testing_support::EngineHarness;

// Fixture whose scene is already running, so an action given to one of its nodes moves on with
// advanceFrames. The frame counts below are seconds times 60: 0.8 s is 48 frames.
class Actions : public EngineHarness {
 protected:
  void SetUp() override {
    // This override hides the base SetUp, so the harness is only set up if it is called here,
    // before the scene is made and run.
    EngineHarness::SetUp();
    scene_ = Scene::create();
    run(scene_);
  }
  // The node comes back already in the running scene. The scene holds it too, so it outlives the
  // caller's pointer until it is removed.
  NodePtr addNode() {
    NodePtr n = Node::create();
    scene_->addChild(n);
    return n;
  }
  ScenePtr scene_;
};

TEST(Easing, CurveValuesMatchTheClassicFormulas) {
  struct Case {
    const char* name;
    double (*fn)(double);
    double t;
    double expected;
  };
  const Case cases[] = {
      {"sineIn", ease::sineIn, 0.5, 0.2928932},
      {"sineOut", ease::sineOut, 0.5, 0.7071068},
      {"backIn", ease::backIn, 0.0, 0.0},
      {"backIn", ease::backIn, 0.5, -0.0876975},
      {"backIn", ease::backIn, 1.0, 1.0},
      {"backOut", ease::backOut, 0.0, 0.0},
      {"backOut", ease::backOut, 0.5, 1.0876975},
      {"backOut", ease::backOut, 1.0, 1.0},
      {"backInOut", ease::backInOut, 0.25, -0.0996818},
      {"backInOut", ease::backInOut, 0.5, 0.5},
      {"backInOut", ease::backInOut, 0.75, 1.0996818},
      {"backInOut", ease::backInOut, 1.0, 1.0},
      {"bounceOut", ease::bounceOut, 0.2, 0.3025},
      {"bounceOut", ease::bounceOut, 0.5, 0.765625},
      {"bounceOut", ease::bounceOut, 0.8, 0.94},
      {"bounceOut", ease::bounceOut, 0.95, 0.98453125},
      {"bounceOut", ease::bounceOut, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    // The expected values are rounded to about seven decimals, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(c.fn(c.t), c.expected, 1e-6) << c.name << "(" << c.t << ")";
  }
}

struct TimingCase {
  std::string name;
  std::function<void(Node&)> setup;
  // A factory rather than a finished action, so that the action is built only when its case runs.
  std::function<ActionPtr()> make;
  int frames;
  std::function<void(Node&)> check;
};

// A property stands at start + change * elapsed / duration, with elapsed = frames / 60. RotateTo
// from 350 to 10 turns +20 and stays at 370, not wrapped to 10. FadeOut at half way is 127.5,
// rounded to 128. Two blinks in one second take 30 frames apiece, hidden in the first half (frame
// 12) and shown in the second (frame 18).
TEST_F(Actions, PropertyActionsFollowElapsedOverDuration) {
  const std::vector<TimingCase> cases = {
      {"MoveTo half", [](Node&) {},
       [] {
         return MoveTo::create(1.0f, {120, 60});
       },
       30,
       [](Node& n) {
         EXPECT_FLOAT_EQ(n.position().x, 60);
         EXPECT_FLOAT_EQ(n.position().y, 30);
       }},
      {"MoveTo end", [](Node& n) { n.setPosition(7, 9); },
       [] {
         // 0.8 has no exact binary form, yet the check is for equality: the last frame must land
         // on the target itself, not on a sum that comes close.
         return MoveTo::create(0.8f, {515, 132});
       },
       48, [](Node& n) { EXPECT_EQ(n.position(), Vec2(515, 132)); }},
      {"MoveBy", [](Node& n) { n.setPosition(100, 100); },
       [] {
         return MoveBy::create(0.5f, {10, -20});
       },
       15,
       [](Node& n) {
         // 15 frames are 0.25 s, half of the duration, so half of (10, -20) is added to the start
         // at (100, 100).
         EXPECT_FLOAT_EQ(n.position().x, 105);
         EXPECT_FLOAT_EQ(n.position().y, 90);
       }},
      {"ScaleTo uniform", [](Node&) {}, [] { return ScaleTo::create(1.0f, 2.0f); }, 30,
       [](Node& n) {
         EXPECT_FLOAT_EQ(n.scaleX(), 1.5f);
         EXPECT_FLOAT_EQ(n.scaleY(), 1.5f);
       }},
      {"ScaleTo x,y", [](Node&) {}, [] { return ScaleTo::create(1.0f, 3.0f, 0.0f); }, 60,
       [](Node& n) {
         EXPECT_FLOAT_EQ(n.scaleX(), 3.0f);
         EXPECT_FLOAT_EQ(n.scaleY(), 0.0f);
       }},
      {"RotateBy", [](Node&) {}, [] { return RotateBy::create(3.0f, 360.0f); }, 90,
       [](Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 180.0f); }},
      {"RotateTo short way", [](Node& n) { n.setRotation(350.0f); },
       [] { return RotateTo::create(1.0f, 10.0f); }, 60,
       [](Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 370.0f); }},
      {"SkewBy", [](Node&) {}, [] { return SkewBy::create(0.4f, 10.0f, 0.0f); }, 12,
       [](Node& n) {
         // 12 of 24 frames give half of 10 degrees; the tolerance covers 0.4 not being exact in
         // binary.
         EXPECT_NEAR(n.skewX(), 5.0f, 1e-4f);
         EXPECT_EQ(n.skewY(), 0.0f);
       }},
      {"FadeOut", [](Node&) {}, [] { return FadeOut::create(1.0f); }, 30,
       [](Node& n) { EXPECT_EQ(n.opacity(), 128); }},
      {"FadeIn end", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(0.5f); }, 30,
       [](Node& n) { EXPECT_EQ(n.opacity(), 255); }},
      {"FadeTo", [](Node& n) { n.setOpacity(200); }, [] { return FadeTo::create(1.0f, 100); }, 30,
       [](Node& n) { EXPECT_EQ(n.opacity(), 150); }},
      {"JumpBy quarter", [](Node&) {},
       [] {
         return JumpBy::create(1.0f, {100, 0}, 50.0f, 1);
       },
       15,
       [](Node& n) {
         EXPECT_FLOAT_EQ(n.position().x, 25);
         // The jump is a parabola, 4 * height * f * (1 - f): at f = 0.25 that is 4 * 50 * 0.25 *
         // 0.75 = 37.5.
         EXPECT_FLOAT_EQ(n.position().y, 37.5f);
       }},
      {"JumpBy in place lands", [](Node& n) { n.setPosition(216, 580); },
       [] {
         // 3.5 s is 210 frames. With no offset the arc has to come back to exactly zero height, or
         // the node would rest slightly off its start.
         return JumpBy::create(3.5f, {0, 0}, 6.0f, 1);
       },
       210, [](Node& n) { EXPECT_EQ(n.position(), Vec2(216, 580)); }},
      {"Blink hidden phase", [](Node&) {}, [] { return Blink::create(1.0f, 2); }, 12,
       [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
      {"Blink shown phase", [](Node&) {}, [] { return Blink::create(1.0f, 2); }, 18,
       [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
      {"Blink restores", [](Node&) {}, [] { return Blink::create(1.0f, 3); }, 60,
       [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
      {"Ease back out overshoots", [](Node&) {},
       [] {
         // backOut(0.5) is 1.0876975, so the eased move is past its target of 100 at half time;
         // progress must not be clamped to 1.
         return EaseBackOut::create(MoveTo::create(1.0f, {100, 0}));
       },
       30, [](Node& n) { EXPECT_NEAR(n.position().x, 108.76975f, 1e-3f); }},
      {"Ease bounce out end", [](Node& n) { n.setPosition(216, 1580); },
       [] {
         return EaseBounceOut::create(MoveTo::create(0.2f, {216, 580}));
       },
       12, [](Node& n) { EXPECT_EQ(n.position(), Vec2(216, 580)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NodePtr n = addNode();
    // The start state must be set before the action runs, since the expected values are measured
    // from it.
    c.setup(*n);
    n->runAction(c.make());
    advanceFrames(static_cast<std::uint64_t>(c.frames));
    c.check(*n);
  }
}

// The 60th frame both reaches the target and drops the action; it must not linger for one more
// frame.
TEST_F(Actions, FinishedActionsLeaveTheManagerOnTheirLastFrame) {
  NodePtr n = addNode();
  n->runAction(MoveTo::create(1.0f, {10, 10}));
  advanceFrames(59);
  EXPECT_EQ(n->numberOfRunningActions(), 1u);
  advanceFrames(1);
  EXPECT_EQ(n->numberOfRunningActions(), 0u);
  EXPECT_EQ(n->position(), Vec2(10, 10));
}

TEST_F(Actions, InstantActionsAndInstantSequencesFinishInTheirFirstFrame) {
  NodePtr n = addNode();
  std::vector<std::string> order;
  // This action runs beside the sequence, not in it. The final (7, 8) needs the sequence to act
  // after it.
  n->runAction(Place::create({5, 6}));
  n->runAction(
      Sequence::create({CallFunc::create([&] { order.push_back("a"); }), Hide::create(),
                        Place::create({7, 8}), CallFunc::create([&] { order.push_back("b"); }),
                        Show::create(), Hide::create()}));
  advanceFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(n->position(), Vec2(7, 8));
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

// Instant steps take no frame of their own: the marks fall at 30, 30 + 15 = 45 and 45 + 60 = 105.
TEST_F(Actions, SequenceStepsStartOnTheFrameTheirPredecessorEnds) {
  NodePtr n = addNode();
  std::vector<std::uint64_t> at;
  auto mark = [&] { at.push_back(director().frameCount()); };
  n->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(mark),
                                 MoveBy::create(0.25f, {60, 0}), CallFunc::create(mark),
                                 DelayTime::create(1.0f), CallFunc::create(mark)}));
  advanceFrames(30);
  EXPECT_EQ(at, (std::vector<std::uint64_t>{30}));
  advanceFrames(15);
  EXPECT_FLOAT_EQ(n->position().x, 60);
  // Only 60 more frames are needed; the other 40 would reveal a mark made twice.
  advanceFrames(100);
  EXPECT_EQ(at, (std::vector<std::uint64_t>{30, 45, 105}));
}

TEST_F(Actions, LongRepeatedChainsStayOnTheFrameClock) {
  // 0.35 s is not a whole number of frames' worth in binary; a thousand laps
  // must still end on frame 21·k.
  NodePtr n = addNode();
  std::vector<std::uint64_t> laps;
  // The chain never ends by itself and its callback refers to the local laps, so no frame may be
  // advanced once this test has returned.
  n->runAction(RepeatForever::create(
      Sequence::create({MoveBy::create(0.35f, {1, 0}),
                        CallFunc::create([&] { laps.push_back(director().frameCount()); })})));
  advanceFrames(21 * 1000);
  ASSERT_EQ(laps.size(), 1000u);
  // Lap k counts from zero and ends on frame 21 * (k + 1): lap 0 on 21, lap 999 on 21000. A slip
  // of a single frame in one lap fails here.
  for (std::size_t k = 0; k < laps.size(); ++k) ASSERT_EQ(laps[k], 21 * (k + 1)) << "lap " << k;
  // A thousand float steps may add up to a small rounding error, unlike the frame numbers, which
  // must match exactly.
  EXPECT_NEAR(n->position().x, 1000.0f, 1e-2f);
}

TEST_F(Actions, SpawnRunsItsPartsForTheirTimes) {
  NodePtr m = addNode();
  // The spawn counts as one running action and lasts as long as its longest part: the fade is done
  // at frame 30, while the move keeps the spawn alive until 60.
  m->runAction(Spawn::create({MoveTo::create(1.0f, {100, 0}), FadeOut::create(0.5f)}));
  advanceFrames(30);
  EXPECT_EQ(m->opacity(), 0);
  EXPECT_FLOAT_EQ(m->position().x, 50);
  EXPECT_EQ(m->numberOfRunningActions(), 1u);
  advanceFrames(30);
  EXPECT_FLOAT_EQ(m->position().x, 100);
  EXPECT_EQ(m->numberOfRunningActions(), 0u);
}

// An interval action of the game's kind (its sound action): it has to see
// start and stop exactly once, when its turn in a sequence comes and ends.
class Recording : public IntervalAction {
 public:
  Recording(float d, std::vector<std::string>& log) : IntervalAction(d), log_(log) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    log_.push_back("start@" + std::to_string(Director::shared().frameCount()));
  }
  void stop() override {
    IntervalAction::stop();
    log_.push_back("stop@" + std::to_string(Director::shared().frameCount()));
  }
  // The copy writes to the same log as the original, so their entries would mix if both ran.
  ActionPtr clone() const override { return std::make_shared<Recording>(duration(), log_); }
  ActionPtr reverse() const override { return clone(); }

 private:
  // Held by reference: the vector must outlive the action and its clones. The tests therefore let
  // the action end, or stop it, before their local log goes.
  std::vector<std::string>& log_;
};

TEST_F(Actions, SubclassedIntervalActionStartsAndStopsOnceInASequence) {
  std::vector<std::string> log;
  NodePtr n = addNode();
  n->runAction(Sequence::create({DelayTime::create(0.5f), std::make_shared<Recording>(1.0f, log)}));
  // Starts when the delay ends at frame 30 and stops 60 frames later; running on to 200 would
  // expose a second start or stop.
  advanceFrames(200);
  EXPECT_EQ(log, (std::vector<std::string>{"start@30", "stop@90"}));
}

TEST_F(Actions, StoppingAllActionsStopsARunningSubclassedActionOnce) {
  std::vector<std::string> log;
  NodePtr n = addNode();
  auto rec = std::make_shared<Recording>(1.0f, log);
  // The recording action sits inside a spawn, so stopping the node's actions has to reach through
  // the spawn to its parts.
  n->runAction(Spawn::create({rec, MoveBy::create(2.0f, {10, 0})}));
  advanceFrames(10);
  n->stopAllActions();
  // Runs past the frame where the action would have ended by itself, so a second stop would be
  // logged. The start is logged at 1 because it happens in the first frame, not in runAction.
  advanceFrames(100);
  EXPECT_EQ(log, (std::vector<std::string>{"start@1", "stop@10"}));
  // The cast yields null if clone or reverse gives back some other type of action.
  auto copy = std::dynamic_pointer_cast<Recording>(rec->clone());
  auto rev = std::dynamic_pointer_cast<Recording>(rec->reverse());
  ASSERT_TRUE(copy && rev);
  EXPECT_FLOAT_EQ(copy->duration(), 1.0f);
  EXPECT_FLOAT_EQ(rev->duration(), 1.0f);
}

TEST_F(Actions, ACallBackThatStopsItsNodeEndsTheRestOfTheSequence) {
  NodePtr n = addNode();
  bool after = false;
  // The callback stops the very sequence that is being stepped, so the second callback must not
  // run even within the same frame.
  n->runAction(Sequence::create(
      {CallFunc::create([&] { n->stopAllActions(); }), CallFunc::create([&] { after = true; })}));
  // A node that removes itself mid-sequence: nothing may touch it afterwards.
  NodePtr gone = addNode();
  std::weak_ptr<Node> watch = gone;
  gone->runAction(
      Sequence::create({RemoveSelf::create(), Hide::create(), MoveBy::create(1.0f, {5, 5})}));
  // With the test's own pointer gone, the node can only expire if neither the scene nor the
  // unfinished sequence still holds it after RemoveSelf.
  gone.reset();
  advanceFrames(3);
  EXPECT_FALSE(after);
  EXPECT_TRUE(watch.expired());
}

TEST_F(Actions, ActionsOnANodeNotYetRunningWaitForItToEnter) {
  NodePtr n = Node::create();
  n->runAction(MoveTo::create(1.0f, {60, 0}));
  // These 30 frames must not count: had the clock run outside the scene, x would reach 60 after
  // the next 30 instead of 30.
  advanceFrames(30);
  EXPECT_EQ(n->position(), Vec2(0, 0));
  scene_->addChild(n);
  advanceFrames(30);
  EXPECT_FLOAT_EQ(n->position().x, 30);
}

TEST_F(Actions, NegativeDurationIsLoggedAndTakenAsZero) {
  NodePtr n = addNode();
  n->runAction(MoveTo::create(-2.0f, {40, 40}));
  advanceFrames(1);
  EXPECT_EQ(n->position(), Vec2(40, 40));
  EXPECT_TRUE(logged("duration -2 s is not allowed"));
}

TEST_F(Actions, ReversesUndoTheirAction) {
  NodePtr n = addNode();
  n->setPosition(10, 10);
  auto move = MoveBy::create(0.5f, {30, -10});
  // Four steps of 30 frames fill the 120 exactly: the node goes to (40, 0) and back, then turns to
  // 90 degrees and back.
  n->runAction(Sequence::create({move, move->reverse(), RotateBy::create(0.5f, 90.0f),
                                 RotateBy::create(0.5f, 90.0f)->reverse()}));
  advanceFrames(120);
  EXPECT_EQ(n->position(), Vec2(10, 10));
  EXPECT_FLOAT_EQ(n->rotation(), 0.0f);
}

}  // namespace
