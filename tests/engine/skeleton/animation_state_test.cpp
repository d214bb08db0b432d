// Tracks on a fixed 1/60 s frame clock. Animations of fixtures/chain.json:
// "linear" turns the root 0 -> 90 degrees over 1 s, "short" 0 -> 30 over 0.5 s.
#include "engine/skeleton/animation_state.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/skeleton/skeleton.h"
#include "skeleton_test_support.h"

using namespace engine;
using skeleton_test::chainData;
using skeleton_test::LogRecorder;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Tracks : public ::testing::Test {
 protected:
  Tracks() : data(chainData()), skeleton(data), state(data) {}

  // Advances in whole frames and returns the root's rotation afterwards.
  float run(float seconds) {
    int frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) state.update(kFrame);
    state.apply(skeleton);
    return skeleton.findBone("root")->rotation;
  }
  std::string playing(int track = 1) const {
    const TrackEntry* e = state.current(track);
    return e ? e->animation->name : "";
  }

  std::shared_ptr<const SkeletonData> data;
  Skeleton skeleton;
  AnimationState state;
};

}  // namespace

TEST_F(Tracks, SetAnimationPlaysFromItsStartAndLoops) {
  ASSERT_TRUE(state.setAnimation(1, "linear", true));
  EXPECT_NEAR(run(0.5f), 45.0f, 0.01f);
  EXPECT_NEAR(run(1.0f), 45.0f, 0.01f);  // 1.5 s into a 1 s loop
}

TEST_F(Tracks, SetAnimationReplacesWhatPlaysAndWhatWasQueued) {
  state.setAnimation(1, "linear", true);
  state.addAnimation(1, "short", false, 0.0f);
  run(0.5f);
  ASSERT_TRUE(state.setAnimation(1, "short", false));
  EXPECT_EQ(state.queuedCount(1), 0u);
  EXPECT_NEAR(run(0.25f), 15.0f, 0.01f);
}

TEST_F(Tracks, QueuedAfterAnEndingAnimationWaitsForItsEndPlusDelay) {
  state.setAnimation(1, "short", false);
  ASSERT_TRUE(state.addAnimation(1, "linear", true, 0.25f));  // starts at 0.5 + 0.25
  EXPECT_NEAR(run(0.6f), 30.0f, 0.01f);  // "short" holds its end through the delay
  EXPECT_EQ(playing(), "short");
  EXPECT_NEAR(run(0.65f), 45.0f, 0.01f);  // 1.25 s: "linear" 0.5 s in
  EXPECT_EQ(playing(), "linear");
  EXPECT_TRUE(state.current(1)->loop);
  EXPECT_NEAR(run(0.75f), 22.5f, 0.01f);  // 2.0 s: the queued one loops
}

TEST_F(Tracks, QueuedAfterALoopStartsWhenTheLoopUnderWayEnds) {
  state.setAnimation(1, "linear", true);
  run(1.5f);
  ASSERT_TRUE(state.addAnimation(1, "short", false, 0.0f));  // after the loop ending at 2.0 s
  EXPECT_NEAR(run(0.4f), 81.0f, 0.01f);                      // 1.9 s
  EXPECT_EQ(playing(), "linear");
  EXPECT_NEAR(run(0.35f), 15.0f, 0.01f);  // 2.25 s: "short" 0.25 s in
  EXPECT_EQ(playing(), "short");
}

TEST_F(Tracks, QueueOfSeveralPlaysInOrder) {
  state.setAnimation(1, "short", false);
  state.addAnimation(1, "short", false, 0.0f);
  state.addAnimation(1, "linear", false, 0.5f);  // starts at 0.5 + 0.5 + 0.5
  run(0.75f);
  EXPECT_EQ(playing(), "short");
  EXPECT_EQ(state.queuedCount(1), 1u);
  EXPECT_NEAR(run(0.5f), 30.0f, 0.01f);  // 1.25 s: second "short" done, delay running
  EXPECT_NEAR(run(0.5f), 22.5f, 0.01f);  // 1.75 s: "linear" 0.25 s in
}

