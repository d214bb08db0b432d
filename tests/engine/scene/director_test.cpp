// Scene changes, transitions, pausing, the main-thread task queue and reset.
#include <gtest/gtest.h>

#include <limits>

#include <condition_variable>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/scene/layer.h"
#include "engine/scene/transition_scene.h"
#include "support/harness.h"

namespace {

using namespace engine;
using testing_support::EngineHarness;

// The name is how the tests below tell scenes apart, both in the strings the hook builds and in
// the "name" detail of the recorded "scene" events.
ScenePtr namedScene(const std::string& name) {
  auto s = Scene::create();
  s->setName(name);
  return s;
}

class Scenes : public EngineHarness {};

TEST_F(Scenes, ReplaceRunsTheHookFirstThenSwitchesAtTheEndOfTheFrame) {
  auto first = namedScene("first");
  run(first);
  EXPECT_EQ(director().runningScene(), first.get());
  EXPECT_TRUE(first->isRunning());

  std::vector<std::string> seen;
  // Set after run(first), so seen holds just the replace. The hook runs inside replaceScene
  // itself, while the switch waits for the end of the frame: that is why seen and the action count
  // are checked before a frame is advanced.
  director().setSceneChangeHook([&](Scene* out, Scene* in, SceneChange change) {
    seen.push_back(out->name() + ">" + in->name() +
                   (change == SceneChange::Replace ? " replace" : " push"));
    // The game's rule: the outgoing scene's actions stop on a replace.
    out->stopAllActions();
    out->setScaleY(1.0f);
    // A value the engine would not set by itself: finding 0.9 on the running scene later shows
    // that the switch keeps what the hook did to the incoming scene.
    in->setScaleY(0.9f);
  });
  // Five seconds long, so it cannot have run out by the time it is checked: a count of zero must
  // come from the hook's stopAllActions.
  first->runAction(MoveBy::create(5.0f, {100, 0}));
  auto kid = Node::create();
  first->addChild(kid);
  int kidCalls = 0;
  // An interval of 0 fires once a frame. The outgoing scene still gets the frame in which the
  // switch is asked for, so the count ends at 1, not 0.
  kid->schedule([&](float) { ++kidCalls; }, "k", 0.0f);

  auto second = namedScene("second");
  director().replaceScene(second);
  ASSERT_EQ(seen, (std::vector<std::string>{"first>second replace"}));
  EXPECT_EQ(first->numberOfRunningActions(), 0u);
  EXPECT_EQ(director().runningScene(), first.get());  // not before the frame ends
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), second.get());
  EXPECT_FLOAT_EQ(second->scaleY(), 0.9f);
  EXPECT_FALSE(first->isRunning());
  EXPECT_FALSE(kid->isScheduled("k"));  // the scene that went was cleaned up
  EXPECT_EQ(kidCalls, 1);

  // The harness records one event for each switch. The second carries the time of the first
  // frame's end, 1/60 s, when the switch happened, not the moment replaceScene was called.
  auto scenes = eventsOf("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].details["name"], "first");
  EXPECT_EQ(scenes[0].details["change"], "run");
  EXPECT_EQ(scenes[1].details["name"], "second");
  EXPECT_EQ(scenes[1].details["change"], "replace");
  EXPECT_DOUBLE_EQ(scenes[1].time, 1.0 / 60.0);
}

TEST_F(Scenes, APushedScenePausesTheOneUnderneathUntilPopped) {
  auto play = namedScene("play");
  run(play);
  auto balloon = Node::create();
  play->addChild(balloon);
  // 60 units in one second is 1 unit a frame. 30 frames and the push's own frame bring the balloon
  // to 31, three seconds under the settings add nothing, the pop's frame still belongs to the
  // settings, and 29 more frames reach 60.
  balloon->runAction(MoveBy::create(1.0f, {60, 0}));
  advanceFrames(30);
  std::vector<SceneChange> changes;
  director().setSceneChangeHook([&](Scene*, Scene*, SceneChange c) { changes.push_back(c); });
  auto settings = namedScene("settings");
  director().pushScene(settings);
  advanceFrames(1);  // the balloon's last frame before the push
  EXPECT_EQ(director().sceneStackSize(), 2u);
  EXPECT_FALSE(play->isRunning());
  advance(3.0);
  EXPECT_NEAR(balloon->position().x, 31, 1e-3);
  director().popScene();
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), play.get());
  EXPECT_FALSE(settings->isRunning());
  advanceFrames(29);
  EXPECT_FLOAT_EQ(balloon->position().x, 60);
  // The hook ran for the push but not for the pop, so a rule placed in the hook does not see a
  // scene come back.
  EXPECT_EQ(changes, (std::vector<SceneChange>{SceneChange::Push}));

  // Pop with nothing underneath is refused.
  director().popScene();
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), play.get());
  EXPECT_TRUE(logged("popScene: no scene underneath"));
}

