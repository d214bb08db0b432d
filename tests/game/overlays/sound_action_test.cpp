// The sound action: a sound that lasts as long as its action, started and
// cut off with it, and nothing stopped that it did not start.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/scene/node.h"
#include "game/overlays/sound_action.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough to be cut: tens of seconds of music played as an effect.
constexpr const char* kLongFile = "LEVEL  SCREEN MUSIC .mp3";

class SoundActionTest : public testing_support::GameHarness {
 protected:
  // The node's actions advance only while it belongs to the running scene, so the scene is put up
  // and given one frame before a test starts anything.
  void SetUp() override {
    GameHarness::SetUp();
    auto scene = engine::Scene::create();
    node_ = engine::Node::create();
    scene->addChild(node_);
    run(scene);
    advanceFrames(1);
  }

  const engine::EffectVoice* voiceOf(const SoundAction& a) { return audio().effect(a.getID()); }
  // Counts the recorded stop calls for one id, so a needless stop shows up even when it silenced
  // nothing.
  int stopsOf(unsigned id) {
    int n = 0;
    for (const auto& c : audio().calls()) n += c.name == "stopEffect" && c.id == id;
    return n;
  }

  engine::NodePtr node_;
};

TEST_F(SoundActionTest, ALongFileIsHeardOnlyForTheActionsDuration) {
  auto action = SoundAction::create(kLongFile, 1.0f);
  ASSERT_TRUE(action);
  EXPECT_EQ(action->getID(), 0u);
  // The file must outlast the action by far; otherwise its natural end could pass for the cut
  // checked below.
  ASSERT_GT(audio().lengthOf(kLongFile).value_or(0), 3.0);
  node_->runAction(action);
  advanceFrames(1);
  const engine::EffectVoice* voice = voiceOf(*action);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->file, kLongFile);
  EXPECT_FALSE(voice->loop);
  // With the frame above this is about 0.92 s into the 1 s action; the next 0.2 s carries it past
  // the end, to about 1.12 s.
  advance(0.9);
  EXPECT_TRUE(audio().isEffectPlaying(action->getID()));
  advance(0.2);
  EXPECT_FALSE(audio().isEffectPlaying(action->getID()));
  EXPECT_NEAR(voiceOf(*action)->stoppedAt - voiceOf(*action)->startedAt, 1.0, 1.5 * kFrame);
}

TEST_F(SoundActionTest, StoppingTheNodesActionsSilencesItAtOnce) {
  auto action = SoundAction::create(kLongFile, 1.0f);
  node_->runAction(engine::Sequence::create({engine::DelayTime::create(0.2f), action}));
  advance(0.5);
  ASSERT_TRUE(audio().isEffectPlaying(action->getID()));
  // No frame runs between reading the clock and the stop, so the two times must match exactly,
  // without a frame's tolerance.
  const double t = now();
  node_->stopAllActions();
  EXPECT_DOUBLE_EQ(voiceOf(*action)->stoppedAt, t);
}

TEST_F(SoundActionTest, StoppedBeforeItStartedItStopsNothing) {
  auto action = SoundAction::create(kLongFile, 1.0f);
  node_->runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), action}));
  advance(0.5);
  node_->stopAllActions();
  // Runs on to 1.5 s, past the 1.0 s at which the sound would have started had the sequence
  // survived.
  advance(1.0);
  // Asked to stop without ever having started, too.
  SoundAction::create(kLongFile, 1.0f)->stop();
  // An action that has not started has id 0, so a careless stop would be recorded under that id.
  EXPECT_EQ(stopsOf(0), 0);
  EXPECT_TRUE(audio().effects().empty());
}

TEST_F(SoundActionTest, TwoActionsOverlapAndEachStopsOnlyItsOwnSound) {
  auto first = SoundAction::create(kLongFile, 1.0f);
  auto second = SoundAction::create(kLongFile, 1.0f);
  node_->runAction(first);
  node_->runAction(engine::Sequence::create({engine::DelayTime::create(0.55f), second}));
  // By 1.2 s the first sound has ended at about 1.0 s, while the second runs from 0.55 to 1.55 s;
  // they share 1.0 - 0.55 = 0.45 s.
  advance(1.2);
  const engine::EffectVoice* a = voiceOf(*first);
  const engine::EffectVoice* b = voiceOf(*second);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id, b->id);
  EXPECT_NEAR(a->endsAt() - b->startedAt, 0.45, 1.5 * kFrame);
  EXPECT_TRUE(audio().isEffectPlaying(b->id));
  EXPECT_EQ(stopsOf(a->id), 1);
  EXPECT_EQ(stopsOf(b->id), 0);
}

TEST_F(SoundActionTest, TheCopyAndTheReverseKeepFileAndDuration) {
  auto action = SoundAction::create("numberSnd8.mp3", 1.0f);
  // Both come back as the base action type, so the cast also proves that the sound action's own
  // type is kept.
  for (const auto& made : {action->clone(), action->reverse()}) {
    auto copy = std::dynamic_pointer_cast<SoundAction>(made);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, action);
    EXPECT_EQ(copy->getFileName(), "numberSnd8.mp3");
    EXPECT_FLOAT_EQ(copy->duration(), 1.0f);
    EXPECT_EQ(copy->getID(), 0u);
  }
}

}  // namespace
}  // namespace zeffolo