TEST_F(Tracks, AddingToAnEmptyTrackStartsAfterTheDelay) {
  ASSERT_TRUE(state.addAnimation(2, "linear", false, 0.5f));
  EXPECT_FLOAT_EQ(run(0.25f), 0.0f);  // not yet applied: the setup pose stays
  EXPECT_NEAR(run(0.5f), 22.5f, 0.01f);
}

TEST_F(Tracks, QueueingAfterAFinishedAnimationStartsNow) {
  state.setAnimation(1, "short", false);
  run(3.0f);
  state.addAnimation(1, "linear", false, 0.0f);
  EXPECT_NEAR(run(0.5f), 45.0f, 0.01f);  // from its start, not 2.5 s in
}

TEST_F(Tracks, TimeScaleSlowsAndStopsTime) {
  state.setTimeScale(0.5f);
  state.setAnimation(1, "linear", false);
  EXPECT_NEAR(run(1.0f), 45.0f, 0.01f);
  state.setTimeScale(0.0f);
  EXPECT_NEAR(run(1.0f), 45.0f, 0.01f);
  state.setTimeScale(std::nanf(""));  // ignored
  state.setTimeScale(-1.0f);          // ignored
  EXPECT_FLOAT_EQ(state.timeScale(), 0.0f);
  state.setTimeScale(2.0f);
  EXPECT_NEAR(run(0.1f), 63.0f, 0.01f);  // 0.5 + 2 x 0.1 s
}

TEST_F(Tracks, HigherTrackWinsOnTheSameBone) {
  state.setAnimation(0, "linear", false);
  state.setAnimation(3, "short", false);
  EXPECT_NEAR(run(0.25f), 15.0f, 0.01f);
  state.clearTrack(3);
  EXPECT_NEAR(run(0.25f), 45.0f, 0.01f);
}

// What the old animation keyed and the new one does not goes back to the
// setup pose, whether it is set over or hands over to a queued entry; a lower
// track keying the same bone still wins over the setup pose.
TEST_F(Tracks, ReplacedAnimationLeavesNothingOfItsPoseBehind) {
  const Bone* tip = skeleton.findBone("tip");
  const Slot* hand = skeleton.findSlot("hand");
  state.setAnimation(1, "walk", false);  // moves, turns and scales "tip"
  run(1.0f);
  ASSERT_NEAR(tip->y, 10.0f, 0.01f);
  state.setAnimation(1, "short", false);  // keys only the root
  EXPECT_NEAR(run(0.25f), 15.0f, 0.01f);
  EXPECT_FLOAT_EQ(tip->y, 0.0f);
  EXPECT_FLOAT_EQ(tip->rotation, 0.0f);
  EXPECT_FLOAT_EQ(tip->scaleX, 1.0f);

  state.setAnimation(1, "blink", false);  // ends hand on "badge", transparent
  state.addAnimation(1, "short", false, 0.25f);  // from 0.75 s
  run(0.6f);
  ASSERT_EQ(hand->attachmentName, "badge");
  run(0.25f);
  EXPECT_EQ(playing(), "short");
  EXPECT_EQ(hand->attachmentName, "hand");
  EXPECT_NEAR(hand->color.a, 128.0f / 255.0f, 0.01f);  // the setup colour

  state.setAnimation(0, "linear", false);
  state.setAnimation(1, "short", false);
  run(0.5f);
  state.setAnimation(1, "walk", false);
  EXPECT_NEAR(run(0.25f), 67.5f, 0.01f);  // track 0 at 0.75 s
}

TEST_F(Tracks, UnknownAnimationOrTrackIsRefusedWithALogLine) {
  LogRecorder logs;
  state.setAnimation(1, "linear", true);
  EXPECT_FALSE(state.setAnimation(1, "nonesuch", true));
  EXPECT_FALSE(state.addAnimation(1, "nonesuch", true, 0.0f));
  EXPECT_FALSE(state.setAnimation(-1, "linear", true));
  EXPECT_FALSE(state.setAnimation(AnimationState::kMaxTracks, "linear", true));
  EXPECT_EQ(logs.count("nonesuch"), 2);
  EXPECT_EQ(logs.count("out of range"), 2);
  EXPECT_EQ(playing(), "linear");  // what played goes on
}