// The requests build on each other in the order they were made: the pop uncovers play, then the
// replace puts fresh in its place. Keeping just the last request would replace settings and leave
// play on the stack, with a size of 2.
TEST_F(Scenes, PopThenReplaceInOneFrameEndsOnTheNewScene) {
  auto play = namedScene("play");
  run(play);
  auto settings = namedScene("settings");
  director().pushScene(settings);
  advanceFrames(1);
  auto fresh = namedScene("fresh");
  std::weak_ptr<Scene> oldPlay = play;
  // Drops the test's own pointer, so that oldPlay expires once the director lets the scene go.
  play.reset();
  director().popScene();
  director().replaceScene(fresh);
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), fresh.get());
  EXPECT_EQ(director().sceneStackSize(), 1u);
  EXPECT_FALSE(settings->isRunning());
  EXPECT_TRUE(oldPlay.expired());
}

// The shape of the game's round fade: hide the incoming scene, swap halfway,
// finish at the end.
class HalfwaySwap : public TransitionScene {
 public:
  using TransitionScene::TransitionScene;
  static std::shared_ptr<HalfwaySwap> create(float d, ScenePtr in) {
    return makeNode<HalfwaySwap>(d, std::move(in));
  }

 protected:
  // The sequence runs on the transition node itself, and its callbacks hold a bare this, so they
  // count on the transition living as long as its actions. With a duration of 1 s the swap comes
  // at 0.5 s and finish() at 1 s. Without finish() there would be no hand-over to the incoming
  // scene.
  void startTransition() override {
    incoming()->setVisible(false);
    runAction(Sequence::create({DelayTime::create(duration() / 2), CallFunc::create([this] {
                                  // There may be no outgoing scene, hence the check; the incoming
                                  // one is taken as given.
                                  if (outgoing()) outgoing()->setVisible(false);
                                  incoming()->setVisible(true);
                                }),
                                DelayTime::create(duration() / 2),
                                CallFunc::create([this] { finish(); })}));
  }
};

// Counts the touches and back keys that reach the layer, so a test can tell blocked input from
// delivered input.
class Touchy : public Layer {
 public:
  static std::shared_ptr<Touchy> create() { return makeNode<Touchy>(); }
  int began = 0;
  int backs = 0;
  void onTouchesBegan(const std::vector<Touch>&) override { ++began; }
  void onBackKey() override { ++backs; }
};

TEST_F(Scenes, ATransitionRunsBothScenesBlocksInputAndHandsOver) {
  auto from = namedScene("from");
  auto fromLayer = Touchy::create();
  fromLayer->setTouchEnabled(true);
  fromLayer->setBackKeyEnabled(true);
  from->addChild(fromLayer);
  run(from);
  auto to = namedScene("to");
  auto toLayer = Touchy::create();
  toLayer->setTouchEnabled(true);
  toLayer->setBackKeyEnabled(true);
  to->addChild(toLayer);
  int toTicks = 0;
  // Set before the scene is running; the timer starts to count once the transition enters the
  // scene.
  toLayer->schedule([&](float) { ++toTicks; }, "t", 0.0f);

  std::vector<std::string> hooked;
  director().setSceneChangeHook([&](Scene* out, Scene* in, SceneChange) {
    hooked.push_back((out ? out->name() : "-") + ">" + (in ? in->name() : "-"));
  });
  auto fade = HalfwaySwap::create(1.0f, to);
  fade->setName("fade");
  ASSERT_TRUE(fade);
  director().replaceScene(fade);
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), fade.get());
  EXPECT_TRUE(director().isInTransition());
  EXPECT_EQ(fade->outgoing(), from.get());
  EXPECT_TRUE(from->isRunning());
  EXPECT_TRUE(to->isRunning());
  EXPECT_FALSE(to->isVisible());

  tap(512, 384);
  back();
  EXPECT_EQ(fromLayer->began + toLayer->began + fromLayer->backs + toLayer->backs, 0);

  // The switch took frame 1, and the tap and back key took three more. The frame counts below rest
  // on this: the transition starts at the end of frame 1, so its halfway point, 30 frames in, is
  // frame 31.
  ASSERT_EQ(director().frameCount(), 4u);
  advanceFrames(27);  // frame 31: 30 frames into the transition
  EXPECT_FALSE(from->isVisible());
  EXPECT_TRUE(to->isVisible());
  advanceFrames(29);
  EXPECT_EQ(director().runningScene(), fade.get());
  advanceFrames(1);  // 60 frames in: the hand-over
  EXPECT_EQ(director().runningScene(), to.get());
  EXPECT_FALSE(director().isInTransition());
  EXPECT_FALSE(from->isRunning());
  EXPECT_EQ(toTicks, 60);  // the incoming scene ran from the transition's start
  // The hook runs twice, once when the transition comes in and again when it hands over. The
  // events differ: the whole change gives one, named after the incoming scene and not after the
  // transition.
  EXPECT_EQ(hooked, (std::vector<std::string>{"from>fade", "fade>to"}));
  auto scenes = eventsOf("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1].details["name"], "to");
  EXPECT_EQ(scenes[1].details["transition"], true);

  tap(512, 384);
  EXPECT_EQ(toLayer->began, 1);
  EXPECT_EQ(fromLayer->began, 0);
}

TEST_F(Scenes, ATransitionWithoutAnIncomingSceneIsNotMade) {
  EXPECT_EQ(TransitionScene::create(1.0f, nullptr), nullptr);
}

TEST_F(Scenes, ThePlainTransitionCutsAfterItsDuration) {
  run(namedScene("a"));
  auto b = namedScene("b");
  director().replaceScene(TransitionScene::create(0.5f, b));
  // One frame to switch to the transition, then 29 of the 30 frames that make up 0.5 s: the last
  // frame before the cut.
  advanceFrames(1 + 29);
  EXPECT_TRUE(director().isInTransition());
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), b.get());
}

// The incoming screen asks for the next scene in the very frame the
// transition ends (its timer was set first): the hand-over must not undo it.
TEST_F(Scenes, ASwitchAskedForAsATransitionEndsIsNotUndoneByTheHandOver) {
  struct Impatient : Scene {
    ScenePtr next;
    // A transition enters its incoming scene at the start, so this 0.5 s timer and the 0.5 s
    // transition begin together and run out in the same frame.
    void onEnter() override {
      Scene::onEnter();
      scheduleOnce([this](float) { Director::shared().replaceScene(next); }, "go", 0.5f);
    }
  };
  run(namedScene("a"));
  auto b = makeNode<Impatient>();
  b->next = namedScene("c");
  director().replaceScene(TransitionScene::create(0.5f, b));
  advanceFrames(1 + 30);
  EXPECT_EQ(director().runningScene(), b->next.get());
  EXPECT_FALSE(b->isRunning());
}

// A scene pushed while a transition plays goes over the scene the transition
// leads to; popping it comes back there, not to a transition with no scenes.
TEST_F(Scenes, PushDuringATransitionHandsOverAndPopReturnsToTheIncomingScene) {
  auto a = namedScene("a");
  run(a);
  auto b = namedScene("b");
  director().replaceScene(TransitionScene::create(0.5f, b));
  advanceFrames(1);
  auto c = namedScene("c");
  director().pushScene(c);
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), c.get());
  // The push ends the transition early: a is let go and b takes the transition's place beneath c.
  // That leaves b alone on the stack after the pop, hence the size of 1.
  EXPECT_FALSE(director().isInTransition());
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(b->isRunning());
  director().popScene();
  advanceFrames(1);
  EXPECT_EQ(director().runningScene(), b.get());
  EXPECT_TRUE(b->isRunning());
  EXPECT_EQ(director().sceneStackSize(), 1u);
}

TEST_F(Scenes, PausedDirectorHoldsTimeButKeepsTheClock) {
  auto s = Scene::create();
  run(s);
  auto n = Node::create();
  s->addChild(n);
  n->runAction(MoveBy::create(1.0f, {60, 0}));
  int calls = 0;
  n->schedule([&](float) { ++calls; }, "k", 0.0f);
  advanceFrames(10);
  director().pause();
  EXPECT_TRUE(director().isPaused());
  advanceFrames(50);
  EXPECT_EQ(calls, 10);
  EXPECT_FLOAT_EQ(n->position().x, 10);
  // The clock counts the paused frames as well: 10 + 50 frames at 1/60 s make 1.0 s, while the
  // action and the timer stand at 10.
  EXPECT_NEAR(director().totalTime(), 1.0, 1e-9);
  director().resume();
  advanceFrames(50);
  EXPECT_EQ(calls, 60);
  EXPECT_FLOAT_EQ(n->position().x, 60);
}

TEST_F(Scenes, TasksPostedFromAnotherThreadRunOnTheMainThreadAtTheNextTick) {
  run(Scene::create());
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      director().post([&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  // Joined before ranOn is read, so all three posts are done and an empty list shows that post()
  // only queues. The tasks fill the list on the main thread, which is why it needs no lock.
  worker.join();
  EXPECT_TRUE(ranOn.empty());
  advanceFrames(1);
  ASSERT_EQ(ranOn.size(), 3u);
  for (auto id : ranOn) EXPECT_EQ(id, main);
}

// A host may hand over the whole stay in the background as one frame, or
// nonsense. The frame must still end, with its time cut to the longest frame.
TEST_F(Scenes, AHugeFrameTimeIsClampedAndEveryTimerFiresAtMostOnce) {
  auto s = Scene::create();
  run(s);
  auto n = Node::create();
  s->addChild(n);
  int fast = 0;
  int once = 0;
  n->schedule([&](float) { ++fast; }, "fast", 0.001f);
  // Each oversized frame counts as 0.1 s, so 0.25 s is passed in the third one, while the 0.001 s
  // timer could have fired a hundred times in each.
  n->scheduleOnce([&](float) { ++once; }, "once", 0.25f);
  advanceFrames(1);  // timers start counting in the frame after they were added
  const double before = director().totalTime();
  const int fastBefore = fast;
  for (double dt : {std::numeric_limits<double>::infinity(),
                    static_cast<double>(std::numeric_limits<float>::max()), 1e9}) {
    director().tick(dt);
  }
  EXPECT_NEAR(director().totalTime() - before, 3 * Director::kLongestFrame, 1e-9);
  EXPECT_EQ(fast - fastBefore, 3);  // once a frame, not once per millisecond
  EXPECT_EQ(once, 1);               // the one-shot still came
  EXPECT_TRUE(logged("counts as 0.1 s"));
  // And the repeating timer keeps its beat afterwards.
  advanceFrames(1);
  EXPECT_EQ(fast - fastBefore, 4);
}

TEST_F(Scenes, PostedTasksRunInOrderABoundedNumberPerFrameAndNoneIsLost) {
  run(Scene::create());
  // Takes four frames: three full batches, then the last 5. The first advance runs one batch and
  // the next three run the rest.
  const std::size_t total = 3 * Director::kTasksPerFrame + 5;
  std::vector<std::size_t> ran;
  std::thread worker([&] {
    for (std::size_t i = 0; i < total; ++i) director().post([&ran, i] { ran.push_back(i); });
  });
  worker.join();
  advanceFrames(1);
  EXPECT_EQ(ran.size(), Director::kTasksPerFrame);
  EXPECT_EQ(director().pendingTaskCount(), total - Director::kTasksPerFrame);
  advanceFrames(3);
  ASSERT_EQ(ran.size(), total);
  for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(ran[i], i);
  EXPECT_EQ(director().pendingTaskCount(), 0u);
}

TEST_F(Scenes, ResetTearsEverythingDown) {
  auto s = Scene::create();
  run(s);
  auto n = Node::create();
  s->addChild(n);
  // A call-back that keeps its own node alive: reset must still free it.
  n->schedule([n](float) {}, "self", 0.1f);
  n->runAction(RepeatForever::create(MoveBy::create(1.0f, {1, 0})));
  std::weak_ptr<Node> watch = n;
  std::weak_ptr<Scene> sceneWatch = s;
  // From here on the engine's references, and the callback's own hold on the node, are all that
  // keep the two alive. Five frames are about 0.083 s, so the 0.1 s callback is still waiting when
  // reset comes.
  n.reset();
  s.reset();
  director().setSceneChangeHook([](Scene*, Scene*, SceneChange) {});
  director().setWindowSize({800, 480});
  advanceFrames(5);
  director().reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(sceneWatch.expired());
  EXPECT_EQ(director().runningScene(), nullptr);
  EXPECT_EQ(director().sceneStackSize(), 0u);
  // Reset also brings back the default window size, so the 800 x 480 set above does not carry over
  // into whatever runs next.
  EXPECT_EQ(director().windowSize(), Size(1024, 768));
  EXPECT_EQ(director().totalTime(), 0.0);
  EXPECT_EQ(director().scheduler().timerCount(), 0u);
  EXPECT_EQ(director().actionManager().totalActions(), 0u);
}

}  // namespace
